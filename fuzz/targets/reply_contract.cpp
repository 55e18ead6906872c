// Replies and error replies for pending requests of the user link, and replies for ids never
// asked for, through the link's dispatch: every request is answered at most once.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Connection& connection = fuzzing::UserConnection();
    CommandController& commands = connection.Commander();
    int answers[4] = {};
    for (int id = 1; id <= 4; ++id) {
        commands.AddCallback(
            id, "R" + std::to_string(id),
            [&answers, id](Json reply) {
                ++answers[id - 1];
                // What a handler reads of a reply.
                if (reply.IsArray() && !reply.Empty())
                    (void)reply[0].AsString();
            },
            Json(), id % 2 == 0);
    }
    for (std::string_view line : fuzzing::Lines(fuzzing::Text(data, size)))
        fuzzing::Receive(connection, line, 1);
    fuzzing::Harness().Step(2);
    commands.ClearRequests();
    for (int count : answers)
        if (count > 1)
            std::abort();
    return 0;
}
