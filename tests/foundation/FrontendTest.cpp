/*
 * Checks how Frontend chooses what carries out its calls: a port set with SetPort comes first, one
 * set with SetFallback serves while no port is set, and with neither the call is dropped. The
 * tests install recording ports on a freshly started engine and read back what those ports stored.
 */
#include "foundation/Frontend.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Services.h"
#include "tests/account/AccountFixture.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

using accounttest::RecordingFrontend;

class FrontendTest : public foundationtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        frontend = engine::Services::Get<Frontend>();
    }
    // Puts a recording port into the slot that set fills and returns it.
    template <class Set>
    RecordingFrontend* Install(Set set) {
        auto port = std::make_unique<RecordingFrontend>();
        // The raw pointer is taken before the move, which leaves port empty and hands ownership to
        // the setter.
        RecordingFrontend* raw = port.get();
        (frontend->*set)(std::move(port));
        return raw;
    }

    Frontend* frontend = nullptr;
};

TEST_F(FrontendTest, WithoutAPortEveryCallIsDropped) {
    bool called = false;
    frontend->PopupError("e", [&] { called = true; });
    frontend->PopupDialog("t", "c", "A|B", [&](int) { called = true; });
    frontend->PopupCustom("Prefabs/X", Json(), [&](Json) { called = true; });
    frontend->NoticeInfo("i", [&] { called = true; });
    frontend->Screen("Main", Json());
    frontend->Connect();
    EXPECT_EQ(frontend->CurrentScene(), "");
    EXPECT_EQ(frontend->CurrentScreen(), "");
    // A dropped call drops its callback too, so no default answer comes back.
    EXPECT_FALSE(called);
}

TEST_F(FrontendTest, ATestPortStandsInFrontOfTheFallbackWhileItIsSet) {
    RecordingFrontend* fallback = Install(&Frontend::SetFallback);
    frontend->Connect();
    EXPECT_EQ(fallback->connects, 1);

    RecordingFrontend* test = Install(&Frontend::SetPort);
    test->scene = "Game";
    frontend->Connect();
    frontend->PlaySound("click");
    EXPECT_EQ(frontend->CurrentScene(), "Game");
    EXPECT_EQ(test->connects, 1);
    EXPECT_EQ(test->sounds, std::vector<std::string>{"click"});
    EXPECT_EQ(fallback->connects, 1);
    EXPECT_TRUE(fallback->sounds.empty());

    // With the test port cleared, the fallback serves again and receives the error.
    frontend->SetPort(nullptr);
    frontend->PopupError("lost", {});
    ASSERT_EQ(fallback->Of("error").size(), 1u);
    EXPECT_EQ(fallback->Of("error")[0].content, "lost");
}

}  // namespace
