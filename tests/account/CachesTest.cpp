/*
 * Checks the Caches service: user infos by id, picture bytes and sprite atlases, with how they are
 * filled, when they are cut down and what reaches the settings. Infos come in through pushed
 * commands or downloads from a loopback server, and go out through the InfoListener signal or a
 * callback. Several tests restart the engine, because the users cache is saved when a run ends and
 * read when the next one begins. After a restart the service pointers have to be fetched again
 * before use.
 */
#include "account/Caches.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "net/Connector.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/HttpTestServer.h"

namespace {

using accounttest::AccountTest;

// Keeps the announcements in order of arrival, so back() is the latest one.
struct InfoListener : IUserInfo, std::enable_shared_from_this<InfoListener> {
    void UserInfo(std::int64_t id, Json data) override { got.emplace_back(id, data); }
    std::vector<std::pair<std::int64_t, Json>> got;
};

class CachesTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // User infos are fetched below this address, id 42 as /info/42.json.
        config->SetStaticUrl(http.Url(""));
        Start();
    }
    // Has to follow an engine start, since the connector, both service pointers and the
    // subscription belong to the run. The new listener also begins with an empty record.
    void Start() {
        engine::Services::Get<Connector>()->SetTimers(std::make_shared<engine::ManualTimers>());
        caches = engine::Services::Get<Caches>();
        user = engine::Services::Get<User>();
        listener = std::make_shared<InfoListener>();
        Signals::Subscribe(listener);
    }
    // Calls the command handlers directly, with no connection involved, so the effect of a push
    // that carries its info can be checked on the next line.
    void Push(const std::string& code, Json data) {
        engine::Services::Get<Connector>()->Use("user")->Commander().InvokeOnCommand(code, data);
    }
    // Stores a users cache as an earlier run left it, then starts a new run.
    void RestartWithStoredCache(const Json& cache) {
        engine::DestroyImmediate(caches->gameObject());  // it would save its own cache back
        Settings::Save(Caches::USERS_CACHE_KEY, cache.ToString());
        RestartEngine();
        Start();
    }
    // Matches the beginning of the name, because reports such as "Parse caches user info fail: "
    // go on with details of the failure.
    bool Logged(const std::string& kind, const std::string& name) const {
        for (auto& r : analytics->Of(kind))
            if (r.name.rfind(name, 0) == 0)
                return true;
        return false;
    }

    HttpTestServer http;
    Caches* caches = nullptr;
    User* user = nullptr;
    std::shared_ptr<InfoListener> listener;
};

TEST_F(CachesTest, PushWithInfoStoresTheSharedObjectAndAnnouncesIt) {
    Json info = Json::Object({{"n", "Alma"}});
    Push("I", Json::Array({42, info}));
    Json entry = caches->CachedInfo(42);
    ASSERT_TRUE(entry);
    // The cache keeps the pushed object itself and not a copy; the "id" that the push lacked is
    // added to that shared object.
    EXPECT_TRUE(entry.SameNode(info));
    EXPECT_EQ(entry.ToString(), R"({"n":"Alma","id":42})");
    ASSERT_EQ(listener->got.size(), 1u);
    EXPECT_EQ(listener->got[0].first, 42);

    const std::int64_t big = 5000000000LL;  // ids do not fit 32 bits
    Push("I", Json::Array({big, Json::Object({{"n", "Big"}})}));
    EXPECT_EQ(caches->CachedInfo(big)["id"].AsInt64(), big);
    EXPECT_EQ(listener->got.back().first, big);
}

TEST_F(CachesTest, PushWithIdAloneDownloadsAgainEvenWhenCached) {
    // With an entry already there, the changed name proves that a push with the id alone does not
    // settle for the cached info.
    caches->SetUserInfo(42, Json::Object({{"n", "Old"}}));
    http.Route("/info/42.json", R"({"n": "New", "r": 5})", "application/json");
    Push("I", Json::Array({42}));
    ASSERT_TRUE(StepUntil([&] { return !listener->got.empty(); }));
    EXPECT_EQ(http.Requests().at(0).Path, "/info/42.json");
    EXPECT_EQ(caches->CachedInfo(42)["n"].AsString(), "New");
    EXPECT_EQ(listener->got[0].second["r"].AsInt(), 5);
}

TEST_F(CachesTest, GetUserInfoAnswersFromTheCacheAtOnceAndDownloadsOtherwise) {
    caches->SetUserInfo(42, Json::Object({{"n", "Alma"}}));
    std::vector<Json> answers;
    caches->GetUserInfo(42, [&](Json info) { answers.push_back(info); });
    ASSERT_EQ(answers.size(), 1u) << "before GetUserInfo returns";

    // A negative id gets neither an answer nor a request: the next answer to arrive is that of 43,
    // and the server sees one request in all.
    caches->GetUserInfo(-3, [&](Json info) { answers.push_back(info); });
    http.Route("/info/43.json", R"({"n": "Bo"})", "application/json");
    caches->GetUserInfo(43, [&](Json info) { answers.push_back(info); });
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[1].ToString(), R"({"n":"Bo","id":43})");
    EXPECT_TRUE(caches->CachedInfo(43).SameNode(answers[1]));
    EXPECT_EQ(http.Requests().size(), 1u);
}

// The two downloads fail at different points. Id 42 gets an HTTP error, logged as an event, while
// the body for 44 arrives but is not JSON, logged as an error. In neither case is the callback run
// or the cache changed.
TEST_F(CachesTest, FailedDownloadsLeaveTheOldEntryAndNeverCallBack) {
    caches->SetUserInfo(42, Json::Object({{"n", "Old"}}));
    http.Route("/info/42.json", HttpTestServer::Response{500, "down"});
    http.Route("/info/44.json", "{not json", "application/json");
    int answers = 0;
    caches->DownloadUserInfo(42, [&](Json) { ++answers; });
    caches->DownloadUserInfo(44, [&](Json) { ++answers; });
    ASSERT_TRUE(http.WaitForRequests(2));
    // The downloads may end in either order, so both reports are awaited before anything is
    // compared.
    ASSERT_TRUE(StepUntil([&] {
        return Logged("event", "Failed to download user data") &&
               Logged("error", "Parse caches user info fail: ");
    }));
    Step(3);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(caches->CachedInfo(42)["n"].AsString(), "Old");
    EXPECT_FALSE(caches->CachedInfo(44));
}

// Builds a cache with ids counted from 1: CacheOf(2) is
// {"1":{"n":"P1","id":1},"2":{"n":"P2","id":2}}. From 7 entries on it includes the id that the
// tests use as their own.
Json CacheOf(int entries) {
    Json cache = Json::Object();
    for (int id = 1; id <= entries; ++id)
        cache.Set(std::to_string(id), Json::Object({{"n", "P" + std::to_string(id)}, {"id", id}}));
    return cache;
}

TEST_F(CachesTest, StoredCacheAbove512IsCutToTheOwnEntryAtStartUp) {
    // The own id is 7, which makes "P7" the one entry of the 513 that outlives the cut.
    user->SetData(Json::Object({{"id", 7}, {"pwd", "c"}}));
    auto images = CacheDir() / "images";
    std::filesystem::create_directories(images);
    std::ofstream(images / "A.dat") << "x";

    // 512 entries are still accepted whole, and the picture folder is left alone. One more entry
    // triggers the cut, which also empties that folder without removing it.
    RestartWithStoredCache(CacheOf(512));
    EXPECT_EQ(caches->CachedCount(), 512u);
    EXPECT_TRUE(std::filesystem::exists(images / "A.dat"));

    RestartWithStoredCache(CacheOf(513));
    EXPECT_EQ(caches->CachedCount(), 1u);
    EXPECT_EQ(caches->CachedInfo(7)["n"].AsString(), "P7");
    // The setting must already hold the cut cache, not wait for the end of the run.
    EXPECT_EQ(Json::Parse(Settings::Load(Caches::USERS_CACHE_KEY, "")).Keys(),
              std::vector<std::string>{"7"});
    EXPECT_TRUE(std::filesystem::exists(images));
    EXPECT_TRUE(std::filesystem::is_empty(images));
}

TEST_F(CachesTest, OwnEntryIsTheProfileAndIsSavedWithoutTheCookie) {
    user->SetData(Json::Object({{"id", 7}, {"pwd", "secret-7"}, {"n", "Me"}}));
    // The profile's own data goes into the cache, so the cookie has to be left out while saving
    // without being taken from the live object. The check of Cookie() below guards against
    // stripping it in place.
    caches->SetUserInfo(user->ID(), user->Data());
    caches->SetUserInfo(8, Json::Object({{"n", "Other"}}));
    // Entry 8 is dropped and the own entry 7 stays, and the result is in the settings as soon as
    // the call returns.
    caches->ClearUsersCache(-1);
    std::string stored = Settings::Load(Caches::USERS_CACHE_KEY, "");
    EXPECT_EQ(Json::Parse(stored).Keys(), std::vector<std::string>{"7"});
    EXPECT_EQ(stored.find("secret-7"), std::string::npos);
    EXPECT_EQ(user->Cookie(), "secret-7") << "the live profile keeps its cookie";

    RestartEngine();
    Start();
    // The cache has been through the end of one run and the start of another by now, and neither
    // may write the cookie back.
    EXPECT_EQ(Settings::Load(Caches::USERS_CACHE_KEY, "").find("secret"), std::string::npos);
}

TEST_F(CachesTest, TheEndOfTheRunLeavesOnlyTheOwnEntry) {
    // The services may have been made in either order; the trim must not depend on it.
    for (bool userFirst : {false, true}) {
        SCOPED_TRACE(userFirst ? "user first" : "cache first");
        RestartEngine();
        engine::Services::Get<Connector>()->SetTimers(std::make_shared<engine::ManualTimers>());
        // Asking for User here makes it before Caches; in the other round Caches is asked for
        // first.
        if (userFirst)
            engine::Services::Get<User>();
        caches = engine::Services::Get<Caches>();
        user = engine::Services::Get<User>();
        user->SetData(Json::Object({{"id", 7}, {"pwd", "secret-7"}, {"n", "Me"}}));
        caches->SetUserInfo(user->ID(), user->Data());
        for (int id : {8, 9, 10})
            caches->SetUserInfo(id, Json::Object({{"n", "Other"}}));

        // Ending the run is what trims the cache here; no ClearUsersCache call comes before it.
        RestartEngine();
        std::string stored = Settings::Load(Caches::USERS_CACHE_KEY, "");
        EXPECT_EQ(Json::Parse(stored).Keys(), std::vector<std::string>{"7"}) << stored;
        EXPECT_EQ(stored.find("secret-7"), std::string::npos);
        // Keeps the second round from starting with what the first one stored.
        Settings::Save(Caches::USERS_CACHE_KEY, std::string());
    }
}

TEST_F(CachesTest, AnUnreadableInfoIsReportedByAnExcerpt) {
    // 100 * 1024 is 102400, the size the report has to name. The body itself may appear only in
    // part, as the whole name must stay below 1024 characters.
    http.Route("/info/44.json", std::string(100 * 1024, '<'), "text/html");
    caches->DownloadUserInfo(44, [](Json) {});
    ASSERT_TRUE(StepUntil([&] { return Logged("error", "Parse caches user info fail: "); }));
    std::string name = analytics->Of("error").back().name;
    EXPECT_LT(name.size(), 1024u);
    EXPECT_NE(name.find("(102400 bytes)"), std::string::npos) << name;
}

TEST_F(CachesTest, CookieLeftInTheStoredCacheIsRemovedAtStartUp) {
    // The stored entry carries a cookie under "pwd". Loading has to drop that field and keep the
    // others, so the name "Me" is still expected.
    RestartWithStoredCache(Json::Parse(R"({"7": {"id": 7, "pwd": "hush", "n": "Me"}})"));
    EXPECT_EQ(caches->CachedInfo(7)["n"].AsString(), "Me");
    EXPECT_FALSE(caches->CachedInfo(7).Has("pwd"));
    // Gone from the preference at once, not only when the run ends normally.
    std::string stored = Settings::Load(Caches::USERS_CACHE_KEY, "");
    EXPECT_EQ(stored.find("hush"), std::string::npos);
    EXPECT_EQ(Json::Parse(stored)["7"]["n"].AsString(), "Me");
}

TEST_F(CachesTest, UnreadableStoredCacheStartsEmptyWithoutReportingItsText) {
    engine::DestroyImmediate(caches->gameObject());
    // The text breaks off after "hush" and cannot be parsed. It is saved directly because
    // RestartWithStoredCache takes a Json value, which cannot hold broken text.
    Settings::Save(Caches::USERS_CACHE_KEY, std::string(R"({"7": {"pwd": "hush")"));
    RestartEngine();
    Start();
    EXPECT_EQ(caches->CachedCount(), 0u);
    EXPECT_TRUE(Logged("error", "Caches parse error: "));
    // A parser message may quote its input, so the records of every kind are searched, not just
    // the errors.
    for (auto& r : analytics->records)
        EXPECT_EQ(r.name.find("hush"), std::string::npos);
}

TEST_F(CachesTest, PictureBytesAreEmptiedWholeWhenTheMapOverflows) {
    // The count is checked before a picture is added. The 513th finds 512 and is simply stored;
    // the 514th, "pic513", finds 513, so the map is emptied and then holds that picture alone.
    for (int i = 0; i < 513; ++i)
        caches->SetRuntimeCache({1, 2}, "pic" + std::to_string(i));
    ASSERT_TRUE(caches->GetRuntimeCache("pic0"));
    caches->SetRuntimeCache({9}, "pic513");
    EXPECT_FALSE(caches->GetRuntimeCache("pic0"));
    ASSERT_TRUE(caches->GetRuntimeCache("pic513"));
    EXPECT_EQ(*caches->GetRuntimeCache("pic513"), (std::vector<std::uint8_t>{9}));
    caches->ClearRuntimeCache();
    EXPECT_FALSE(caches->GetRuntimeCache("pic513"));
}

TEST_F(CachesTest, PictureBytesAreBoundedByTheirTotalSizeToo) {
    const std::size_t quarter = Caches::MAX_RUNTIME_CACHE_BYTES / 4;
    // Replacing an entry counts its bytes once.
    for (int i = 0; i < 8; ++i)
        caches->SetRuntimeCache(Caches::Bytes(quarter, 1), "pic0");
    // These three bring the total to four quarters, which is still allowed.
    for (int i = 1; i < 4; ++i)
        caches->SetRuntimeCache(Caches::Bytes(quarter, 1), "pic" + std::to_string(i));
    ASSERT_TRUE(caches->GetRuntimeCache("pic0"));
    ASSERT_TRUE(caches->GetRuntimeCache("pic3"));
    // One byte more than the bound empties the map first.
    caches->SetRuntimeCache({7}, "small");
    EXPECT_FALSE(caches->GetRuntimeCache("pic0"));
    EXPECT_FALSE(caches->GetRuntimeCache("pic3"));
    ASSERT_TRUE(caches->GetRuntimeCache("small"));
    // A picture larger than the whole bound is not kept in memory at all.
    caches->SetRuntimeCache(Caches::Bytes(Caches::MAX_RUNTIME_CACHE_BYTES + 1, 1), "huge");
    EXPECT_FALSE(caches->GetRuntimeCache("huge"));
    // Refusing the huge picture must not cost the ones already kept.
    EXPECT_TRUE(caches->GetRuntimeCache("small"));
}

TEST_F(CachesTest, AtlasesAreLoadedOnceByName) {
    // A 1x1 picture and its sprite table.
    const std::string png = std::string(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x04\x00\x00\x00\xb5\x1c\x0c\x02\x00\x00\x00\x0b\x49\x44\x41\x54\x78\xda\x63"
        "\x64\x60\x00\x00\x00\x06\x00\x02\x30\x81\xd0\x2f\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
        "\x60\x82",
        68);
    WriteResource("Atlases/Chat.png", png);
    WriteResource("Atlases/Chat.json",
                  R"({"sprites": [{"name": "tap", "x": 0, "y": 0, "width": 1, "height": 1}]})");
    caches->LoadAtlas("Chat", "Atlases");
    auto tap = caches->GetSprite("tap", "Chat");
    ASSERT_TRUE(tap);
    // With the table gone, a second read from disk would fail, so getting the same sprite again
    // shows that the loaded atlas was used.
    std::filesystem::remove(dir / "resources/Atlases/Chat.json");
    caches->LoadAtlas("Chat", "Atlases");
    EXPECT_EQ(caches->GetSprite("tap", "Chat"), tap);
    // An atlas is known by its name alone; the folder makes no difference once it is loaded. Two
    // atlases of one name in different folders would therefore count as the same.
    EXPECT_TRUE(caches->IsAtlasLoaded("Chat", "Elsewhere"));
    EXPECT_FALSE(caches->GetSprite("tap", "Game"));
    // A failed load must not mark the name as loaded.
    caches->LoadAtlas("Missing", "Atlases");
    EXPECT_FALSE(caches->IsAtlasLoaded("Missing", "Atlases"));
    caches->UnloadAtlas("Chat");
    EXPECT_FALSE(caches->GetSprite("tap", "Chat"));

    WriteResource("Icons/star.png", png);
    auto star = caches->GetSpriteResources("star", "Icons");
    ASSERT_TRUE(star);
    // Single sprites are kept as well: the second request returns the same object.
    EXPECT_EQ(caches->GetSpriteResources("star", "Icons"), star);
    EXPECT_FALSE(caches->GetSpriteResources("none", "Icons"));
}

}  // namespace
