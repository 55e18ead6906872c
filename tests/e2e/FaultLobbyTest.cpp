#include "tests/e2e/FaultFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "account/UserTools.h"
#include "engine/ui/TextInput.h"
#include "foundation/Utils.h"
#include "lobby/ChatScreen.h"
#include "lobby/tables/GamesScreen.h"
#include "platform/MobileInputField.h"
#include "shop/store/ShopScreen.h"
#include "tests/shop/FixtureCatalogue.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"

// The lobby's main roads (the table list and a join, a chat text sent, a shop item bought) on the
// whole client, each under every fault at every request of its conversation in turn, on a fresh
// start each time over the same data folder: the client neither crashes nor hangs, lists what
// the server listed once it has caught up, keeps its stored preferences, and never shows a
// refused action as done (no table entered, no text cleared as sent, no item bought).

namespace e2e {
namespace {

using F = LineServer::Fault;

constexpr std::int64_t PARTNER = 5001;

std::string TableRecordText(int seats) {
    return Json::Object({{"b", 100}, {"mu", seats}, {"s", 0}, {"bl", 0}, {"t", 1}, {"p", ""}})
        .ToString();
}

class FaultLobbyTest : public FaultFixture {
protected:
    void SetUp() override {
        FaultFixture::SetUp();
        // The balances come with the login, as the shop needs them.
        lobby.Respond("A", [](const LineServer::Request& r) {
            return std::vector<std::string>{LineServer::ReplyLine(r, {}), "A\t0\t1000",
                                            "A\t10\t100"};
        });
        std::vector<std::string> catalogue;
        const Json parts = shoptest::FixtureCatalogue();
        for (const Json& part : parts.Elements())
            catalogue.push_back(part.ToString());
        lobby.Reply("Ass", catalogue);
        lobby.Reply("CL", {"[]"});
        lobby.Reply("B", {});
        // The list: the reply, then the tables.
        lobby.Respond("L", [](const LineServer::Request& r) {
            return std::vector<std::string>{LineServer::ReplyLine(r, {}),
                                            "G\t1\t" + TableRecordText(2),
                                            "G\t2\t" + TableRecordText(3)};
        });
        lobby.Reply("LO");
        lobby.Respond("J", [this](const LineServer::Request& r) {
            const std::string address =
                Json::Object({{"host", "127.0.0.1"}, {"port", Table().Port()}}).ToString();
            return std::vector<std::string>{
                LineServer::ReplyLine(r, {"\"table-cookie\"", address})};
        });
        lobby.Reply("CC", {"[]"});
        lobby.Reply("CGP", {"\"gems\"", "5"});
        lobby.Reply("CE");
        lobby.Reply("CM");
        UseManualClock();
    }

    // A fresh start on the same data folder, with the fault waiting for its request.
    void Restart(const LineServer::Fault fault, const std::string& code) {
        app.reset();
        NewTable();
        lobby.ClearFault();
        dialogs.clear();
        LaunchToMenu();
        if (HasFatalFailure())
            return;
        // The offer to watch an ad for points stays away: it was just made.
        Settings::Save(UserTools::AD_TIME_KEY,
                       static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow())));
        if (first) {
            StoreProbes();
            first = false;
        }
        lobby.InjectFault(fault, 1, code);
    }

    static Connection* UserLink() {
        return engine::Services::Get<Connector>()->Use(Connector::USER);
    }
    static bool DialogUp() {
        engine::GameObject* dialog = engine::Services::Get<Popup>()->DialogObject();
        return dialog && dialog->activeInHierarchy();
    }
    static bool LoaderUp() {
        auto* loader = engine::Services::Get<Loader>();
        return loader->IsPending() ||
               (loader->LoaderObject() && loader->LoaderObject()->activeInHierarchy());
    }
    // Nothing running: no request waiting, no stall or held answer, no loader, no dialog.
    bool Quiet() {
        return UserLink()->Commander().PendingCount() == 0 && !lobby.Stalled() &&
               !lobby.HoldsLate() && !LoaderUp() && !DialogUp();
    }

    // Steps, acting on the road, until the client has been quiet for a while.
    ::testing::AssertionResult Settle(const std::function<void()>& act) {
        int idle = 0;
        const auto deadline = std::chrono::steady_clock::now() + testsupport::PATIENCE;
        while (idle <= 40) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure()
                       << "hangs: pending " << UserLink()->Commander().PendingCount() << " loader "
                       << LoaderUp() << " dialog '" << DialogText() << "' screen "
                       << engine::Services::Get<Navigator>()->CurrentScreen();
            Step();
            act();
            idle = Quiet() ? idle + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // polling pace only
        }
        return ::testing::AssertionSuccess();
    }

    // Answers the dialog up: `choice` for the texts it names, else its last button (an error's
    // "OK", the reconnect dialog's "Reconnect").
    void AnswerDialog(const std::vector<std::pair<std::string, int>>& choices = {}) {
        if (!DialogUp()) {
            answering = dialogAnswered = false;
            return;
        }
        if (answering && ++dialogFrames < 60)
            return;  // on its way out
        answering = true;
        dialogFrames = 0;
        const std::string text = DialogText();
        dialogs.push_back(text);
        for (const auto& [shows, index] : choices)
            if (text.find(shows) != std::string::npos) {
                TapDialogButton(index);
                return;
            }
        dialogAnswered = false;
        AnswerDialogs();
        dialogs.pop_back();  // counted once
    }
    int Dialogs(const std::string& text) const {
        return static_cast<int>(std::count_if(dialogs.begin(), dialogs.end(), [&](const auto& d) {
            return d.find(text) != std::string::npos;
        }));
    }

    std::vector<std::string> Sent(const std::string& code) const {
        std::vector<std::string> all;
        for (const auto& request : lobby.Requests())
            if (request.Code == code)
                all.push_back(request.Code);
        return all;
    }

    bool first = true;
    bool answering = false;  // the dialog up was answered
    int dialogFrames = 0;    // since
};

// Every fault at every request of a road, in turn.
std::vector<std::pair<F, std::string>> RoadFaults(const std::vector<std::string>& codes) {
    std::vector<std::pair<F, std::string>> cases;
    for (const std::string& code : codes)
        for (F f : {F::Drop, F::Stall, F::Error, F::Twice, F::Late, F::Stray})
            cases.push_back({f, code});
    return cases;
}

std::string Name(const std::pair<F, std::string>& c) {
    return std::string(LineServer::FaultName(c.first)) + " at \"" + c.second + "\"";
}

TEST_F(FaultLobbyTest, TheListAndAJoinUnderEveryFault) {
    for (const auto& c : RoadFaults({"L", "J"})) {
        SCOPED_TRACE(Name(c));
        Restart(c.first, c.second);
        ASSERT_FALSE(HasFatalFailure());
        engine::Services::Get<Navigator>()->Screen("Games", Json(), ScreenTransition::DEFAULT,
                                                   true);
        bool joined = false;
        std::vector<std::int64_t> listed;
        ASSERT_TRUE(Settle([&] {
            AnswerDialog();
            auto* screen = engine::FindObjectOfType<GamesScreen>();
            if (joined || !screen || !screen->ListData() ||
                Utils::FindItem(screen->ListData(), "id", 2) < 0)
                return;
            for (const Json& record : screen->ListData().Elements())
                listed.push_back(record["id"].AsInt64());
            screen->JoinGame(1, "");
            joined = true;
        }));
        EXPECT_TRUE(lobby.FaultMet()) << "the fault never came";
        // A refused list has nothing to show; every other list comes through, once.
        if (!(c.first == F::Error && c.second == "L")) {
            EXPECT_EQ(listed, (std::vector<std::int64_t>{1, 2})) << "the server's list";
        }
        if (c.second == "J" && c.first == F::Error) {
            EXPECT_NE(Scene(), "Game") << "a refused join enters the table";
            EXPECT_EQ(Table().Logins(), 0);
        }
        if (c.second == "J" && c.first == F::Twice) {
            EXPECT_LE(Table().Line().Accepted(), 1) << "one answer, one table";
        }
        if (Scene() == "Game") {
            engine::Services::Get<Game>()->Exit();
            EXPECT_TRUE(StepUntil([&] { return Scene() == "Menu"; })) << Scene();
        }
    }
    ExpectProbesKept();
}

TEST_F(FaultLobbyTest, AChatTextUnderEveryFault) {
    host->MakeTextFieldsReady();
    for (const auto& c : RoadFaults({"CC", "CM"})) {
        SCOPED_TRACE(Name(c));
        Restart(c.first, c.second);
        ASSERT_FALSE(HasFatalFailure());
        const std::size_t pages = Sent("CC").size(), texts = Sent("CM").size();
        engine::Services::Get<Navigator>()->Screen("Chat", Json::Object({{"id", PARTNER}}),
                                                   ScreenTransition::DEFAULT, true);
        bool typed = false;
        ChatScreen* screen = nullptr;
        ASSERT_TRUE(Settle([&] {
            AnswerDialog();
            screen = engine::FindObjectOfType<ChatScreen>();
            // The text goes once the page has been asked for and the screen is at rest.
            if (typed || !screen || Sent("CC").size() == pages ||
                engine::Services::Get<Navigator>()->CurrentScreen() != "Chat" || !Quiet())
                return;
            auto* field = screen->gameObject()->GetComponentInChildren<MobileInputField>(true);
            field->InputField()->SetTextWithoutNotify("hello");
            field->InputField()->onValueChanged.Invoke("hello");
            if (screen->InputType() != ChatInputType::MESSAGE)
                return;
            screen->SendMessage();
            typed = true;
        }));
        EXPECT_TRUE(lobby.FaultMet()) << "the fault never came";
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(typed);
        EXPECT_EQ(Sent("CM").size(), texts + 1);
        auto* field = screen->gameObject()->GetComponentInChildren<MobileInputField>(true);
        const bool answered = c.second == "CC" || c.first == F::Twice || c.first == F::Stray;
        if (answered) {
            EXPECT_EQ(field->Text(), "") << "an answered text stays in the input";
        } else {
            EXPECT_EQ(field->Text(), "hello") << "a text without its reply shows as sent";
        }
    }
    ExpectProbesKept();
}

TEST_F(FaultLobbyTest, AShopBuyUnderEveryFault) {
    for (const auto& c : RoadFaults({"Ass", "B"})) {
        SCOPED_TRACE(Name(c));
        Restart(c.first, c.second);
        ASSERT_FALSE(HasFatalFailure());
        const int bought = Events("Buy product success");
        const std::size_t buys = Sent("B").size();
        engine::Services::Get<Navigator>()->Screen("Shop", Json(), ScreenTransition::DEFAULT, true);
        bool opened = false, asked = false;
        ASSERT_TRUE(Settle([&] {
            AnswerDialog({{"Buy \"Ruby\"?", 1}, {"Back to the inventory", 0}});
            auto* shop = engine::FindObjectOfType<ShopScreen>(true);
            if (!shop || asked)
                return;
            if (!opened && shop->ListData().Size() == 4) {
                shop->OpenGroup(1);
                opened = true;
                return;
            }
            if (opened) {
                shop->Buy(1002);
                asked = true;
            }
        }));
        EXPECT_TRUE(lobby.FaultMet()) << "the fault never came";
        const int successes = Events("Buy product success") - bought;
        if (c.second == "B" && c.first == F::Error) {
            EXPECT_EQ(successes, 0) << "a refused buy shows as done";
            EXPECT_EQ(Dialogs("Back to the inventory"), 0);
        }
        EXPECT_LE(successes, 1) << "one buy, one success";
        EXPECT_LE(Dialogs("Back to the inventory"), 1);
        // A catalogue given up on at its time-out stays away until the shop is opened again.
        if (c.second == "Ass" && c.first != F::Error && c.first != F::Late) {
            EXPECT_GT(Sent("B").size(), buys) << "the shop came back and sold";
        }
    }
    ExpectProbesKept();
}

}  // namespace
}  // namespace e2e
