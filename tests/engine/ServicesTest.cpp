/*
 * Checks how services are created on first lookup, found again, refused as duplicates and
 * destroyed with their scene or engine. Small service types write their hook calls into the
 * running test's log through a global pointer, and the tests compare that log with an expected
 * order. Take() hands over the entries and empties the log, so a comparison covers what happened
 * since the previous Take(). Destroy() and scene loads are only requests; their effects are
 * checked after Step() has run a frame.
 */
#include "engine/Services.h"

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Scene.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Log;

namespace {

Log* g_log = nullptr;  // test-only: lets the service types below report to the running test

class Counter : public Service<Counter> {
public:
    void OnServiceCreate() override {
        g_log->push_back("Counter:create");
        // Keeps the service alive across scene changes. SceneLocal leaves this call out and so
        // dies when another scene is loaded.
        DontDestroyOnLoad(gameObject());
    }
    void OnServiceDestroy() override { g_log->push_back("Counter:destroy"); }
    // Starts at 0, so a test can tell a new instance from one it changed earlier.
    int value = 0;
};

class SceneLocal : public Service<SceneLocal> {
public:
    void OnServiceCreate() override { g_log->push_back("SceneLocal:create"); }
    void OnServiceDestroy() override { g_log->push_back("SceneLocal:destroy"); }
};

// Its creation hook looks itself and another service up.
class Reentrant : public Service<Reentrant> {
public:
    // Both lookups run before the outer Get<Reentrant>() has returned. The first can only yield
    // this object if it is registered ahead of its hook; otherwise the hook would start another
    // creation.
    void OnServiceCreate() override {
        self = Services::Get<Reentrant>();
        counter = Services::Get<Counter>();
    }
    Reentrant* self = nullptr;
    Counter* counter = nullptr;
};

class ServicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The hooks of Counter and SceneLocal use g_log without a null check, so it has to be set
        // before a test looks either of them up.
        g_log = &log;
    }
    void TearDown() override {
        // Services that are still alive may log while the base class tears down, so the pointer is
        // cleared only afterwards.
        EngineTest::TearDown();
        g_log = nullptr;
    }
};

TEST_F(ServicesTest, FirstLookupCreatesLaterLookupsReturnIt) {
    // Find never creates, which is why it can be asked before the first Get.
    EXPECT_EQ(Services::Find<Counter>(), nullptr);
    Counter* c = Services::Get<Counter>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Services::Get<Counter>(), c);
    EXPECT_EQ(Services::Find<Counter>(), c);
    // The object is named after the qualified type in brackets, so moving Counter to another
    // namespace changes this text.
    EXPECT_EQ(c->gameObject()->name(), "[(anonymous namespace)::Counter]");
    EXPECT_EQ(Take(), (Log{"Counter:create"}));
}

TEST_F(ServicesTest, ReentrantLookupDuringCreationReturnsTheInstanceBeingBuilt) {
    Reentrant* r = Services::Get<Reentrant>();
    EXPECT_EQ(r->self, r);
    EXPECT_EQ(r->counter, Services::Find<Counter>());
    EXPECT_EQ(FindObjectsOfType<Reentrant>().size(), 1u);
}

TEST_F(ServicesTest, SecondInstanceDestroysItselfWithoutHooks) {
    Counter* first = Services::Get<Counter>();
    // Drops the creation entry of the first instance, so the empty log at the end speaks for the
    // copy alone.
    Take();
    GameObject* other = GameObject::Create("other");
    Counter* second = other->AddComponent<Counter>();
    // After Step() the raw pointers to the copy dangle; the weak handle can still be asked.
    Weak<GameObject> weakOther(other);
    // The copy is switched off as soon as it is added, while its object lives on until the frame
    // ends.
    EXPECT_FALSE(second->enabled());
    EXPECT_EQ(Services::Get<Counter>(), first);
    Step();
    EXPECT_FALSE(weakOther.Alive());
    EXPECT_EQ(Services::Get<Counter>(), first);
    EXPECT_TRUE(Take().empty());  // neither creation nor destruction hook of the copy ran
}

TEST_F(ServicesTest, DestructionRunsHookAndUnregisters) {
    Counter* c = Services::Get<Counter>();
    c->value = 5;
    Destroy(c->gameObject());
    EXPECT_EQ(Services::Find<Counter>(), c);  // until the end of the frame
    Step();
    EXPECT_EQ(Services::Find<Counter>(), nullptr);
    Counter* again = Services::Get<Counter>();
    // The 5 belonged to the destroyed object; 0 shows that a new one was built.
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(Take(), (Log{"Counter:create", "Counter:destroy", "Counter:create"}));
}

TEST_F(ServicesTest, ServicesSurviveOrDieWithTheirScene) {
    eng().scenes().Register("One", [](Scene&) {});
    eng().scenes().Register("Two", [](Scene&) {});
    eng().scenes().LoadSceneAsync("One");
    // The load takes effect inside this frame. The services are looked up after it so that
    // SceneLocal is placed in "One" and goes away with it.
    Step();
    Counter* kept = Services::Get<Counter>();
    SceneLocal* local = Services::Get<SceneLocal>();
    Weak<SceneLocal> weakLocal = local->WeakThis<SceneLocal>();
    Take();
    eng().scenes().LoadSceneAsync("Two");
    Step();
    EXPECT_EQ(Services::Find<Counter>(), kept);
    EXPECT_FALSE(weakLocal.Alive());
    EXPECT_EQ(Services::Find<SceneLocal>(), nullptr);
    SceneLocal* fresh = Services::Get<SceneLocal>();
    EXPECT_EQ(fresh->gameObject()->scene()->name(), "Two");
    EXPECT_EQ(Take(), (Log{"SceneLocal:destroy", "SceneLocal:create"}));
    // Engine teardown destroys the rest through the same hooks.
    engine_.reset();
    auto rest = Take();
    // Sorted because the order in which the two services die at teardown is not part of the check.
    std::sort(rest.begin(), rest.end());
    EXPECT_EQ(rest, (Log{"Counter:destroy", "SceneLocal:destroy"}));
}

TEST_F(ServicesTest, RegistryIsPerEngine) {
    Services::Get<Counter>();
    RestartEngine();
    // The new engine starts with an empty registry, and the zero count below also shows that Find
    // leaves no entry behind.
    EXPECT_EQ(Services::Find<Counter>(), nullptr);
    EXPECT_EQ(eng().registry().Count(), 0u);
}

}  // namespace

namespace {

TEST_F(ServicesTest, LookupInsideASceneBuilderRegistersAtOnce) {
    Counter* first = nullptr;
    Counter* second = nullptr;
    SceneLocal* local = nullptr;
    // The builder runs during Step(), while the captured locals are still in scope.
    eng().scenes().Register("Splash", [&](Scene&) {
        first = Services::Get<Counter>();
        // If registration waited for the scene to be finished, this lookup would miss the first
        // Counter and build a second one.
        second = Services::Get<Counter>();
        local = Services::Get<SceneLocal>();
    });
    eng().scenes().LoadSceneAsync("Splash");
    Step();
    EXPECT_EQ(first, second);
    EXPECT_EQ(FindObjectsOfType<Counter>().size(), 1u);
    EXPECT_EQ(local->gameObject()->scene()->name(), "Splash");
    EXPECT_EQ(Take(), (Log{"Counter:create", "SceneLocal:create"}));
}

}  // namespace

namespace {

// Each of the two types names the other, so one has to be declared ahead.
class Pong;
class Ping : public Service<Ping> {
public:
    void OnServiceCreate() override { pong = Services::Get<Pong>(); }
    Pong* pong = nullptr;
};
class Pong : public Service<Pong> {
public:
    void OnServiceCreate() override { ping = Services::Get<Ping>(); }
    Ping* ping = nullptr;
};

TEST_F(ServicesTest, MutuallyDependentServicesMeetHalfBuilt) {
    // Ping's hook asks for Pong, whose hook asks for Ping and gets the one already registered. The
    // chain ends there, with one object of each type.
    Ping* ping = Services::Get<Ping>();
    ASSERT_NE(ping->pong, nullptr);
    EXPECT_EQ(ping->pong->ping, ping);  // Pong saw the Ping still inside its creation hook
    EXPECT_EQ(FindObjectsOfType<Ping>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Pong>().size(), 1u);
}

}  // namespace
