#pragma once
// A table test with a game connection to a scripted server on demand, and the requests of given
// codes that server received.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/timer/ManualTimers.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "tests/support/LineServer.h"
#include "tests/support/StepUntil.h"
#include "tests/table/TableFixture.h"

namespace tabletest {

class LinkedTableTest : public TableTest {
protected:
    void Connect() {
        connector = engine::Services::Get<Connector>();
        connector->SetTimers(std::make_shared<engine::ManualTimers>());
        auto up = std::make_shared<bool>(false);
        connector->Use(Connector::GAME)
            ->Connect(
                server.Host(), server.Port(), [up] { *up = true; }, {}, false);
        ASSERT_TRUE(testsupport::StepUntil([&] { ui.Step(); }, [&] { return *up; }));
        ASSERT_TRUE(server.WaitForSessions(1));
    }

    // The requests of these codes the server received so far, as "S[3]"; a later request on the
    // same link proves nothing else is on its way.
    std::vector<std::string> Received(const std::vector<std::string>& codes) {
        connector->Use(Connector::GAME)
            ->SendRequest(
                "Z", [](Json) {}, true);
        EXPECT_TRUE(server.WaitForRequest("Z", sentinels++).has_value());
        std::vector<std::string> out;
        for (const auto& request : server.Requests())
            if (std::find(codes.begin(), codes.end(), request.Code) != codes.end())
                out.push_back(request.Code + "[" +
                              (request.Fields.empty() ? "" : request.Fields[0]) + "]");
        return out;
    }

    LineServer server;
    Connector* connector = nullptr;
    std::size_t sentinels = 0;
};

}  // namespace tabletest
