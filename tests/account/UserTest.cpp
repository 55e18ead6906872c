/*
 * Drives the user service inside a test engine and checks what messages do to the profile and its
 * surroundings. Many tests hand a push code with a JSON argument array to Push, then read the
 * outcome at once from the profile, Settings, the recorded front end, the analytics records or the
 * card log. Restart replaces the engine, so the checks after it see what was saved rather than
 * what was in memory, and Start then fetches the services again. Tests that begin from a stored
 * profile remove the live service, write the text and restart, in that order.
 */
#include "account/User.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/Caches.h"
#include "engine/GameObject.h"
#include "engine/Storage.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Utils.h"
#include "net/Connector.h"
#include "tests/account/AccountFixture.h"
#include "tests/account/TestCards.h"
#include "tests/support/LineServer.h"
#include "ui/ClientSounds.h"

namespace {

using accounttest::AccountTest;
using accounttest::CardLog;

class UserTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        Start();
    }
    // Runs after an engine restart as well as in SetUp, because the templates, the timers and both
    // service pointers belong to the engine that is up at that moment.
    void Start() {
        accounttest::RegisterCards(eng(), &cards);
        engine::Services::Get<Connector>()->SetTimers(std::make_shared<engine::ManualTimers>());
        user = engine::Services::Get<User>();
        caches = engine::Services::Get<Caches>();
    }
    void Restart() {
        RestartEngine();
        // Cleared in place, since the card templates hold the address of this member. Clearing
        // after the old engine is gone also drops a finish callback left from the old run, so
        // FinishCard cannot call into it.
        cards = CardLog{};
        Start();
    }
    // Calls the command handlers directly, with no socket and no frame step, so a test can check
    // the result on its next line. The data is the array of the push's arguments.
    void Push(const std::string& code, Json data) {
        engine::Services::Get<Connector>()->Use("user")->Commander().InvokeOnCommand(code, data);
    }
    // Stores a profile text as an earlier run left it, then starts a new run.
    void RestartWithStoredProfile(const std::string& text) {
        // From here until Restart reaches Start, the user pointer dangles, so nothing in between
        // may use it.
        engine::DestroyImmediate(user->gameObject());  // it would write its own profile back
        Settings::Save(User::USER_DATA_KEY, text);
        Restart();
    }
    // Reads the saved text, not the live profile, so it shows what saving leaves out.
    Json Stored() { return Json::Parse(Settings::Load(User::USER_DATA_KEY, "")); }
    // Derives the cookie from the id, so SignIn(77) gives "cookie-77" and a test can search stored
    // texts for it.
    void SignIn(std::int64_t id) {
        user->SetData(Json::Object({{"id", id}, {"pwd", "cookie-" + std::to_string(id)}}));
    }
    // Tells the service an account's public info, as an info reply does.
    static void TellInfo(std::int64_t id, const Json& info) {
        Signals::Send<IUserInfo>([&](IUserInfo& s) { s.UserInfo(id, info); });
    }
    // The profile holds the own public info "Me", "pic", rating 40 and frame 402, and its "b"
    // and "t" stay 300 and 600.
    void ExpectOwnInfoMe() {
        EXPECT_EQ(user->Name(), "Me");
        EXPECT_EQ(user->Avatar(), "pic");
        EXPECT_EQ(user->Rating(), 40);
        EXPECT_EQ(user->Frame(), 402);
        EXPECT_EQ(user->Data()["b"].AsInt(), 300);
        EXPECT_EQ(user->Data()["t"].AsInt(), 600);
    }
    // The message of an error record is in its name, not in its parameters.
    std::vector<std::string> Errors() {
        std::vector<std::string> out;
        for (auto& r : analytics->Of("error"))
            out.push_back(r.name);
        return out;
    }

    User* user = nullptr;
    Caches* caches = nullptr;
    CardLog cards;
};

TEST_F(UserTest, EmptyProfileReadsDefaults) {
    EXPECT_EQ(user->ID(), -1);
    EXPECT_EQ(user->Name(), "unknown");
    EXPECT_EQ(user->Cookie(), "unknown");
    EXPECT_EQ(user->RID(), "unknown");
    EXPECT_FALSE(user->Avatar());
    EXPECT_EQ(user->Points(), 0);
    EXPECT_EQ(user->Frame(), 400);
    EXPECT_EQ(user->Bone(), 300);
    EXPECT_EQ(user->Table(), 600);
    EXPECT_EQ(user->Smileys(), 500);
    // The selected assets are looked up by group: the entry with "g" 30 changes Bone from 300 to
    // 305, while Table and Smileys find no entry of theirs and keep 600 and 500.
    user->SetAssetsSelected(Json::Parse(R"([{"g": 30, "id": 305}])"));
    EXPECT_EQ(user->Bone(), 305);
    EXPECT_EQ(user->Table(), 600);
    EXPECT_EQ(user->Smileys(), 500);
}

TEST_F(UserTest, PushesChangeTheProfileAndTheStoredCopy) {
    SignIn(77);
    struct Case {
        const char* code;
        const char* data;
        const char* key;
        const char* expected;  // JSON text of the profile value; null: the key is absent
    };
    // The rows run in order on one profile and build on each other. [10, 250] sets "g", [0, 1200]
    // sets "p", and [30, 5] must leave "g" at 250. The second "Ac" row replaces the entry of id 7
    // instead of adding another, and its count of -14 is kept as 14.
    const Case cases[] = {
        {"Ur", R"(["R-77"])", "ri", R"("R-77")"},
        {"A", R"([10, 250])", "g", "250"},
        {"A", R"([0, 1200])", "p", "1200"},
        {"A", R"([30, 5])", "g", "250"},
        {"Un", R"([3])", "nm", "3"},
        {"ASL", R"([[{"g": 2, "id": 505}]])", "sl", R"([{"g":2,"id":505}])"},
        {"Unr", R"([0])", "nr", "true"},
        {"Unr", R"([3])", "nr", "false"},
        {"Ac", R"([7, 12, 12])", "ach", R"([{"id":7,"count":12,"old":12}])"},
        {"Ac", R"([7, -14, 12])", "ach", R"([{"id":7,"count":14,"old":12}])"},
    };
    for (const auto& c : cases) {
        Push(c.code, Json::Parse(c.data));
        Json value = user->Data().Find(c.key);
        // A Json tests true when it holds a value, even the value false; otherwise the "Unr" row
        // that expects false would stop here.
        ASSERT_TRUE(value) << c.code << " " << c.data;
        EXPECT_EQ(value.ToString(), c.expected) << c.code << " " << c.data;
    }
    EXPECT_EQ(user->Smileys(), 505);
    EXPECT_EQ(user->Gems(), 250);
    Push("UD", Json::Parse("[1800000000.5]"));
    EXPECT_TRUE(user->IsDeleting);
    EXPECT_DOUBLE_EQ(user->DeleteTimeStamp(), 1800000000.5);
    // Puts a contact in the list, so that the missing "cl" after the restart shows it was left out
    // of the stored copy and not merely empty.
    Push("CA", Json::Parse("[5, 1, 0]"));

    Restart();
    Json stored = Stored();
    EXPECT_EQ(stored["ri"].AsString(), "R-77");
    EXPECT_EQ(stored["g"].AsInt(), 250);
    EXPECT_EQ(stored["p"].AsInt(), 1200);
    EXPECT_EQ(stored["nm"].AsInt(), 3);
    EXPECT_EQ(stored["sl"].ToString(), R"([{"g":2,"id":505}])");
    EXPECT_FALSE(stored["nr"].AsBool());
    EXPECT_FALSE(stored.Has("cl"));
    EXPECT_FALSE(stored.Has("ach"));
    // The cookie is absent from the stored profile, yet Cookie() still answers below, because it
    // is kept apart in the protected store.
    EXPECT_FALSE(stored.Has("pwd"));
    EXPECT_EQ(user->RID(), "R-77");
    EXPECT_EQ(user->Cookie(), "cookie-77");
}

TEST_F(UserTest, AssetUpdateIsLoggedAndAnnounced) {
    Push("AU", Json::Parse("[301, 1, 4]"));
    auto events = analytics->Of("event");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().name, "Visual asset update");
    // Of the arguments [301, 1, 4], the first is logged as the text "301" and the third as the
    // number 4.
    EXPECT_EQ(events.back().parameters.ToString(),
              R"({"Category":"User","Param":"301","Value":4})");
    ASSERT_EQ(cards.shown.size(), 1u);
    EXPECT_EQ(cards.shown[0].kind, "Prefabs/Asset");
    EXPECT_EQ(cards.shown[0].data.ID, 301);
}

TEST_F(UserTest, PushesArriveFromTheLobbyServerOnTheMainThread) {
    LineServer lobby;
    bool up = false;
    // Here the pushes travel over a real connection, unlike those of the Push helper, so frames
    // must be stepped before their effect shows.
    engine::Services::Get<Connector>()->Use("user")->Connect(
        lobby.Host(), lobby.Port(), [&] { up = true; }, {}, false);
    ASSERT_TRUE(StepUntil([&] { return up; }));
    ASSERT_TRUE(lobby.WaitForSessions(1));
    // Each argument is given as JSON text, hence the quotes inside the string.
    lobby.Push("Ur", {"\"R-9\""});
    // The id is larger than a 32-bit integer can hold, so narrowing it anywhere on the way would
    // make the cache lookup below miss.
    lobby.Push("I", {"5000000001", R"({"n": "Far"})"});
    ASSERT_TRUE(
        StepUntil([&] { return user->RID() == "R-9" && caches->CachedInfo(5000000001LL); }));
    EXPECT_EQ(caches->CachedInfo(5000000001LL)["n"].AsString(), "Far");
}

TEST_F(UserTest, FlagsBetsAndAdNetworks) {
    Push("Uf", Json::Parse("[5]"));
    // 5 is 4 + 1, two bits set, so two of the four flags read 1 and two read 0. The default of -1
    // tells a flag stored as 0 from one that was not stored at all.
    EXPECT_EQ(Settings::Load("user_flag_FRIENDS_REQUESTS", -1), 1);
    EXPECT_EQ(Settings::Load("user_flag_NEW_MESSAGES", -1), 0);
    EXPECT_EQ(Settings::Load("user_flag_GAME_INVITES", -1), 1);
    EXPECT_EQ(Settings::Load("user_flag_SEND_SMILEYS", -1), 0);
    Push("B", Json::Parse("[[100, 500, 1000]]"));
    EXPECT_EQ(Settings::Load("bets", ""), "[100,500,1000]");
    Push("AO", Json::Parse(R"([["vendra", "admob"]])"));
    EXPECT_EQ(frontend->admob, 1);
    EXPECT_EQ(frontend->vendra, 1);
    EXPECT_EQ(user->AdsOrderList().ToString(), R"(["vendra","admob"])");
    // A network is counted again when a new list names it, and one that the list leaves out keeps
    // its count.
    Push("AO", Json::Parse(R"([["admob"]])"));
    EXPECT_EQ(frontend->admob, 2);
    EXPECT_EQ(frontend->vendra, 1);
}

TEST_F(UserTest, MessageSoundOnlyWhenTheCountGrowsInTheMenuOutsideChat) {
    Push("Un", Json::Parse("[2]"));
    Push("Un", Json::Parse("[2]"));
    // The count still grows in the two pushes below, from 2 to 4 and from 4 to 6, so only the
    // screen and then the scene can explain their silence. The single sound comes from the first
    // push, since the second repeats the count.
    frontend->screen = "Chat";
    Push("Un", Json::Parse("[4]"));
    frontend->screen = "Main";
    frontend->scene = "Game";
    Push("Un", Json::Parse("[6]"));
    // The interface sounds come from the one catalogue the sound service plays from.
    EXPECT_EQ(frontend->sounds, std::vector<std::string>{ClientSounds::MESSAGE});
    EXPECT_EQ(user->NewMessages(), 6);
}

TEST_F(UserTest, ContactPushesKeepTheListWithUnreadCountsAndNamesFromTheCache) {
    caches->SetUserInfo(42, Json::Object({{"n", "Alma"}}));
    Push("CA", Json::Parse("[42, 2, 0]"));
    Push("CA", Json::Parse("[43, 1, 0]"));
    // The copy shares its content with the profile, so the pushes below show through it without
    // asking for the list again.
    Json list = user->ContactsList();
    ASSERT_EQ(list.Size(), 2u);
    // The newest contact comes first.
    EXPECT_EQ(list[0]["id"].AsInt(), 43);
    // In a contact entry "n" is the unread count, not the name as in public info, and "t" is the
    // second argument of the push. The cached name is not stored in the entry.
    EXPECT_EQ(list[1].Keys(), (std::vector<std::string>{"id", "d", "n", "t"}));

    Push("CA", Json::Parse("[42, 2, 1]"));  // listed already: updated, not doubled
    ASSERT_EQ(list.Size(), 2u);
    // The update also moves the entry to the front, ahead of 43.
    EXPECT_EQ(list[0]["id"].AsInt(), 42);
    EXPECT_EQ(list[0]["n"].AsInt(), 1);

    // Going from 2 to 3 in the second argument is what raises the friend notice.
    Push("CU", Json::Parse("[42, 3, 4]"));
    EXPECT_EQ(list[0]["t"].AsInt(), 3);
    EXPECT_EQ(list[0]["n"].AsInt(), 4);
    ASSERT_EQ(frontend->Of("success").size(), 1u);
    // With no text loaded for it, the key itself is shown.
    EXPECT_EQ(frontend->Of("success")[0].content, "contacts.new-friend-mask");
    Push("CU", Json::Parse("[42, 3, 0]"));
    EXPECT_EQ(frontend->Of("success").size(), 1u) << "still a friend: no second notice";

    // An update for an id that is not listed adds nothing, while a second argument of 5 takes a
    // listed contact off.
    Push("CU", Json::Parse("[99, 3, 0]"));
    EXPECT_EQ(list.Size(), 2u);
    Push("CU", Json::Parse("[43, 5, 0]"));
    ASSERT_EQ(list.Size(), 1u);
    Push("CD", Json::Parse("[42]"));
    EXPECT_TRUE(list.Empty());
}

TEST_F(UserTest, NewFriendNoticeCarriesTheCachedName) {
    // A string table whose mask shows the filled name.
    WriteResource("Localization.csv",
                  "KEY,en\ncontacts.new-friend-mask,{0} is now your friend\n"
                  "chat.notify-message-mask,New message from {0}\n");
    // The string table is written before the restart so that the new run loads it; the contact and
    // the cached name are then set up in that run.
    Restart();
    engine::Services::Get<Localization>()->SetLanguage("en");
    caches->SetUserInfo(42, Json::Object({{"n", "Alma"}}));
    Push("CA", Json::Parse("[42, 2, 0]"));
    Push("CU", Json::Parse("[42, 3, 0]"));
    ASSERT_EQ(frontend->Of("success").size(), 1u);
    EXPECT_EQ(frontend->Of("success")[0].content, "Alma is now your friend");

    // The second argument, 42, is the sender: its cached name fills the mask, and it becomes the
    // id the Chat screen is opened with.
    Push("CM", Json::Parse(R"([1, 42, 77, 0, 0, "hi"])"));
    ASSERT_EQ(frontend->Of("info").size(), 1u);
    EXPECT_EQ(frontend->Of("info")[0].content, "New message from Alma");
    frontend->Of("info")[0].callback();
    ASSERT_EQ(frontend->screens.size(), 1u);
    EXPECT_EQ(frontend->screens[0].first, "Chat");
    EXPECT_EQ(frontend->screens[0].second.ToString(), R"({"id":42})");
}

TEST_F(UserTest, NewMessageNoticeIsQuietInTheTableChatAndContacts) {
    caches->SetUserInfo(42, Json::Object({{"n", "Alma"}}));
    // The Game scene is enough by itself with no screen named, while in the Menu scene the screen
    // decides. The first pair spells out its type, which fixes the element type for the other two.
    for (auto [scene, screen] : {std::pair{"Game", ""}, {"Menu", "Chat"}, {"Menu", "Contacts"}}) {
        frontend->scene = scene;
        frontend->screen = screen;
        Push("CM", Json::Parse(R"([1, 42, 77, 0, 0, "hi"])"));
    }
    EXPECT_TRUE(frontend->Of("info").empty());
}

TEST_F(UserTest, GiftsEmptyTheOwnedListAndOnlyOwnOnesAnnounce) {
    SignIn(77);
    user->SetAssetsList(Json::Parse("[1, 2]"));
    // Shares its content with the profile, so the check below proves that the list is emptied in
    // place.
    Json owned = user->AssetsList();
    // The arguments are giver, receiver, asset and count. The gift to 80 still empties the owned
    // list but shows no card; the one to 77, the signed-in id, does both.
    Push("AG", Json::Parse("[5, 80, 301, 1]"));
    EXPECT_TRUE(owned.Empty());
    EXPECT_TRUE(cards.shown.empty());
    Push("AG", Json::Parse("[5, 77, 301, 2]"));
    ASSERT_EQ(cards.shown.size(), 1u);
    EXPECT_EQ(cards.shown[0].kind, "Prefabs/Gift");
    EXPECT_EQ(cards.shown[0].data.Data.ToString(), R"({"from":5,"id":301,"count":2})");

    frontend->scene = "Game";
    user->SetAssetsList(Json::Parse("[1]"));
    // In the Game scene the same push leaves the owned list alone, so its one entry stays.
    Push("AG", Json::Parse("[5, 77, 301, 2]"));
    EXPECT_EQ(user->AssetsList().Size(), 1u) << "the table handles its own gifts";
}

TEST_F(UserTest, AchievementStageIsAnnouncedOncePerProfile) {
    user->SetAchievements(
        Json::Parse(R"({"achieves": [{"id": 7, "stages": [{"value": 5}, {"value": 10},
                    {"value": 20}]}]})"));
    // The last argument is the old count. From 12 to 12 no stage is passed, although 12 lies above
    // the stages 5 and 10.
    Push("Ac", Json::Parse("[7, 12, 12]"));
    EXPECT_TRUE(cards.shown.empty());
    // From 9 to 12 the count passes the stage at 10, and that stage goes into the card's data.
    Push("Ac", Json::Parse("[7, 12, 9]"));
    ASSERT_EQ(cards.shown.size(), 1u);
    EXPECT_EQ(cards.shown[0].kind, "Prefabs/Achievement");
    EXPECT_EQ(cards.shown[0].data.Data.ToString(),
              R"({"id":7,"count":12,"old":9,"stage":{"value":10}})");
    EXPECT_EQ(frontend->sounds, std::vector<std::string>{ClientSounds::ACHIEVEMENT});
    // Ends the card first, so the silence after the repeated push cannot come from an announcement
    // waiting behind one still playing.
    accounttest::FinishCard(cards);
    Push("Ac", Json::Parse("[7, 12, 9]"));
    EXPECT_EQ(cards.shown.size(), 1u);
    Push("Ac", Json::Parse("[7, 3, 1]"));  // below the first stage
    EXPECT_EQ(cards.shown.size(), 1u);
    Push("Ac", Json::Parse("[8, 30, 1]"));  // not in the catalogue
    EXPECT_EQ(cards.shown.size(), 1u);
}

TEST_F(UserTest, CookieLivesInTheProtectedStoreOnly) {
    SignIn(5);
    EXPECT_EQ(Settings::Load(User::USER_DATA_KEY, "").find("cookie-5"), std::string::npos);
    EXPECT_EQ(eng().protectedStore().Get(User::COOKIE_KEY), "cookie-5");
    // Hands the live profile to the user cache, so the later search covers that saved text as
    // well.
    caches->SetUserInfo(5, user->Data());
    Restart();
    EXPECT_EQ(user->ID(), 5);
    EXPECT_EQ(user->Cookie(), "cookie-5");
    EXPECT_EQ(Settings::Load(Caches::USERS_CACHE_KEY, "").find("cookie-5"), std::string::npos);

    // An empty profile must also remove the cookie, or it would outlive the account it belongs to.
    user->SetData(Json::Object());
    EXPECT_FALSE(eng().protectedStore().Get(User::COOKIE_KEY));
}

TEST_F(UserTest, ProfileStoredInTheClearIsReadAndMoved) {
    RestartWithStoredProfile(R"({"id": 9, "pwd": "old-secret", "n": "Bo"})");
    EXPECT_EQ(user->ID(), 9);
    EXPECT_EQ(user->Cookie(), "old-secret");
    // Checked right after the start: the stored text is already rewritten without the cookie, with
    // no further change or restart needed.
    EXPECT_EQ(Settings::Load(User::USER_DATA_KEY, "").find("old-secret"), std::string::npos);
    EXPECT_EQ(eng().protectedStore().Get(User::COOKIE_KEY), "old-secret");
}

TEST_F(UserTest, UnreadableProfileIsReportedWithoutItsText) {
    // The text lacks its closing brace, so the whole profile fails to parse and even the readable
    // id is not used.
    RestartWithStoredProfile(R"({"id": 9, "pwd": "secret-xyz")");
    EXPECT_EQ(user->ID(), -1);
    ASSERT_FALSE(Errors().empty());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with this prefix.
    EXPECT_EQ(Errors()[0].rfind("User service parse crash: ", 0), 0u);
    // Goes through all records, not just the errors, since the secret must not slip into an
    // ordinary event either.
    for (auto& r : analytics->records)
        EXPECT_EQ(r.name.find("secret-xyz"), std::string::npos);
}

TEST_F(UserTest, OwnPublicInfoIsCopiedIntoTheProfile) {
    SignIn(77);
    Json info = Json::Parse(R"({"n": "Me", "a": "pic", "r": 40, "f": 402})");
    TellInfo(78, info);
    EXPECT_EQ(user->Name(), "unknown");
    TellInfo(77, info);
    ExpectOwnInfoMe();
}

TEST_F(UserTest, CatalogueIsLoadedFromTheCachedFile) {
    auto file = CacheDir() / "Achievements.json";
    std::filesystem::create_directories(CacheDir());
    Signals::Send<IUserAction>([](IUserAction& s) { s.LoadAchievements(); });
    EXPECT_FALSE(user->Achievements());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the load reads it.
    std::ofstream(file) << R"({"achieves": [{"id": 1, "stages": []}]})";
    Signals::Send<IUserAction>([](IUserAction& s) { s.LoadAchievements(); });
    EXPECT_EQ(user->Achievements()["achieves"].Size(), 1u);
    std::ofstream(file) << "{broken";
    user->LoadAchievements();
    // A broken file leaves an empty object: neither null, as with a missing file, nor the
    // catalogue loaded before it.
    EXPECT_EQ(user->Achievements().ToString(), "{}");
    EXPECT_EQ(Errors().back().rfind("User service parse achievements json: ", 0), 0u);
}

TEST_F(UserTest, PushesStoreOnlyValuesOfTheirFieldsType) {
    SignIn(77);
    Push("Ur", Json::Parse(R"(["R-77"])"));
    Push("A", Json::Parse("[10, 250]"));
    Push("ASL", Json::Parse(R"([[{"g": 30, "id": 305}]])"));
    struct Case {
        const char* code;
        const char* data;
    };
    // Each row has the right code but a value of the wrong type or shape: an object or number for
    // a text, a text or fraction for a whole number, a selection that is no list, or an entry
    // without a proper "g" and "id". "ri", "g" and "sl" were set beforehand, so an overwrite would
    // show.
    const Case wrong[] = {
        {"Ur", R"([{"x": 1}])"},
        {"Ur", "[[1]]"},
        {"Ur", "[17]"},
        {"A", R"([10, {"n": 1}])"},
        {"A", R"([0, "1200"])"},
        {"A", "[10, 2.5]"},
        {"ASL", "[5]"},
        {"ASL", R"([[{"g": "x", "id": 1}]])"},
        {"ASL", R"([[{"g": 2}]])"},
        {"ASL", "[[7]]"},
    };
    for (const Case& c : wrong)
        Push(c.code, Json::Parse(c.data));
    EXPECT_EQ(user->Data()["ri"].ToString(), R"("R-77")");
    EXPECT_EQ(user->Data()["g"].ToString(), "250");
    EXPECT_FALSE(user->Data().Has("p"));
    EXPECT_EQ(user->Data()["sl"].ToString(), R"([{"g":30,"id":305}])");
    // Exactly one error per row, so a new row must be refused with a single report.
    EXPECT_EQ(analytics->Of("error").size(), std::size(wrong));

    // What the login reads works on the stored profile of the next start.
    Restart();
    EXPECT_EQ(user->RID(), "R-77");
    EXPECT_EQ(user->Gems(), 250);
    EXPECT_EQ(user->Bone(), 305);
}

TEST_F(UserTest, AStoredFieldOfTheWrongTypeReadsItsDefault) {
    RestartWithStoredProfile(
        R"({"id": 9, "ri": {"x": 1}, "n": ["Bo"], "a": 5, "f": "x", "r": 3000000000,
            "b": "y", "t": 1.5, "p": {}, "g": [], "nm": "many", "nr": "x", "sl": {"g": 2},
            "cl": 5, "al": "x", "ach": {}, "sach": 1})");
    EXPECT_EQ(user->ID(), 9);
    EXPECT_EQ(user->RID(), "unknown");
    EXPECT_EQ(user->Name(), "unknown");
    EXPECT_FALSE(user->Avatar());
    EXPECT_EQ(user->Frame(), 400);
    // 3000000000 is a whole number but lies beyond the 32-bit limit of 2147483647, so it counts as
    // wrong too.
    EXPECT_EQ(user->Rating(), 0);
    EXPECT_EQ(user->Points(), 0);
    EXPECT_EQ(user->Gems(), 0);
    EXPECT_EQ(user->NewMessages(), 0);
    EXPECT_FALSE(user->IsNews());
    EXPECT_EQ(user->Smileys(), 500);
    EXPECT_TRUE(user->ContactsList().Empty());
    EXPECT_TRUE(user->AssetsList().Empty());
    EXPECT_TRUE(user->AchievementsList().Empty());
    EXPECT_FALSE(user->CheckAchievementShowed(1, 0));
    // The bad fields are removed from the profile itself, not just hidden by the getters, so code
    // reading Data() directly does not meet them.
    for (const char* key : {"ri", "n", "a", "f", "r", "b", "t", "p", "g", "nm", "nr"})
        EXPECT_FALSE(user->Data().Has(key)) << key;

    // An id that is no integer is no account; good fields of the same profile stay.
    RestartWithStoredProfile(
        R"({"id": "seven", "n": "Bo", "a": null, "sl": [{"g": 2, "id": 501}]})");
    EXPECT_EQ(user->ID(), -1);
    EXPECT_EQ(user->Name(), "Bo");
    EXPECT_FALSE(user->Avatar());
    EXPECT_EQ(user->Smileys(), 501);
}

TEST_F(UserTest, OwnPublicInfoOfTheWrongTypeIsNotCopied) {
    SignIn(77);
    // "b" and "t" have the right type here and are still not taken over: the final check wants 300
    // and 600, not 301 and 601.
    Json good = Json::Parse(R"({"n": "Me", "a": "pic", "r": 40, "f": 402, "b": 301, "t": 601})");
    TellInfo(77, good);
    Json bad = Json::Parse(R"({"n": {"x": 1}, "a": [1], "r": "top", "f": {}, "b": "x", "t": []})");
    TellInfo(77, bad);
    ExpectOwnInfoMe();
}

TEST_F(UserTest, ContactPushesWithANameReadTheUnreadCountAsZero) {
    caches->SetUserInfo(42, Json::Object({{"n", "Alma"}}));
    Push("CA", Json::Parse(R"([42, 2, "Alma"])"));
    Json list = user->ContactsList();
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(list[0]["n"].ToString(), "0");
    EXPECT_EQ(list[0]["t"].AsInt(), 2);
    // Raises the count to 6, so that the first row below has to bring it back to 0.
    Push("CU", Json::Parse("[42, 2, 6]"));
    EXPECT_EQ(list[0]["n"].ToString(), "6");
    // None of these is a whole number that fits 32 bits. The rest of the push still counts, so "t"
    // becomes 3, and no error is reported.
    for (const char* third : {R"("Alma")", "2.5", "null", "[1]", "9999999999"}) {
        Push("CU", Json::Parse(std::string("[42, 3, ") + third + "]"));
        EXPECT_EQ(list[0]["n"].ToString(), "0") << third;
        EXPECT_EQ(list[0]["t"].AsInt(), 3) << third;
    }
    // Only the first row changes "t" from 2 to 3; the others find it at 3 already.
    EXPECT_EQ(frontend->Of("success").size(), 1u);
    EXPECT_TRUE(analytics->Of("error").empty());
}

TEST_F(UserTest, AchievementCountsWithoutAMagnitudeAreRefused) {
    // The lowest 64-bit number has no positive counterpart: its magnitude is one above the largest
    // value, 9223372036854775807. It is refused as the count and as the old count, while the
    // number next to it is accepted.
    Push("Ac", Json::Parse("[7, -9223372036854775808, 0]"));
    Push("Ac", Json::Parse("[7, 3, -9223372036854775808]"));
    EXPECT_TRUE(user->AchievementsList().Empty());
    EXPECT_EQ(analytics->Of("error").size(), 2u);
    Push("Ac", Json::Parse("[7, -9223372036854775807, 1]"));
    EXPECT_EQ(user->AchievementsList()[0]["count"].ToString(), "9223372036854775807");
}

TEST_F(UserTest, ABrokenCatalogueIsReportedByAnExcerpt) {
    std::filesystem::create_directories(CacheDir());
    std::ofstream(CacheDir() / "Achievements.json") << "{" << std::string(100 * 1024, 'q');
    user->LoadAchievements();
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back().rfind("User service parse achievements json: {qqq", 0), 0u);
    EXPECT_LT(Errors().back().size(), 1024u);
    // One brace and 100 * 1024 letters make 102401 bytes. The message gives that size but quotes
    // only the beginning, which keeps it under 1024 characters.
    EXPECT_NE(Errors().back().find("(102401 bytes)"), std::string::npos);
}

TEST_F(UserTest, ProfilePopupForAnyPlayer) {
    Json result;
    User::GetInfo(42, [&](Json r) { result = r; });
    ASSERT_EQ(frontend->customs.size(), 1u);
    EXPECT_EQ(frontend->customs[0].path, "Prefabs/ProfilePopup");
    EXPECT_EQ(frontend->customs[0].data.ToString(), R"({"id":42})");
    // Closes the popup by hand; the value it gives back has to reach the caller's callback.
    frontend->customs[0].callback(Json("closed"));
    EXPECT_EQ(result.AsString(), "closed");
}

}  // namespace
