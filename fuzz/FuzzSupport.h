#pragma once
// What the fuzz targets share: one headless engine per process on a temporary folder with a
// manual clock, and the way a received line takes into a connection: decoded by the codec and
// handed to the link on its strand, as the reading thread does, then the frames that run the
// main-thread handlers.

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "net/Connection.h"
#include "net/ConnectionLink.h"
#include "net/Connector.h"
#include "net/PackageProtocol.h"
#include "tests/support/UiHarness.h"

namespace fuzzing {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its LFs, as the transporter frames a stream; a last piece without LF too.
inline std::vector<std::string_view> Lines(std::string_view text, std::size_t max = 64) {
    std::vector<std::string_view> lines;
    while (!text.empty() && lines.size() < max) {
        std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The process's engine; made on first use and kept, as a fuzzer runs every input in one process.
inline uitest::UiHarness& Harness() {
    static auto* harness = new uitest::UiHarness();
    return *harness;
}

// What Protocol::ProcessMessage does with a line, on the link's strand; then a few frames.
inline void Receive(Connection& connection, std::string_view line, int frames = 3) {
    Package package = PackageProtocol::Decode(line);
    auto link = connection.Link();
    if (link) {
        std::promise<void> done;
        link->Post([&] {
            if (package.Id != 0)
                link->ProccessRequest(package);
            else if (package.Command)
                link->ProcessCommand(*package.Command, package.Data);
            done.set_value();
        });
        done.get_future().wait();
    }
    Harness().Step(frames);
}

inline Connection& UserConnection() {
    Harness();
    return *engine::Services::Get<Connector>()->Use(Connector::USER);
}

}  // namespace fuzzing
