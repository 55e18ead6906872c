/*
 * Checks the screen that creates a table: its stored choices, the password keypad, the bet slider
 * and the outcomes of the request "C". Choices live in one JSON object, which the screen keeps in
 * the protected store and sends unchanged as the request's field. A refusal leads to a question or
 * an error dialog, and entering a table shows as a new game server in the config. The captcha test
 * swaps the popup port, so that the prompt's callback can be called directly.
 */
#include "lobby/tables/CreateScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Storage.h"
#include "engine/ui/Slider.h"
#include "foundation/Frontend.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/DataBindContext.h"
#include "ui/Notice.h"
#include "ui/ScreensNames.h"
#include "ui/SwitcherController.h"

namespace lobbytest {
namespace {

// The real popups, except that the captcha prompt is only recorded: its callback is the answer.
class CaptchaRecordingPort : public FrontendPort {
public:
    // Holds the callback of a prompt that was not shown; calling it with a code stands for the
    // player's answer.
    struct Custom {
        std::string path;
        std::function<void(Json)> callback;
    };
    std::vector<Custom> captchas;

    void PopupError(const std::string& content, std::function<void()> callback) override {
        engine::Services::Get<Popup>()->Error(content, std::move(callback));
    }
    void PopupDialog(const std::string& title, const std::string& content,
                     const std::string& buttons, std::function<void(int)> callback) override {
        engine::Services::Get<Popup>()->Dialog(title, content, buttons, std::move(callback));
    }
    void PopupCustom(const std::string& path, Json data,
                     std::function<void(Json)> callback) override {
        // Returns before the real popup is opened. Other paths, like errors and dialogs, still
        // reach the real Popup service.
        if (path == "Prefabs/CaptchaPopup") {
            captchas.push_back({path, std::move(callback)});
            return;
        }
        engine::Services::Get<Popup>()->Custom(path, std::move(data), PopupTransition::DEFAULT,
                                               true, std::move(callback));
    }
    // Notices, screen changes, sounds, connecting and ads asked for through this port do nothing;
    // the scene and screen names are the real ones.
    void NoticeInfo(const std::string&, std::function<void()>) override {}
    void NoticeSuccess(const std::string&, std::function<void()>) override {}
    std::string CurrentScene() override {
        return engine::Services::Get<Navigator>()->CurrentScene();
    }
    std::string CurrentScreen() override {
        return engine::Services::Get<Navigator>()->CurrentScreen();
    }
    void Screen(const std::string&, Json) override {}
    void PlaySound(const std::string&) override {}
    void Connect() override {}
    void AdMobInit() override {}
    void VendraAdsInit() override {}
};

class CreateScreenTest : public LobbyTest {
protected:
    // Fetches both pointers again, so it has to be called once more after the screen was left.
    // Bound() and the clicks need it first.
    void Open() {
        OpenScreen("Create");
        screen = ui->FindComponent<CreateScreen>("Create");
        ASSERT_NE(screen, nullptr);
        root = ui->Find("Create");
    }
    const DataValue& Bound(const std::string& key) const {
        return root->GetComponent<DataBindContext>()->Get(key);
    }
    // Empty when nothing is stored, which the caller can tell from stored empty text.
    static std::optional<std::string> StoredParams() {
        return engine::Engine::Current().protectedStore().Get(CreateScreen::PARAMS_KEY);
    }

    CreateScreen* screen = nullptr;
    engine::GameObject* root = nullptr;
};

TEST_F(CreateScreenTest, FirstVisitShowsTheDefaultsAndKeepsThemInTheProtectedStore) {
    Open();
    // Compared as text, so the order of the keys counts too.
    EXPECT_EQ(screen->Params().ToString(), R"({"b":100,"mu":3,"p":"","s":0,"bl":0,"t":0})");
    // Three players ("mu":3) is index 1; four in the next test is index 2.
    EXPECT_EQ(screen->PlayersSwitcher.Lock()->SelectedIndex(), 1);
    EXPECT_EQ(Bound("password").AsText(), "_ _ _ _");
    EXPECT_FALSE(Bound("clear-button").AsFlag());
    // Opening the screen is enough to store the defaults; the player has chosen nothing yet.
    EXPECT_EQ(StoredParams().value_or(""), screen->Params().ToString());
    EXPECT_EQ(Settings::Load(CreateScreen::PARAMS_KEY, "absent"), "absent")
        << "never in the plain preferences";
}

TEST_F(CreateScreenTest, StoredChoicesComeBackAndTheCodeCanBeSetAndCleared) {
    // The slider holds a place in this ladder, not a bet: place 2 is 500, the same as "b" below,
    // and place 3 is 1000.
    Settings::Save("bets", std::string("[100,200,500,1000]"));
    Settings::Save(CreateScreen::SLIDER_KEY, 2);
    engine::Engine::Current().protectedStore().Set(
        CreateScreen::PARAMS_KEY, R"({"b":500,"mu":4,"p":"2468","s":1,"bl":1,"t":2})");
    Open();
    EXPECT_EQ(screen->PlayersSwitcher.Lock()->SelectedIndex(), 2);
    EXPECT_EQ(screen->TypeSwitcher.Lock()->SelectedIndex(), 2);
    EXPECT_EQ(Bound("password").AsText(), "2468");
    EXPECT_TRUE(Bound("clear-button").AsFlag());
    // Expected before the keypad is touched: coming back with a stored code records the event
    // once.
    EXPECT_EQ(EventCount("Create", "Password setup"), 1);

    // Erase on the empty keypad makes the table public; a tap outside changes nothing.
    Click(testsupport::FindInTree(root, "PasswordButton"));
    StepSeconds(0.4f);
    // The keypad opens without the stored 2468, so Erase acts on an empty entry and clears the
    // code.
    Click(testsupport::FindInTree(popup->CustomObject(), "EraseKey"));
    StepSeconds(0.4f);
    EXPECT_EQ(screen->Params()["p"].AsString(), "");
    EXPECT_EQ(Bound("password").AsText(), "_ _ _ _");
    Click(testsupport::FindInTree(root, "PasswordButton"));
    StepSeconds(0.4f);
    // Two digits are enough: Done takes "12" as the code.
    for (const char* key : {"Key1", "Key2", "DoneKey"})
        Click(testsupport::FindInTree(popup->CustomObject(), key));
    StepSeconds(0.4f);
    EXPECT_EQ(screen->Params()["p"].AsString(), "12");
    Click(testsupport::FindInTree(root, "PasswordButton"));
    StepSeconds(0.4f);
    // The tap outside closes the keypad and must leave "12" as it was.
    Click(testsupport::FindInTree(popup->CustomObject(), "Shadow"));
    StepSeconds(0.4f);
    EXPECT_EQ(screen->Params()["p"].AsString(), "12");
    Click(testsupport::FindInTree(root, "ClearButton"));
    EXPECT_EQ(screen->Params()["p"].AsString(), "");

    // The slider sets the bet from the ladder.
    root->GetComponentInChildren<engine::Slider>(true)->SetValue(3);
    EXPECT_EQ(screen->Params()["b"].AsInt(), 1000);
    EXPECT_EQ(Bound("bet").AsText(), "1K");
}

TEST_F(CreateScreenTest, CreateRepliesAndRefusals) {
    const std::string address = R"({"host":"10.3.3.3","port":7300})";
    struct Case {
        std::string name;
        std::string code;  // "" for success
        int button;        // of the question; -1 an error dialog, -2 no dialog
        bool entered;
        std::string event;
    };
    // The "GA" refusal comes twice, answered with 0 to stay and 1 to return; the return is the one
    // case that changes the game server.
    const std::vector<Case> cases = {
        {"already at a table, stay", "GA", 0, false, "Already in game attempt"},
        {"not enough points", "GNA", 1, false, "Buy credits confirm"},
        {"another refusal", "S", -1, false, "New game fail"},
        {"already at a table, return", "GA", 1, true, "Already in game confirm"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known old host before each case, so a hand-off that should not happen shows as a
        // changed value.
        config->SetGameServer(ServerData("old", 1, false, "old"));
        // This refusal carries the cookie and the address of the running table, which the return
        // needs; the others have the code alone.
        if (c.code == "GA")
            lobby.ReplyError("C", "GA", {"\"ga-cookie\"", address});
        else
            lobby.ReplyError("C", c.code);
        // Requests add up over the cases, so each waits for one more than before its click.
        std::size_t sent = Sent(lobby, "C").size();
        Click(testsupport::FindInTree(root, "CreateButton"));
        ASSERT_TRUE(UntilSent(lobby, "C", sent + 1));
        EXPECT_EQ(Sent(lobby, "C").back().Fields,
                  (std::vector<std::string>{screen->Params().ToString()}));
        ASSERT_TRUE(Until([&] { return popup->DialogObject()->activeInHierarchy(); }));
        StepSeconds(0.4f);
        if (c.button == -1) {
            EXPECT_EQ(DialogText(), ErrorText("user", c.code));
        }
        // An error dialog (-1) is closed with its first button, as a negative index would name
        // none.
        PressDialog(std::max(c.button, 0));
        // At least one and not exactly one, since the counts cover the whole test and "GA" is met
        // twice.
        EXPECT_GE(EventCount("Create", c.event), 1);
        EXPECT_EQ(config->GameServer().Host, c.entered ? "10.3.3.3" : "old");
        if (c.code == "GNA") {
            // Buying points leads to the points store; the next case starts from "Create" again.
            EXPECT_EQ(navigator->CurrentScreen(), ScreensNames::POINTS);
            Open();
        }
    }
    // The questions for "GA" and "GNA" must not be recorded as failures: such an event would carry
    // another code than "S" here.
    for (auto& record : ui->analytics->Of("event"))
        if (record.name == "New game fail") {
            EXPECT_EQ(record.parameters["Param"].AsString(), "S");
        }
    EXPECT_EQ(EventCount("Create", "New game success"), 0);
}

TEST_F(CreateScreenTest, ACaptchaTakeOverIsNoTableAndTheAnsweredRequestEntersIt) {
    auto port = std::make_unique<CaptchaRecordingPort>();
    // Kept before the port is moved into Frontend, which owns it from then on; the pointer is good
    // as long as that port stays set.
    CaptchaRecordingPort* captcha = port.get();
    engine::Services::Get<Frontend>()->SetPort(std::move(port));
    lobby.ReplyError("C", "C", {"\"http://127.0.0.1:9/c.png\""});
    lobby.Reply("C_", {"\"new-cookie\"", R"({"host":"10.4.4.4","port":7400})"});
    Open();
    // Marks the state before the take-over, so the test can tell that the refusal alone enters no
    // table.
    config->SetGameServer(ServerData("old", 1, false, "old"));
    screen->CreateGame();
    ASSERT_TRUE(Until([&] { return captcha->captchas.size() == 1; }));
    StepSeconds(0.2f);
    EXPECT_EQ(config->GameServer().Host, "old") << "no hand-off on the take-over";
    EXPECT_EQ(EventCount("Create", "New game success"), 0);

    // Plays the player's answer, which sends "C_"; its reply brings the cookie and address that
    // the first request did not get.
    captcha->captchas[0].callback(Json("x7k"));
    ASSERT_TRUE(UntilSent(lobby, "C_", 1));
    ASSERT_TRUE(Until([&] { return config->GameServer().Host == "10.4.4.4"; }));
    EXPECT_EQ(EventCount("Create", "New game success"), 1);
    // The new server is set first and the scene follows, so it gets a second to change.
    StepSeconds(1.0f);
    EXPECT_EQ(navigator->CurrentScene(), "Game");
}

}  // namespace
}  // namespace lobbytest
