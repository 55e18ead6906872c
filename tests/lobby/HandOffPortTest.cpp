#include "lobby/tables/TableHandOff.h"

#include <gtest/gtest.h>

#include <string>

#include "lobby/tables/GamesScreen.h"
#include "tests/lobby/LobbyFixture.h"

namespace lobbytest {
namespace {

// A table's address with a port outside 1..65535 in the answer to a join or a watch is refused
// where it is read: the reply's dispatcher reports why, the previous table server stays and no
// table is entered.
TEST_F(LobbyTest, ATableAddressWithAPortOutside16BitsEntersNoTable) {
    struct Case {
        const char* request;
        long long port;
    };
    const Case cases[] = {{"J", 70000}, {"O", 0}, {"J", -5}, {"O", 65536}};
    lobby.Reply("L");
    OpenScreen("Games");
    auto* screen = ui->FindComponent<GamesScreen>("Games");
    ASSERT_NE(screen, nullptr);
    const ServerData old("old", 1, false, "old");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + " " + std::to_string(c.port));
        config->SetGameServer(old);
        const std::string address =
            Json::Object({{"host", "10.1.2.3"}, {"port", Json(c.port)}}).ToString();
        lobby.Reply(c.request, {"\"cookie\"", address});
        const std::size_t reports = ui->analytics->Of("error").size();
        if (std::string(c.request) == "J")
            screen->JoinGame(2, "");
        else
            screen->ObserveGame(2, "");
        ASSERT_TRUE(Until([&] { return ui->analytics->Of("error").size() > reports; }));
        const auto error = ui->analytics->Of("error").back();
        const std::string reason = "port " + std::to_string(c.port) + " is outside 1..65535";
        EXPECT_NE(error.name.find(reason), std::string::npos) << error.name;
        StepSeconds(1);
        EXPECT_EQ(config->GameServer(), old);
        EXPECT_EQ(navigator->CurrentScene(), "Menu");
        EXPECT_FALSE(loader->LoaderObject() && loader->LoaderObject()->activeInHierarchy());
    }
}

}  // namespace
}  // namespace lobbytest
