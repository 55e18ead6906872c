/*
 * Tests how the main lobby screen behaves when the menu opens, when it is shown again and when
 * server pushes arrive. Each test builds its own world, signs a player in, and stores settings or
 * scripts plug-in and server answers before opening the menu, because the screen reads many of
 * them while it is being shown. Results are read back as bound values, dialog and notice keys,
 * analytics events and the current scene. Frames run on a manual clock, so tests that talk to the
 * scripted server step until a condition holds instead of for a fixed time.
 */
#include "lobby/MainScreen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "engine/Engine.h"
#include "foundation/ServerData.h"
#include "tests/lobby/MenuWorld.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"

namespace {

using lobbytest::MenuWorld;

// Serves both as the profile's "id" and as the key of the player's cached info, so the name test
// can tell the player's own info from that of PLAYER + 1.
constexpr std::int64_t PLAYER = 4242;

// A signed-in player with the given profile fields merged in.
void SignIn(MenuWorld& world, Json fields = Json::Object()) {
    // The extra fields are set after these defaults, so a field with the same key replaces the
    // default. The points test relies on p being 1500.
    Json data = Json::Object({{"id", PLAYER}, {"pwd", "secret"}, {"p", 1500}, {"g", 12}});
    for (const auto& [key, value] : fields.Members())
        data.Set(key, value);
    world.user->SetData(data);
}

// Looks the component up in the loaded scene, so it is useful only after OpenMenu.
MainScreen* Main(MenuWorld& world) {
    return world.ui.FindComponent<MainScreen>("Main");
}

// Reads the value the screen has bound, not a label's text. Tests call it anew for each
// expectation, after the push or step that may have changed it.
const DataValue& Bound(MenuWorld& world, const std::string& key) {
    return world.ui.FindComponent<DataBindContext>("Main")->Get(key);
}

// Must be called before the screen is shown, as the check is made during the show. Calling it
// again changes the answer for the next check.
void AnswerUpdate(MenuWorld& world, bool available) {
    world.host->AnswerData("hardware", "checkGoogleUpdate",
                           Json::Object({{"msg", "UPDATE_STATE"}, {"status", available}}));
}

// The push plug-in hands this notification over when asked for the one that opened the app.
void TapNotificationAtStart(MenuWorld& world, const Json& notification) {
    world.host->AnswerData("push", "getCurrentNotification",
                           Json::Object({{"type", "PUSH"}, {"data", notification}}));
}

// ---- the rejoin rule ----

TEST(MainScreenRejoinTest, ATableIsEnteredAtOnceWithinSixtySecondsOfLosingFocusElseAsked) {
    // The limit is exclusive: 59 seconds away still enters at once, 60 already asks. With no
    // stored time the player is treated as just returned, not as long gone.
    struct Case {
        const char* name;
        std::optional<int> secondsAway;  // none: no lost-focus time stored
        bool entersAtOnce;
    };
    const Case cases[] = {{"59 s", 59, true}, {"60 s", 60, false}, {"nothing stored", {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the rejoin flag and the recorded events of one case out
        // of the next.
        MenuWorld world;
        SignIn(world);
        Settings::Save(world.config->RejoinKey, true);
        if (c.secondsAway)
            world.LostFocusSecondsAgo(*c.secondsAway);
        world.OpenMenu();

        if (c.entersAtOnce) {
            EXPECT_TRUE(world.HasEvent("Main/Auto rejoin"));
            EXPECT_EQ(world.DialogContent(), "");
            // The fallback passed here is true, so reading false proves that the flag was written
            // as false and is not merely absent.
            EXPECT_FALSE(Settings::Load<bool>(world.config->RejoinKey, true));
            world.ui.StepSeconds(1.5f);
            EXPECT_EQ(world.Scene(), "Game");
        } else {
            EXPECT_TRUE(world.HasEvent("Main/Rejoin attempt"));
            EXPECT_FALSE(world.HasEvent("Main/Auto rejoin"));
            EXPECT_EQ(world.DialogContent(), "game.join-exists");
            // Button 1 accepts and button 0 declines, here and in the deletion dialog, where 1
            // restores the account.
            world.AnswerDialog(1);
            EXPECT_TRUE(world.HasEvent("Main/Rejoin confirm"));
            world.ui.StepSeconds(1.5f);
            EXPECT_EQ(world.Scene(), "Game");
        }
        EXPECT_TRUE(world.ui.engineErrors.empty()) << world.ui.engineErrors.front();
    }
}

// Arms every later step of the show at once: rate popup, update notice, news, tapped notification
// and deletion dialog. Entering the table must suppress them all.
TEST(MainScreenRejoinTest, AutoRejoinSkipsTheRestOfTheShowSequence) {
    MenuWorld world;
    SignIn(world, Json::Object({{"nr", true}}));
    Settings::Save(world.config->RejoinKey, true);
    Settings::Save(world.config->RateShowKey, true);
    AnswerUpdate(world, true);
    TapNotificationAtStart(world, Json::Object({{"cmd", "contact_added"}, {"params", "{}"}}));
    world.OpenMenu();
    world.Push("UD", Json::Array({2000000000}));

    EXPECT_TRUE(world.HasEvent("Main/Auto rejoin"));
    EXPECT_EQ(world.CustomPopup(), "") << "no rate popup";
    EXPECT_TRUE(world.Notices().empty()) << "no update or news notice";
    EXPECT_EQ(world.DialogContent(), "") << "no deletion dialog";
    // Zero calls show that the sequence stopped before asking the plug-ins, not that their answers
    // were ignored.
    EXPECT_EQ(world.host->Count("hardware", "checkGoogleUpdate"), 0);
    EXPECT_EQ(world.host->Count("push", "getCurrentNotification"), 0);
}

TEST(MainScreenRejoinTest, DecliningStoresFalseAndALaterShowDoesNotAskAgain) {
    MenuWorld world;
    SignIn(world);
    Settings::Save(world.config->RejoinKey, true);
    world.LostFocusSecondsAgo(600);
    world.OpenMenu();
    ASSERT_EQ(world.DialogContent(), "game.join-exists");
    world.AnswerDialog(0);

    EXPECT_FALSE(Settings::Load<bool>(world.config->RejoinKey, true));
    EXPECT_FALSE(world.HasEvent("Main/Rejoin confirm"));
    EXPECT_EQ(world.Scene(), "Menu");

    // Going to another screen and back shows the main screen a second time without loading the
    // menu scene again, which is what could bring the question back.
    Main(world)->Screen("News");
    world.ui.StepSeconds(0.5f);
    engine::Services::Get<Navigator>()->ScreenBack(Json(), ScreenTransition::BACK);
    world.ui.StepSeconds(0.5f);
    ASSERT_EQ(world.Screen(), "Main");
    EXPECT_EQ(world.DialogContent(), "");
}

TEST(MainScreenRejoinTest, TheDeletionDialogWaitsUntilTheRejoinQuestionIsAnswered) {
    MenuWorld world;
    SignIn(world);
    Settings::Save(world.config->RejoinKey, true);
    world.LostFocusSecondsAgo(600);
    // Push runs the command handler directly, so no server is needed, and the deletion is already
    // pending when the menu opens. Both dialogs are then due in the same show.
    world.Push("UD", Json::Array({2000000000}));
    ASSERT_TRUE(world.user->IsDeleting);
    world.OpenMenu();

    EXPECT_EQ(world.DialogContent(), "game.join-exists");
    world.AnswerDialog(0);
    // A match at position 0 makes this a prefix check; the text after the blank line is left open.
    EXPECT_EQ(world.DialogContent().rfind("errors.user-UD\n\n", 0), 0u) << world.DialogContent();
}

// ---- the rate prompt and the notices ----

TEST(MainScreenTest, TheRatePopupOpensOnlyWhenDueAndNeitherRatedNorRefused) {
    struct Case {
        bool due, rated, refused, opens;
    };
    // The first row is the only one that opens the popup. Each other row flips one flag of it, so
    // each condition is shown to block the popup by itself.
    const Case cases[] = {{true, false, false, true},
                          {false, false, false, false},
                          {true, true, false, false},
                          {true, false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "due " << c.due << " rated " << c.rated << " refused " << c.refused);
        MenuWorld world;
        SignIn(world);
        // Flags are saved only when true, so the false cases also cover a key that was never
        // stored.
        if (c.due)
            Settings::Save(world.config->RateShowKey, true);
        if (c.rated)
            Settings::Save(world.config->RatedKey, true);
        if (c.refused)
            Settings::Save(world.config->RateNoShowKey, true);
        world.OpenMenu();
        EXPECT_EQ(world.CustomPopup(), c.opens ? "RatePopup" : "");
    }
}

TEST(MainScreenTest, UpdateAndNewsNoticesShowOncePerMenuLoadAndTheButtonFollowsEveryCheck) {
    MenuWorld world;
    SignIn(world, Json::Object({{"nr", true}}));
    AnswerUpdate(world, true);
    world.OpenMenu();
    // The update check answers on a later frame than the news are read.
    EXPECT_THAT(world.Notices(),
                testing::UnorderedElementsAre("common.update-available", "client.read-news"));
    EXPECT_TRUE(Bound(world, "update-button").AsFlag());

    // Shown again (back from another screen): checked again, no second notice.
    world.timers.Advance(std::chrono::seconds(6));
    // Notice expiry runs on the separate notice timers, while this steps the frames. Both must
    // move before the list can be expected to be empty.
    world.ui.StepSeconds(1.0f);
    ASSERT_TRUE(world.Notices().empty()) << "the notices expire after 5 s";
    // The second check answers differently from the first, so a button still showing the earlier
    // result would fail below.
    AnswerUpdate(world, false);
    Main(world)->Screen("Rules");
    world.ui.StepSeconds(0.5f);
    engine::Services::Get<Navigator>()->ScreenBack(Json(), ScreenTransition::BACK);
    world.ui.StepSeconds(0.5f);
    ASSERT_EQ(world.Screen(), "Main");
    EXPECT_EQ(world.host->Count("hardware", "checkGoogleUpdate"), 2);
    EXPECT_TRUE(world.Notices().empty());
    EXPECT_FALSE(Bound(world, "update-button").AsFlag());
    // The flag stays set although the latest check found no update: it records that the notice was
    // shown, not that an update exists.
    EXPECT_TRUE(Main(world)->IsUpdateShowed());
    EXPECT_TRUE(Main(world)->IsNewsShowed());
}

TEST(MainScreenTest, TheUnreadBadgeShowsNoNumberForOneMessage) {
    MenuWorld world;
    SignIn(world);
    world.OpenMenu();
    struct Case {
        int count;
        const char* number;
        bool badge;
    };
    // The same world serves all three counts, so each push must replace what the previous one
    // bound. A count of 1 lights the badge with an empty number; 2 is the first count written out.
    for (const Case& c : {Case{0, "", false}, Case{1, "", true}, Case{2, "2", true}}) {
        SCOPED_TRACE(c.count);
        world.Push("Un", Json::Array({c.count}));
        EXPECT_EQ(Bound(world, "messages").AsText(), c.number);
        EXPECT_EQ(Bound(world, "new-messages").AsFlag(), c.badge);
        EXPECT_EQ(world.ui.Find("MessagesBadge")->activeSelf(), c.badge);
    }
}

TEST(MainScreenTest, BalancesFollowPointsAndGemsPushesOnly) {
    MenuWorld world;
    SignIn(world);
    world.OpenMenu();
    EXPECT_EQ(Bound(world, "points").AsText(), "1 500");
    // The first element picks the asset and the second is its new balance, not a difference: 0
    // sets the points, so 1500 becomes 25 000, and 10 sets the gems.
    world.Push("A", Json::Array({0, 25000}));
    EXPECT_EQ(Bound(world, "points").AsText(), "25 000");
    world.Push("A", Json::Array({10, 7}));
    EXPECT_EQ(Bound(world, "gems").AsText(), "7");
    // Another asset changes nothing in the profile, so the screen has nothing to redraw: a
    // value put by hand stays.
    world.ui.FindComponent<DataBindContext>("Main")->Set("points", std::string("marker"));
    world.Push("A", Json::Array({30, 3}));
    // A redraw would have put "25 000" back, so the surviving marker proves that none took place.
    EXPECT_EQ(Bound(world, "points").AsText(), "marker");
}

TEST(MainScreenTest, ThePlayersOwnInfoNamesTheScreen) {
    MenuWorld world;
    SignIn(world);
    // Cached before the menu opens, so the name must appear without any UserInfo call.
    engine::Services::Get<Caches>()->SetUserInfo(PLAYER, Json::Object({{"n", "Mira"}, {"r", 0}}));
    world.OpenMenu();
    EXPECT_EQ(Bound(world, "name").AsText(), "Mira");
    Main(world)->UserInfo(PLAYER + 1, Json::Object({{"n", "Other"}}));
    EXPECT_EQ(Bound(world, "name").AsText(), "Mira");
    Main(world)->UserInfo(PLAYER, Json::Object({{"n", "Mira B"}}));
    EXPECT_EQ(Bound(world, "name").AsText(), "Mira B");
}

// ---- pending account deletion ----

class MainScreenDeletionTest : public ::testing::Test {
protected:
    // The connection comes first because restoring sends a request over it, and the deletion is
    // pushed before the menu opens so that the dialog is part of the first show. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        SignIn(world);
        world.Connect();
        world.Push("UD", Json::Array({2000000000}));
        world.OpenMenu();
        ASSERT_EQ(world.DialogContent().rfind("errors.user-UD\n\n", 0), 0u)
            << world.DialogContent();
    }
    MenuWorld world;
};

TEST_F(MainScreenDeletionTest, RestoreSendsUdcAndASuccessClearsThePendingDeletion) {
    // The reply is scripted before the button is pressed, since the press sends the request.
    world.server->Reply("UDC");
    world.AnswerDialog(1);
    ASSERT_TRUE(world.StepUntil([&] { return !world.user->IsDeleting; }));
    EXPECT_EQ(world.Notices(), (std::vector<std::string>{"common.user-restored"}));
    EXPECT_TRUE(world.HasEvent("Main/Restore user success"));
}

TEST_F(MainScreenDeletionTest, ARefusedRestoreKeepsTheDeletionAndShowsTheError) {
    world.server->ReplyError("UDC", "DB");
    world.AnswerDialog(1);
    ASSERT_TRUE(world.StepUntil([&] { return world.HasEvent("Main/Restore user fail/DB"); }));
    // The extra frames let the error dialog come up, and give a wrong success notice time to
    // appear before its absence is checked.
    world.ui.StepSeconds(0.5f);
    EXPECT_TRUE(world.user->IsDeleting);
    EXPECT_EQ(world.DialogContent(), "errors.user-DB");
    EXPECT_TRUE(world.Notices().empty());
}

// Error code "C" opens the captcha popup in place of an error dialog. The request is then neither
// restored nor failed, so neither event may be recorded and the deletion stays pending.
TEST_F(MainScreenDeletionTest, ACaptchaHandOverIsNoRestore) {
    world.server->ReplyError("UDC", "C", {"\"http://127.0.0.1/captcha.png\""});
    world.AnswerDialog(1);
    ASSERT_TRUE(world.StepUntil([&] { return world.CustomPopup() == "CaptchaPopup"; }));
    world.ui.StepSeconds(0.5f);
    EXPECT_TRUE(world.user->IsDeleting);
    EXPECT_TRUE(world.Notices().empty());
    EXPECT_FALSE(world.HasEvent("Main/Restore user success"));
    EXPECT_FALSE(world.HasEvent("Main/Restore user fail/C"));
}

TEST_F(MainScreenDeletionTest, SigningInAnewForgetsTheProfileAndStartsOver) {
    world.AnswerDialog(0);
    ASSERT_TRUE(world.StepUntil([&] { return world.Scene() == "Splash"; }));
    EXPECT_FALSE(world.user->IsDeleting);
    EXPECT_EQ(world.user->ID(), -1);
    // The fallback is an empty string, so "{}" shows that an empty profile was actually written
    // over the old one.
    EXPECT_EQ(Settings::Load(User::USER_DATA_KEY, ""), "{}");
}

// ---- tapped notifications ----

TEST(MainScreenNotificationTest, TappedNotificationsAreRoutedByTheirCommand) {
    struct Case {
        const char* name;
        Json notification;
        bool contacts;       // the player has a contact
        std::string screen;  // the screen shown afterwards
        std::string data;    // "screen_data" of that screen
        std::string event;   // an analytics event expected, or ""
        std::string report;  // the start of an error report expected, or ""
    };
    // params is a string holding JSON, not a nested object, so it has to be parsed separately.
    // That lets the table pass text such as "{" that does not parse.
    auto note = [](const char* cmd, const char* params) {
        return Json::Object({{"cmd", cmd}, {"params", params}});
    };
    // Unusable notifications leave the player on "Main" in different ways. An unknown command is
    // recorded with its name, a command that is not text is recorded without one, and bad params
    // give an error report. A "payload" key stops the routing even beside a valid command, with no
    // event expected.
    const std::vector<Case> cases = {
        {"contact added", note("contact_added", "{}"), false, "Contacts", "", "", ""},
        {"message with contacts", note("contact_message", R"({"user_id": 77})"), true, "Chat",
         R"({"id":77})", "", ""},
        {"message without contacts", note("contact_message", R"({"user_id": 77})"), false,
         "Contacts", R"({"id":77})", "", ""},
        {"unknown command", note("gift", "{}"), false, "Main", "", "Main/Unknown push type/gift",
         ""},
        {"command without text", Json::Object({{"cmd", 5}, {"params", "{}"}}), false, "Main", "",
         "Main/Unknown push type", ""},
        {"payload", Json::Object({{"payload", "x"}, {"cmd", "contact_added"}, {"params", "{}"}}),
         false, "Main", "", "", ""},
        {"empty", Json::Object(), false, "Main", "", "", ""},
        {"params not an object", note("contact_added", "[1]"), false, "Main", "", "",
         "Parse push fail: data = "},
        {"params not JSON", note("contact_added", "{"), false, "Main", "", "",
         "Parse push fail: data = "},
        {"invite without nested params", note("invite_to_game", R"({"game_id": 5})"), false, "Main",
         "", "", "Parse game push fail: data = "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuWorld world;
        SignIn(world);
        // The contact list must be in place before the menu opens, because it decides between
        // "Chat" and "Contacts" for the same message. The sender's id is handed to either screen.
        if (c.contacts)
            world.user->SetContactsList(Json::Parse(R"([{"id": 77, "t": 3, "n": 1, "d": 0}])"));
        TapNotificationAtStart(world, c.notification);
        world.OpenMenu();
        world.ui.StepSeconds(0.5f);
        EXPECT_EQ(world.Screen(), c.screen);
        if (!c.data.empty()) {
            EXPECT_EQ(Settings::Load(Navigator::SCREEN_DATA_KEY, ""), c.data);
        }
        if (!c.event.empty()) {
            EXPECT_TRUE(world.HasEvent(c.event)) << testing::PrintToString(world.Events());
        }
        // Compares only the start of each description, because the received data follows it. With
        // no report expected the flag stays false.
        bool reported = false;
        for (const auto& description : world.ErrorDescriptions())
            reported = reported || (!c.report.empty() && description.rfind(c.report, 0) == 0);
        EXPECT_EQ(reported, !c.report.empty()) << testing::PrintToString(world.ErrorDescriptions());
        // Exactly one request per menu opening, whatever the notification held.
        EXPECT_EQ(world.host->Count("push", "getCurrentNotification"), 1);
    }
}

TEST(MainScreenNotificationTest, AnInvitationJoinsTheTableWithItsPassword) {
    MenuWorld world;
    SignIn(world);
    world.Connect();
    // Reply fields are JSON text, hence the quotes inside the cookie's string. The second field
    // carries the table's address, which the test later reads from the config.
    world.server->Reply("J", {"\"table-cookie\"", R"({"host": "127.0.0.1", "port": 7702})"});
    TapNotificationAtStart(
        world, Json::Object({{"cmd", "invite_to_game"},
                             {"params", R"({"game_id": 9000000001, "params": {"p": "1234"}})"}}));
    world.OpenMenu();
    auto request = world.server->WaitForRequest("J");
    ASSERT_TRUE(request);
    // The id is larger than 32 bits can hold, so narrowing it on the way would change this field.
    // The password is sent as a quoted JSON string.
    EXPECT_EQ(request->Fields, (std::vector<std::string>{"9000000001", "\"1234\""}));
    ASSERT_TRUE(world.StepUntil([&] { return world.Scene() == "Game"; }));
    ServerData table = world.config->GameServer();
    EXPECT_EQ(table.Host, "127.0.0.1");
    EXPECT_EQ(table.Port, 7702);
    EXPECT_EQ(table.Cookie, "table-cookie");
    EXPECT_FALSE(table.IsUseSSL);
}

TEST(MainScreenNotificationTest, ARefusedJoinShowsTheErrorAndStaysOnTheScreen) {
    MenuWorld world;
    SignIn(world);
    world.Connect();
    world.server->ReplyError("J", "GN");
    world.OpenMenu();
    // Calls the join directly, without a notification. A missing password is still sent as the
    // field "null", so the request keeps two fields.
    Main(world)->JoinGame(12, std::nullopt);
    auto request = world.server->WaitForRequest("J");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Fields, (std::vector<std::string>{"12", "null"}));
    ASSERT_TRUE(world.StepUntil([&] { return world.DialogContent() == "errors.user-GN"; }));
    // The dialog is already up here, so the refusal has been handled and the unchanged scene is a
    // real result, not an early look.
    EXPECT_EQ(world.Scene(), "Menu");
    EXPECT_EQ(world.Screen(), "Main");
}

}  // namespace
