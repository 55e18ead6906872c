/*
 * Runs short text scripts against a small test scene and checks what they leave behind: clicks,
 * key presses, log lines, files and error texts. Drive parses a text and hands the commands to a
 * new driver; from then on the script moves only as the engine steps, so a test steps frames first
 * and reads the driver's state and the scene's counters afterwards. The tests of the
 * ScriptDriverParse group need no engine and look only at parsed commands or at the exception for
 * a bad line.
 */
#include "app/ScriptDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Json.h"
#include "tests/app/AppFixture.h"

namespace apptest {
namespace {

class ScriptDriverTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = BuildTestScene();
    }
    // Parse throws on a bad line before a driver exists. The log callback holds the fixture's this
    // pointer, so the driver must not outlive the test; a local unique_ptr in the test body sees
    // to that.
    std::unique_ptr<ScriptDriver> Drive(const std::string& text) {
        return std::make_unique<ScriptDriver>(ScriptDriver::Parse(text),
                                              [this](const std::string& l) { log.push_back(l); });
    }
    // Steps frames of dt until the driver finished or failed, at most `limit` frames; returns
    // the frames stepped.
    int StepUntilDone(ScriptDriver& driver, float dt = 0.1f, int limit = 1000) {
        // A result equal to limit may mean that the script is still running, so callers check
        // Finished or Failed as well. The defaults allow 1000 steps of 0.1 s, that is 100 s of
        // engine time.
        int frames = 0;
        while (!driver.Finished() && !driver.Failed() && frames < limit) {
            engine->Step(dt);
            ++frames;
        }
        return frames;
    }

    TestScene scene;
    std::vector<std::string> log;
};

TEST_F(ScriptDriverTest, RunsEveryCommandInOrderOnePerFrame) {
    std::string dump = dir / "ui.json";
    auto driver = Drive(
        "# a comment\n\ntap Press me\ntap Canvas/Button\ntap Button\nback\n"
        "type hello  world\ndump " +
        dump + "\nquit\n");
    std::vector<std::size_t> done;
    for (int i = 0; i < 8; ++i) {
        engine->Step(0.1f);
        done.push_back(driver->Done());
    }
    // Seven commands are counted; the comment and the blank line are not. The first one is done in
    // the first frame, and the eighth frame finds nothing left, so the count stays at 7.
    EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 7}));
    EXPECT_TRUE(driver->Finished());
    EXPECT_FALSE(driver->Failed()) << driver->Error();
    EXPECT_EQ(scene.counter->clicks, 3);  // by label text, by path, by name
    EXPECT_EQ(scene.keys->backs, 1);
    EXPECT_EQ(scene.keys->typed, "hello  world");
    EXPECT_TRUE(engine->QuitRequested());
    Json tree = Json::Parse(ReadText(dump));
    EXPECT_NE(tree.ToString().find("\"text\":\"Press me\""), std::string::npos);
}

TEST_F(ScriptDriverTest, LabelsMatchByTheTextAReaderSees) {
    scene.button->Find("Label")->GetComponent<engine::Label>()->SetText("<b>Sign in</b>");
    auto driver = Drive("tap Sign in\n");
    StepUntilDone(*driver);
    EXPECT_TRUE(driver->Finished());
    EXPECT_EQ(scene.counter->clicks, 1);
}

TEST_F(ScriptDriverTest, WaitFollowsTheEngineClock) {
    auto driver = Drive("wait 0.5\ntap Button\n");
    // The wait starts in frame 1 and is over five 0.1 s frames later; the tap takes frame 7.
    for (int i = 0; i < 5; ++i)
        engine->Step(0.1f);
    EXPECT_EQ(driver->Done(), 0u);
    engine->Step(0.1f);
    EXPECT_EQ(driver->Done(), 1u);
    EXPECT_EQ(scene.counter->clicks, 0);
    engine->Step(0.1f);
    EXPECT_EQ(scene.counter->clicks, 1);
    EXPECT_TRUE(driver->Finished());
}

TEST_F(ScriptDriverTest, TapWaitsForAnObjectThatShowsUpLater) {
    auto driver = Drive("tap Late\n");
    for (int i = 0; i < 10; ++i)
        engine->Step(0.1f);
    // After one second without its target the tap is still pending: a missing name is retried, not
    // reported at once.
    EXPECT_FALSE(driver->Finished());
    EXPECT_FALSE(driver->Failed());
    engine::GameObject* late = engine::CreateUIObject("Late", scene.canvas);
    late->AddComponent<engine::Image>();
    auto* counter = late->AddComponent<ClickCounter>();
    StepUntilDone(*driver);
    EXPECT_TRUE(driver->Finished());
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(ScriptDriverTest, TapGivesUpAfterItsTimeoutAndEndsTheScript) {
    struct Case {
        std::string name;
        std::string message;
    };
    for (const Case& c : {Case{"Nothing", "script line 1: nothing named 'Nothing'"},
                          Case{"Hidden", "script line 1: 'Hidden' is not active"}}) {
        auto driver = Drive("tap " + c.name + "\ntap Button\n");
        // Steps of 0.5 s make frames * 0.5 the engine time spent; the upper bound leaves two such
        // frames of slack.
        int frames = StepUntilDone(*driver, 0.5f);
        EXPECT_TRUE(driver->Failed());
        EXPECT_EQ(driver->Error(), c.message);
        // Not before the timeout, and not long after it.
        EXPECT_GE(frames * 0.5, ScriptDriver::TAP_TIMEOUT);
        EXPECT_LE(frames * 0.5, ScriptDriver::TAP_TIMEOUT + 1.0);
        EXPECT_EQ(scene.counter->clicks, 0);  // the rest of the script does not run
        // StepUntilDone stops at the failure, so the engine has to run on to show that the second
        // line's tap does not come later.
        engine->Run(5);
        EXPECT_EQ(scene.counter->clicks, 0);
    }
}

// A table that never opens (a refused entry, a lost connection) ends the script instead of
// leaving it waiting for turns that never come.
TEST_F(ScriptDriverTest, PlayWithoutATableGivesUpAfterTheTapTimeout) {
    auto driver = Drive("play\ntap Button\n");
    int frames = StepUntilDone(*driver, 0.5f);
    EXPECT_TRUE(driver->Failed());
    EXPECT_EQ(driver->Error(), "script line 1: no table to play at");
    EXPECT_GE(frames * 0.5, ScriptDriver::TAP_TIMEOUT);
    EXPECT_LE(frames * 0.5, ScriptDriver::TAP_TIMEOUT + 1.0);
    EXPECT_EQ(scene.counter->clicks, 0);
}

TEST_F(ScriptDriverTest, ATapGoesWhereAFingerWouldGo) {
    // A cover drawn over the button takes the tap, and the log says so.
    engine::GameObject* cover = engine::CreateUIObject("Cover", scene.canvas);
    cover->TransformAs<engine::RectTransform>()->StretchToParent();
    cover->AddComponent<engine::Image>();
    auto driver = Drive("tap Button\n");
    StepUntilDone(*driver);
    // A covered tap still counts as done: the script finishes although the button got no click.
    EXPECT_TRUE(driver->Finished());
    EXPECT_EQ(scene.counter->clicks, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "tap Canvas/Button (covered by Canvas/Cover)");
}

TEST_F(ScriptDriverTest, ScreenshotWithoutARendererIsReportedAndTheScriptGoesOn) {
    auto driver = Drive("screenshot shot.png\ntap Button\n");
    StepUntilDone(*driver);
    EXPECT_TRUE(driver->Finished());
    EXPECT_EQ(scene.counter->clicks, 1);
    EXPECT_NE(log.front().find("not available yet"), std::string::npos);

    std::string written;
    auto second = Drive("screenshot a.png\n");
    // The function returns an error text: an empty string means success, and other text ends the
    // script with that message, as 'disk full' does below.
    second->SetScreenshot([&](const std::string& path) {
        written = path;
        return std::string();
    });
    StepUntilDone(*second);
    EXPECT_EQ(written, "a.png");

    auto failing = Drive("screenshot b.png\n");
    failing->SetScreenshot([](const std::string&) { return std::string("disk full"); });
    StepUntilDone(*failing);
    EXPECT_EQ(failing->Error(), "script line 1: disk full");
}

TEST_F(ScriptDriverTest, ADumpThatCannotBeWrittenEndsTheScript) {
    // The folders do not exist and the dump does not create them, so it fails and the quit after
    // it is never reached.
    auto driver = Drive("dump " + (dir / "no/such/folder/ui.json") + "\nquit\n");
    StepUntilDone(*driver);
    EXPECT_TRUE(driver->Failed());
    EXPECT_NE(driver->Error().find("script line 1: cannot write"), std::string::npos);
    EXPECT_FALSE(engine->QuitRequested());
}

TEST(ScriptDriverParse, BadLinesNameTheirLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"wait", "script line 1: wait needs a number of seconds"},
        {"wait -1", "wait needs a number of seconds, not '-1'"},
        {"wait 2s", "wait needs a number of seconds, not '2s'"},
        {"\n\ntap", "script line 3: tap needs a name"},
        {"dump", "dump needs a file"},
        {"screenshot  ", "screenshot needs a file"},
        {"type", "type needs a text"},
        {"back now", "back takes nothing after it"},
        {"quit 1", "quit takes nothing after it"},
        {"play on", "play takes a number of moves from 1 to 1000, not 'on'"},
        {"play 0", "not '0'"},
        {"play -2", "not '-2'"},
        {"play 2.5", "not '2.5'"},
        {"play 3 4", "not '3 4'"},
        {"play 1001", "not '1001'"},
        {"play 99999999999", "not '99999999999'"},
        {"play 0x3", "not '0x3'"},
        {"wait 1\nfly away", "script line 2: unknown command 'fly'"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ScriptDriver::Parse(text);
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos)
                << "got '" << e.what() << "', want '" << message << "'";
        }
    }
}

TEST(ScriptDriverParse, ArgumentsKeepTheirInnerBlanks) {
    auto commands =
        ScriptDriver::Parse("tap  Sign in with Google \r\ntype  two  words\r\nwait 0\n");
    ASSERT_EQ(commands.size(), 3u);
    // tap drops the blanks on both sides of its name, while type gives up just the one blank after
    // the command word and keeps the second. The carriage returns vanish from both.
    EXPECT_EQ(commands[0].Argument, "Sign in with Google");
    EXPECT_EQ(commands[1].Argument, " two  words");
    EXPECT_EQ(commands[2].Seconds, 0);
    EXPECT_EQ(commands[2].Line, 3);
    EXPECT_THROW(ScriptDriver::Load("/no/such/script"), std::invalid_argument);
}

TEST(ScriptDriverParse, PlayTakesAnOptionalCountOfMoves) {
    // play without a count is stored as 0 moves. This cannot be mixed up with a written count,
    // because Parse refuses 'play 0'.
    const std::vector<std::pair<std::string, int>> cases = {
        {"play", 0}, {"play 3", 3}, {"play  1 ", 1}, {"play 1000", 1000}, {"play\t7", 7}};
    for (const auto& [text, moves] : cases) {
        auto commands = ScriptDriver::Parse(text);
        ASSERT_EQ(commands.size(), 1u) << text;
        EXPECT_EQ(commands[0].Type, ScriptDriver::Command::Kind::Play) << text;
        EXPECT_EQ(commands[0].Moves, moves) << text;
    }
}

}  // namespace
}  // namespace apptest
