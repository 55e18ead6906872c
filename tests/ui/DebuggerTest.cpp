/*
 * Drives the debug overlay service through a real engine and reads what its labels show. The
 * fixture first registers the overlay's template and puts the connector on manual timers; only
 * then does Make fetch the service, because the service looks for its template when it is created.
 * Tests step frames of a chosen length, so the frame rate follows from the numbers passed to Step,
 * while ping times follow from advancing the manual timers. A loopback line server plays the other
 * end of the user connection.
 */
#include "ui/Debugger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Label.h"
#include "net/Connector.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/LineServer.h"
#include "ui/DataBindContext.h"

namespace {

using namespace std::chrono_literals;

// Records every value stored under "fps", equal texts included.
class FpsProbe : public engine::Component, public IBindable {
public:
    void SetKey(std::string) override {}
    std::string Key() const override { return Debugger::FPS; }
    // The key check lets a bind run before any frame rate has been stored; such a bind leaves no
    // sample.
    void Bind(const DataContext& context) override {
        if (context.ContainsKey(Debugger::FPS))
            samples.push_back(context.Get(Debugger::FPS).AsText());
    }
    std::vector<std::string> samples;
};

class DebuggerTest : public accounttest::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        Boot();
    }
    // The overlay's template and a connector on manual timers, on the current engine.
    void Boot() {
        RegisterDebuggerTemplate(eng().resources());
        connector = engine::Services::Get<Connector>();
        timers = std::make_shared<engine::ManualTimers>();
        connector->SetTimers(timers);
    }
    void TearDown() override {
        // The fixture holds plain pointers to services it does not own, so this one is dropped
        // before the base fixture takes its state down.
        connector = nullptr;
        AccountTest::TearDown();
    }
    Debugger* Make() {
        debugger = engine::Services::Get<Debugger>();
        return debugger;
    }
    // What the overlay's value label of a bind key shows.
    std::string Shown(const std::string& key) const {
        engine::GameObject* overlay = debugger->Overlay();
        // The argument true takes in inactive objects, since labels are also read while the
        // overlay is hidden.
        for (auto* label : overlay->GetComponentsInChildren<engine::Label>(true))
            if (label->gameObject()->name() == key)
                return label->text();
        // A missing label is recorded as a failure but does not end the test, and the caller still
        // gets a text to compare.
        ADD_FAILURE() << "no label " << key;
        return {};
    }
    // Connects "user" to the server and waits until the link is up on both ends.
    Connection* Connected(LineServer& server) {
        Connection* user = connector->Use(Connector::USER);
        bool up = false;
        user->Connect(
            server.Host(), server.Port(), [&] { up = true; }, {}, false);
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function
        // returning a pointer cannot do.
        EXPECT_TRUE(StepUntil([&] { return up; }));
        EXPECT_TRUE(server.WaitForSessions(1));
        return user;
    }

    Connector* connector = nullptr;
    Debugger* debugger = nullptr;
    std::shared_ptr<engine::ManualTimers> timers;
};

TEST_F(DebuggerTest, StartsHiddenWithEveryValueUnknownAndOutlivesScenes) {
    Make();
    engine::GameObject* overlay = debugger->Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->name(), "Debugger");
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(debugger->IsEnabled());
    for (const char* key : {"user-ping", "game-ping", "fps"})
        EXPECT_EQ(Shown(key), "n/a") << key;

    // Loading a different scene shows that the service and its overlay are not tied to the scene
    // they were made in: both pointers must be the same afterwards.
    eng().scenes().Register("Other", [](engine::Scene&) { engine::GameObject::Create("Root"); });
    eng().scenes().LoadSceneAsync("Other");
    Step(3, 1.0f / 60);
    ASSERT_EQ(eng().scenes().ActiveSceneName(), "Other");
    EXPECT_EQ(engine::Services::Find<Debugger>(), debugger);
    EXPECT_EQ(debugger->Overlay(), overlay);
}

TEST_F(DebuggerTest, HiddenOverlayIsNotRefreshedAndKeepsItsValues) {
    Make();
    debugger->SwitchVisible(true);
    EXPECT_TRUE(debugger->Overlay()->activeSelf());
    // 60 frames of 1/60 s make one second, enough for two half-second samples, so the label has
    // left "n/a".
    Step(60, 1.0f / 60);
    std::string fps = Shown("fps");
    EXPECT_NE(fps, "n/a");

    debugger->SwitchVisible(false);
    EXPECT_FALSE(debugger->Overlay()->activeSelf());
    // Six seconds at 20 frames a second. Had sampling gone on, the label would have moved from
    // about 60 to about 20.
    Step(120, 1.0f / 20);  // another frame rate: nothing is sampled meanwhile
    EXPECT_EQ(Shown("fps"), fps);
}

TEST_F(DebuggerTest, FrameRateIsSampledTwiceASecond) {
    struct Case {
        float fps;
        int low, high;
    };
    for (const Case c : {Case{60, 58, 64}, Case{30, 28, 34}, Case{10, 8, 14}}) {
        RestartEngine();
        Boot();
        Make();
        debugger->SwitchVisible(true);
        auto* probe = debugger->Overlay()->AddComponent<FpsProbe>();
        // Binding again after the probe was added brings it in among the receivers of the
        // context's values.
        debugger->Overlay()->GetComponent<DataBindContext>()->BindAll();
        // Past the first sample, which counts the frames since start-up.
        Step(static_cast<int>(c.fps), 1.0f / c.fps);
        probe->samples.clear();
        // Five seconds of frames hold ten half-second periods. Nine samples are accepted too,
        // because rounding in the summed frame times can push the last period's end past the last
        // frame.
        Step(static_cast<int>(c.fps * 5), 1.0f / c.fps);

        EXPECT_GE(probe->samples.size(), 9u) << c.fps;
        EXPECT_LE(probe->samples.size(), 10u) << c.fps;
        for (const auto& sample : probe->samples) {
            // A band and not an exact value: one frame more in half a second changes the rate by
            // 2. At 10 frames a second, 6 frames instead of 5 give 12, which is inside 8 to 14.
            EXPECT_GE(std::stoi(sample), c.low) << c.fps;
            EXPECT_LE(std::stoi(sample), c.high) << c.fps;
        }
        ASSERT_FALSE(probe->samples.empty());
        EXPECT_EQ(Shown("fps"), probe->samples.back());
    }
}

TEST_F(DebuggerTest, PingsShowTheRoundTripOfConnectedLinksOnly) {
    LineServer server;
    server.Silence("");  // the test answers the ping itself, after a measured pause
    Make();
    debugger->SwitchVisible(true);
    Step(1, 1.0f / 60);
    EXPECT_EQ(Shown("user-ping"), "n/a") << "not connected yet";
    EXPECT_FALSE(connector->HasConnection(Connector::GAME));

    Connection* user = Connected(server);
    for (int i = 0; i < 5; ++i)
        timers->Advance(500ms);  // idle past half the ping time-out: a ping goes out
    auto ping = server.WaitForRequest("");
    ASSERT_TRUE(ping);
    // The manual clock moves only between the arrival of the ping and the answer, so the round
    // trip is exactly 37 ms however long the real socket takes. Advancing before the ping had
    // arrived or after the reply would measure something else.
    timers->Advance(37ms);
    server.SendRaw(LineServer::ReplyLine(*ping, {}) + "\n");
    ASSERT_TRUE(StepUntil([&] { return user->Ping() == 37; }));
    // The connection already knows its ping; the overlay needs a frame of its own to copy it into
    // the label.
    Step(1, 1.0f / 60);
    EXPECT_EQ(Shown("user-ping"), "37");
    EXPECT_EQ(Shown("game-ping"), "n/a") << "no table entered yet";

    user->Disconnect({});
    ASSERT_TRUE(StepUntil([&] { return !user->IsConnected(); }));
    Step(1, 1.0f / 60);
    // A closed link goes back to unknown and does not keep showing the last 37.
    EXPECT_EQ(Shown("user-ping"), "n/a");
}

TEST_F(DebuggerTest, GamePingIsUnknownWhileTheGameConnectionIsNotConnected) {
    Make();
    debugger->SwitchVisible(true);
    // Here the connection object exists, unlike in the test above, where nothing had asked for it.
    // Existence alone must not produce a number.
    connector->Use(Connector::GAME);  // made, never connected
    Step(1, 1.0f / 60);
    EXPECT_EQ(Shown("game-ping"), "n/a");
}

TEST_F(DebuggerTest, WithoutItsTemplateTheServiceRunsWithNothingToShow) {
    // Has to come before Make, since a service created earlier would already have built its
    // overlay.
    eng().resources().UnregisterTemplate("Prefabs/Debugger");
    Make();
    EXPECT_EQ(debugger->Overlay(), nullptr);
    ASSERT_EQ(analytics->Of("error").size(), 1u);
    EXPECT_EQ(analytics->Of("error")[0].name, "Debugger template missing");
    debugger->SwitchVisible(true);
    // 40 frames are about 0.67 s, longer than a sampling period, so the refresh comes due at least
    // once with no overlay to write to.
    Step(40, 1.0f / 60);
    EXPECT_TRUE(debugger->IsEnabled());
}

}  // namespace
