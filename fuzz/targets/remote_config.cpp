// "config.json" as the web server sends it, and the values of the lobby's "CFG" replies: the
// first line of the input is the file, each further line the fields of one reply.
#include "account/Client.h"
#include "account/RemoteConfig.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Connection& connection = fuzzing::UserConnection();
    auto* remote = engine::Services::Get<RemoteConfig>();
    engine::Services::Get<Client>();
    std::vector<std::string_view> lines = fuzzing::Lines(fuzzing::Text(data, size), 32);
    if (lines.empty())
        return 0;
    remote->ParseConfig(std::string(lines[0]));
    int first = connection.SendRequest("Z", Json(), {}, false);
    remote->RequestAppConfigs();
    int last = connection.SendRequest("Z", Json(), {}, false);
    CommandController& commands = connection.Commander();
    std::size_t next = 1;
    for (int id = first + 1; id < last; ++id) {
        if (!commands.IsPending(id))
            continue;
        std::string_view fields = next < lines.size() ? lines[next++] : std::string_view();
        std::string line = std::to_string(id);
        if (!fields.empty())
            line.append("\t").append(fields);
        fuzzing::Receive(connection, line, 1);
    }
    commands.ClearRequests();
    fuzzing::Harness().Step(2);
    return 0;
}
