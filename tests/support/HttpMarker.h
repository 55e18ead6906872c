#pragma once
// A marker download for checks that the client fetched nothing. The client's transfers start in
// the order they were asked for and the server accepts their connections in that order, so once
// the marker's answer is back, every download the client began before it has been counted in
// the server's Connections(). Waiting on the marker lets such a check fail when the fault is
// there, which a fixed number of frames does not.

#include <functional>
#include <memory>

#include "engine/Services.h"
#include "foundation/Http.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/StepUntil.h"

namespace testsupport {

inline constexpr const char* HTTP_MARKER_PATH = "/test-marker";

// Downloads the marker through the Http service and steps until it has come back; false when it
// could not start or did not come back in time.
inline bool StepPastHttpMarker(HttpTestServer& server, const std::function<void()>& step) {
    server.Route(HTTP_MARKER_PATH, "marker");
    auto done = std::make_shared<bool>(false);
    int id = engine::Services::Get<Http>()->Download(
        server.Url(HTTP_MARKER_PATH), [done](const HttpResponse&) { *done = true; },
        [done](HttpState) { *done = true; });
    return id > 0 && StepUntil(step, [done] { return *done; });
}

}  // namespace testsupport
