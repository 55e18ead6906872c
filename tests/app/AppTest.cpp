/*
 * Runs whole headless App objects in the test process and checks what can be seen from outside:
 * frame counts, exit codes, written files, stderr text and the options handed to the engine. A
 * test that runs the app takes the fixture's options, changes a few fields, constructs the App,
 * calls the fixture's Start to swap in closed loopback addresses, and then calls Run. Script and
 * config files must be written before the App is constructed, because a bad one already makes the
 * constructor throw AppUsageError.
 */
#include "app/App.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "account/Client.h"
#include "app/ScriptDriver.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Label.h"
#include "foundation/Config.h"
#include "native/DesktopHost.h"
#include "native/NativeBridge.h"
#include "tests/app/AppFixture.h"
#include "tests/support/LineServer.h"
#include "tests/support/TempFolder.h"

namespace apptest {
namespace {

const char* CONFIG =
    R"({"servers":[{"host":"127.0.0.1","port":7700,"secure":false}],"client":{"timeout_rpc":1}})";

// The app runs on a configuration of its own whose servers and web addresses are a loopback
// port that refuses connects: a local server on the packaged port never answers a test, and no
// name is looked up.
class AppTest : public ::testing::Test {
protected:
    AppTest() {
        // The server is constructed first so that it holds a real port, then stopped; Port() still
        // gives that number, which is written below and reused by Start().
        closed.Stop();
        WriteText(dir / "loopback.json", R"({"servers":[{"host":"127.0.0.1","port":)" +
                                             std::to_string(closed.Port()) + "}]}");
    }
    AppOptions Options() {
        AppOptions o;
        o.Headless = true;
        o.DataDir = dir / "data";
        o.ConfigFile = dir / "loopback.json";
        return o;
    }
    // The deployment addresses, the built-in ones included, point at the closed port too.
    class LoopbackConfig : public Config {
    public:
        std::string achievements;
        std::string AchievementsUrl() const override { return achievements; }
    };
    // Needs a constructed App, since Client is looked up among the engine services. Use it in
    // place of a bare app.Start(), which would run with the configuration the Client already had.
    void Start(App& app) {
        std::string base = "http://127.0.0.1:" + std::to_string(closed.Port());
        auto config = std::make_shared<LoopbackConfig>();
        config->achievements = base + "/achieves_{0}.json";
        config->SetGameConfig(base + "/config.json");
        config->SetStaticUrl(base);
        config->SetAvatarsUrl(base);
        engine::Services::Get<Client>()->ReplaceConfig(config);
        app.Start();
    }
    TempFolder dir{"app"};
    LineServer closed;
};

TEST_F(AppTest, StartsTheSplashSceneAndStopsAfterItsFrames) {
    AppOptions o = Options();
    o.Frames = 5;
    App app(o, false);
    Start(app);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.FramesRun(), 5);
    EXPECT_EQ(app.Engine().scenes().ActiveSceneName(), App::SPLASH_SCENE);
}

TEST_F(AppTest, SecondsCountEngineTime) {
    AppOptions o = Options();
    o.Seconds = 1;
    App app(o, false);
    Start(app);
    EXPECT_EQ(app.Run(), 0);
    // One engine second gives 60 frames, so a headless frame advances the clock by 1/60 s however
    // long it really takes.
    EXPECT_EQ(app.FramesRun(), 60);
}

TEST_F(AppTest, ScreenshotsShowWhatTheWindowWouldShow) {
    AppOptions o = Options();
    o.Seconds = 0.5;
    o.ScreenshotFile = dir / "end.png";
    o.ScriptFile = dir / "shot.txt";
    // Two routes are covered: the script command writes early.png and the ScreenshotFile option
    // yields end.png.
    WriteText(o.ScriptFile, "screenshot " + (dir / "early.png") + "\n");
    App app(o, false);
    Start(app);
    EXPECT_EQ(app.Run(), 0);
    for (const char* name : {"early.png", "end.png"}) {
        std::string png = ReadText(dir / name);
        ASSERT_GT(png.size(), 8u) << name;
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    }
    // Screenshot() reports failure as a non-empty text instead of throwing; here the folder to
    // write into does not exist.
    EXPECT_NE(app.Screenshot(dir / "no/such/folder.png"), "");
}

class Thrower : public engine::Component {
protected:
    // The address in the message carries a token, so one throw tests both that the failure is
    // logged and that its secret is masked.
    void Update() override { throw std::runtime_error("boom at https://h/x?token=secret1"); }
};

TEST_F(AppTest, FailuresTheEngineCatchesAreLoggedMasked) {
    AppOptions o = Options();
    o.Frames = 1;
    App app(o, false);
    Start(app);
    engine::GameObject::Create("Thrower")->AddComponent<Thrower>();
    // Capture begins after Start(), so only output of the run is examined; the run must still end
    // with 0 although the component threw.
    testing::internal::CaptureStderr();
    EXPECT_EQ(app.Run(), 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("boom"), std::string::npos) << err;
    EXPECT_EQ(err.find("secret1"), std::string::npos) << err;
}

TEST_F(AppTest, FoldersSignInTokenAndNativeHostComeFromTheFlags) {
    AppOptions o = Options();
    o.SignInToken = "desk-token";
    App app(o, false);
    Start(app);
    const auto& engineOptions = app.Engine().options();
    EXPECT_EQ(engineOptions.dataDir, std::filesystem::absolute(dir / "data").string());
    EXPECT_EQ(engineOptions.cacheDir, engineOptions.dataDir + "/cache");
    auto* host =
        dynamic_cast<native::DesktopHost*>(&engine::Services::Get<native::NativeBridge>()->Host());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Options().signInToken, "desk-token");
    EXPECT_EQ(host->Options().dataDir, engineOptions.dataDir);
}

TEST_F(AppTest, AScriptDrivesTheAppAndItsOutcomeIsTheExitCode) {
    AppOptions o = Options();
    o.ScriptFile = dir / "ok.txt";
    // At 60 frames a second the 0.1 s wait takes about 6 frames, so the limit of 20 below leaves
    // room for the dump and the quit.
    WriteText(o.ScriptFile, "wait 0.1\ndump " + (dir / "ui.json") + "\nquit\n");
    {
        App app(o, false);
        Start(app);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(app.Script()->Finished());
        EXPECT_LT(app.FramesRun(), 20);  // quit ended the run
    }
    EXPECT_NE(ReadText(dir / "ui.json").find("\"Splash\""), std::string::npos);

    // A step that fails while running gives exit code 1, whereas an unknown command is rejected
    // earlier, by the constructor.
    WriteText(o.ScriptFile, "tap Nowhere\n");
    App failing(o, false);
    Start(failing);
    EXPECT_EQ(failing.Run(), 1);

    WriteText(o.ScriptFile, "jump\n");
    EXPECT_THROW(App(o, false), AppUsageError);
}

TEST_F(AppTest, TheConfigFileTakesThePlaceOfTheDefault) {
    AppOptions o = Options();
    o.ConfigFile = dir / "config.json";
    WriteText(o.ConfigFile, CONFIG);
    // Declared outside the block so that the path outlives the App, whose destruction must remove
    // the folder.
    std::filesystem::path overlay;
    {
        App app(o, false);
        auto text = app.Engine().resources().LoadText("Default");
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, CONFIG);
        overlay = app.Engine().options().resourcesDir;
        EXPECT_TRUE(std::filesystem::exists(overlay));
        // The rest of the package is still there.
        auto package = std::filesystem::path(RUVEVE_SOURCE_DIR) / "resources";
        for (const auto& entry : std::filesystem::directory_iterator(package)) {
            if (entry.path().stem() == "Default")
                continue;
            EXPECT_TRUE(std::filesystem::exists(overlay / entry.path().filename()))
                << entry.path().filename();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(overlay));
}

TEST_F(AppTest, AnUnusableConfigFileIsAUsageError) {
    // Each pair is a file text and a fragment its error must contain. The last four have a
    // non-empty servers array, so a later rule is what fails: port 70000, for instance, is above
    // 65535, the highest TCP port.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"not json", "is not a JSON object"},
        {"[1]", "is not a JSON object"},
        {"{}", "needs a non-empty \"servers\" array"},
        {R"({"servers":[]})", "needs a non-empty \"servers\" array"},
        {R"({"servers":[{"host":"h"}]})", "a text \"host\" and a number \"port\""},
        {R"({"servers":[{"host":"h","port":70000}]})", "port out of range"},
        {R"({"servers":[{"host":"h","port":1,"secure":"yes"}]})", "\"secure\""},
        {R"({"servers":[{"host":"h","port":1}],"client":3})", "\"client\""},
    };
    AppOptions o = Options();
    o.ConfigFile = dir / "config.json";
    for (const auto& [text, message] : cases) {
        WriteText(o.ConfigFile, text);
        // Caught by hand, since the message matters as well as the type; an exception of another
        // type escapes and fails the test.
        try {
            App app(o, false);
            ADD_FAILURE() << "accepted " << text;
        } catch (const AppUsageError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << "got '" << e.what() << "', want '" << message << "'";
        }
    }
    o.ConfigFile = dir / "missing.json";
    EXPECT_THROW(App(o, false), AppUsageError);
}

}  // namespace
}  // namespace apptest
