/*
 * Checks how messages from a native host travel to listeners on the main thread. A host sends an
 * object name, a method and a text; the bridge holds them until Deliver() or the next engine frame
 * and then calls the listener registered for that object. EchoHost stands at the sending end, and
 * the fixture's listeners append to one list, so its order shows the delivery order. The tests
 * also cover replacing the host and a second bridge.
 */
#include "native/NativeBridge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "engine/Engine.h"
#include "native/DesktopHost.h"
#include "tests/support/TempFolder.h"

namespace native {
namespace {

// A host that posts whatever the test asks for.
class EchoHost : public NativeHost {
public:
    // Turns the call round into a message: the class name becomes the target object and the first
    // argument its text. That argument must hold a string, since std::get throws for another type;
    // no arguments give an empty text.
    void CallStatic(const std::string& className, const std::string& method,
                    const NativeArgs& args) override {
        Send(className, method, args.empty() ? "" : std::get<std::string>(args[0]));
    }
    bool CallStaticBool(const std::string&, const std::string&, const NativeArgs&) override {
        return true;
    }
    std::int64_t CallStaticLong(const std::string&, const std::string&,
                                const NativeArgs&) override {
        return 7;
    }
    void Post(const std::string& object, const std::string& text) { Send(object, "M", text); }
};

class NativeBridgeTest : public ::testing::Test {
protected:
    // The engine registers the bridge as a service, so it has to exist before the lookup. Both
    // listeners write to the same list, which makes the order between objects visible.
    NativeBridgeTest() {
        engine::EngineOptions options;
        options.dataDir = _folder / "data";
        options.cacheDir = _folder / "cache";
        _engine = std::make_unique<engine::Engine>(options);
        bridge = engine::Services::Get<NativeBridge>();
        bridge->SetHost(host);
        bridge->Listen("A", [this](const std::string& method, const std::string& text) {
            received.push_back("A " + method + " " + text);
        });
        bridge->Listen("B", [this](const std::string&, const std::string& text) {
            received.push_back("B " + text);
        });
    }
    // Ends the engine while the list captured by the listeners still exists; the bridge pointer is
    // dead afterwards.
    ~NativeBridgeTest() override { _engine.reset(); }
    engine::Engine& Engine() { return *_engine; }

    std::shared_ptr<EchoHost> host = std::make_shared<EchoHost>();
    NativeBridge* bridge = nullptr;
    std::vector<std::string> received;

private:
    TempFolder _folder{"bridge"};
    std::unique_ptr<engine::Engine> _engine;
};

TEST_F(NativeBridgeTest, MessagesReachTheirObjectAtTheNextFrameInArrivalOrder) {
    host->CallStatic("A", "OnData", {std::string("1")});
    host->Post("B", "2");
    // No listener has this name, so the message disappears without holding up the one behind it.
    host->Post("Nobody", "dropped");
    host->Post("A", "3");
    EXPECT_TRUE(received.empty());
    Engine().Step(1.0f / 60);
    EXPECT_EQ(received, (std::vector<std::string>{"A OnData 1", "B 2", "A M 3"}));
    Engine().Step(1.0f / 60);
    EXPECT_EQ(received.size(), 3u);
}

TEST_F(NativeBridgeTest, AMessagePostedWhileDeliveringWaitsForTheNextDelivery) {
    // Listening again under "A" replaces the fixture's listener, which is why the list holds bare
    // texts here.
    bridge->Listen("A", [this](const std::string&, const std::string& text) {
        received.push_back(text);
        if (text == "first")
            host->Post("A", "second");
    });
    host->Post("A", "first");
    // One delivery handles what was waiting when it began. The message posted by the listener
    // stays for the second call, so a listener that answers itself cannot keep a delivery running
    // forever.
    EXPECT_EQ(bridge->Deliver(), 1);
    EXPECT_EQ(received, (std::vector<std::string>{"first"}));
    EXPECT_EQ(bridge->Deliver(), 1);
    EXPECT_EQ(received, (std::vector<std::string>{"first", "second"}));
}

TEST_F(NativeBridgeTest, UnlistenedAndReplacedHostsNoLongerDeliver) {
    bridge->Unlisten("B");
    host->Post("B", "lost");
    // The count covers messages that reached a listener; one without a listener adds nothing.
    EXPECT_EQ(bridge->Deliver(), 0);

    auto other = std::make_shared<EchoHost>();
    bridge->SetHost(other);
    // The old host is still alive and can post, but its messages no longer reach this bridge.
    host->Post("A", "from the old host");
    other->Post("A", "from the new host");
    bridge->Deliver();
    EXPECT_EQ(received, (std::vector<std::string>{"A M from the new host"}));
    EXPECT_EQ(&bridge->Host(), other.get());
}

TEST_F(NativeBridgeTest, MessagesPostedFromAnotherThreadAreDeliveredOnTheMainThread) {
    std::thread::id deliveredOn;
    bridge->Listen("A", [&](const std::string&, const std::string& text) {
        deliveredOn = std::this_thread::get_id();
        received.push_back(text);
    });
    std::thread poster([this] {
        for (int i = 0; i < 100; ++i)
            host->Post("A", std::to_string(i));
    });
    // Joining first means the 100 messages are queued before the frame, so a single step has to
    // deliver them in order.
    poster.join();
    Engine().Step(1.0f / 60);
    ASSERT_EQ(received.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(received[i], std::to_string(i));
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(NativeBridgeTest, WithoutAHostTheDesktopHostAnswers) {
    // The weak reference can be asked about the component after it has been destroyed, which a raw
    // pointer could not.
    engine::Weak<NativeBridge> second(
        engine::GameObject::Create("Other")->AddComponent<NativeBridge>());
    // A second bridge destroys itself; the registered one keeps serving.
    Engine().Step(1.0f / 60);
    EXPECT_FALSE(second.Alive());
    EXPECT_EQ(engine::Services::Find<NativeBridge>(), bridge);
    bridge->SetHost(nullptr);
    EXPECT_NE(dynamic_cast<DesktopHost*>(&bridge->Host()), nullptr);
}

}  // namespace
}  // namespace native
