/*
 * Runs AchievementsRefresh::Update against a loopback HTTP server to pin down when the stored
 * catalogue is used as it is, when it is downloaded first and what a failure leaves untouched. A
 * test arranges two separate inputs, the file in the cache folder and the time kept in the
 * settings, and then calls Update. The outcome is read from the listener's load count, the
 * server's request record and the User's achievements. Loads are announced through Signals, so the
 * listener is subscribed before Update is called.
 */
#include "account/AchievementsRefresh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "account/User.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "net/Connector.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/HttpMarker.h"
#include "tests/support/HttpTestServer.h"

namespace {

using accounttest::AccountTest;

// The catalogue's address is a deployment value; tests serve it from the loopback server.
class ServedConfig : public Config {
public:
    std::string AchievementsUrl() const override { return url; }
    std::string url;
};

// Counts load announcements, which lets a test tell a load made inside Update from one that
// follows a download.
struct LoadListener : IUserAction, std::enable_shared_from_this<LoadListener> {
    void LoadAchievements() override { ++loads; }
    int loads = 0;
};

class AchievementsRefreshTest : public AccountTest {
protected:
    void SetUp() override {
        auto served = std::make_shared<ServedConfig>();
        // The {0} stands where the language code goes: with "en" the path becomes
        // /achieves_en.json, the route registered below.
        served->url = http.Url("/achieves_{0}.json");
        customConfig = std::move(served);
        AccountTest::SetUp();
        WriteResource("Localization.csv", "KEY,en,de\n");
        engine::Services::Get<Connector>()->SetTimers(std::make_shared<engine::ManualTimers>());
        engine::Services::Get<Localization>()->SetLanguage("en");
        listener = std::make_shared<LoadListener>();
        Signals::Subscribe(listener);
        file = CacheDir() / "Achievements.json";
        http.Route("/achieves_en.json", CATALOGUE_EN, "application/json");
        http.Route("/achieves_de.json", CATALOGUE_DE, "application/json");
    }
    // Dates the file through the setting, not through its modification time: hoursAgo = 23 saves
    // the present second minus 82800. The folder is made first because an ofstream does not create
    // missing directories.
    void StoreFile(const std::string& text, int hoursAgo) {
        std::filesystem::create_directories(CacheDir());
        std::ofstream(file) << text;
        Settings::Save(Utils::ACHIEVEMENTS_TIME_KEY, NowSeconds() - hoursAgo * 3600);
    }
    static int NowSeconds() {
        return static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow()));
    }
    // A missing file gives an empty string, so comparing with a catalogue fails cleanly instead of
    // crashing.
    std::string FileText() {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The two catalogues differ in their id, 1 for English and 2 for German, so the id read back
    // tells which one was loaded.
    static constexpr const char* CATALOGUE_EN = R"({"achieves": [{"id": 1, "stages": []}]})";
    static constexpr const char* CATALOGUE_DE = R"({"achieves": [{"id": 2, "stages": []}]})";
    HttpTestServer http;
    std::shared_ptr<LoadListener> listener;
    std::filesystem::path file;
};

TEST_F(AchievementsRefreshTest, FreshFileIsLoadedAtOnceWithoutNetwork) {
    // 23 hours must count as fresh and 25, in the next test, as stale; together they hold the
    // limit between those ages.
    StoreFile(CATALOGUE_EN, 23);
    AchievementsRefresh::Update();
    EXPECT_EQ(listener->loads, 1) << "before Update returns";
    EXPECT_EQ(engine::Services::Get<User>()->Achievements()["achieves"][0]["id"].AsInt(), 1);
    // A wrongly sent request might still be on its way, so a marker request follows it; one
    // connection in total then rules out an earlier one.
    ASSERT_TRUE(testsupport::StepPastHttpMarker(http, [this] { Step(); }));
    EXPECT_EQ(http.Connections(), 1u) << "the marker only";
}

TEST_F(AchievementsRefreshTest, StaleOrMissingFileIsDownloadedThenLoaded) {
    struct Case {
        const char* name;
        bool file;
        int hoursAgo;
    };
    // The second case has a recent time but no file, which shows that the time alone is not enough
    // to skip the download.
    for (const Case& c : {Case{"stale file", true, 25}, Case{"no file, recent time", false, 1}}) {
        // Without this the second case would find the file downloaded by the first.
        std::filesystem::remove(file);
        if (c.file)
            StoreFile("{}", c.hoursAgo);
        else
            Settings::Save(Utils::ACHIEVEMENTS_TIME_KEY, NowSeconds() - c.hoursAgo * 3600);
        listener->loads = 0;
        std::size_t before = http.Requests().size();
        AchievementsRefresh::Update();
        EXPECT_EQ(listener->loads, 0) << c.name << ": only after the download";
        ASSERT_TRUE(StepUntil([&] { return listener->loads == 1; })) << c.name;
        EXPECT_EQ(http.Requests().size(), before + 1) << c.name;
        EXPECT_EQ(http.Requests().back().Path, "/achieves_en.json");
        EXPECT_EQ(FileText(), CATALOGUE_EN) << c.name;
        // The saved time was at least an hour old, so a value within a second of now shows that it
        // was renewed.
        EXPECT_GE(Settings::Load(Utils::ACHIEVEMENTS_TIME_KEY, 0), NowSeconds() - 1) << c.name;
    }
}

TEST_F(AchievementsRefreshTest, FailedDownloadSendsNothing) {
    StoreFile(CATALOGUE_EN, 30);
    http.Route("/achieves_en.json", HttpTestServer::Response{503, "busy"});
    AchievementsRefresh::Update();
    ASSERT_TRUE(http.WaitForRequests(1));
    // The server has seen the request, but the client may not have handled the reply; 20 steps of
    // 0.05 s give a wrong load one second to show.
    Step(20, 0.05f);
    EXPECT_EQ(listener->loads, 0);
    EXPECT_FALSE(engine::Services::Get<User>()->Achievements());
    EXPECT_EQ(FileText(), CATALOGUE_EN) << "the older file stays";
}

TEST_F(AchievementsRefreshTest, LanguageChangeFetchesTheNewCatalogue) {
    // The time is recent, so it is the removed file that forces the download here.
    StoreFile(CATALOGUE_EN, 1);
    engine::Services::Get<Localization>()->SetLanguage("de");
    std::filesystem::remove(file);  // what the settings screen does after a language change
    AchievementsRefresh::Update();
    ASSERT_TRUE(StepUntil([&] { return listener->loads == 1; }));
    EXPECT_EQ(http.Requests().back().Path, "/achieves_de.json");
    EXPECT_EQ(engine::Services::Get<User>()->Achievements()["achieves"][0]["id"].AsInt(), 2);
}

}  // namespace
