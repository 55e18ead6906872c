// Pushes of the lobby link through its real dispatch into the handlers of User, Caches and
// Client in a headless engine, one line after another.
#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Connection& connection = fuzzing::UserConnection();
    static bool wired = [] {
        engine::Services::Get<User>()->SetData(Json::Object({{"id", 42}, {"pwd", "secret"}}));
        engine::Services::Get<Caches>();
        engine::Services::Get<Client>();
        return true;
    }();
    (void)wired;
    for (std::string_view line : fuzzing::Lines(fuzzing::Text(data, size), 16))
        fuzzing::Receive(connection, line, 2);
    // Delays the handlers set run out too.
    fuzzing::Harness().StepSeconds(3);
    return 0;
}
