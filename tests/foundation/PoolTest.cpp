/*
 * Tests the object pool from creating instances through recycling to clearing. Get hands out a
 * recycled instance if there is one and otherwise makes one from a registered template, reporting
 * which through its flag. Count follows the instances currently handed out, so it rises with Get
 * and falls with Recycle. Destruction in the engine is deferred, so tests step the engine before
 * checking that an object is gone, and they watch it through weak handles.
 */
#include "foundation/Pool.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

// A template's own pooled-object component.
class Banner : public PoolObject {
public:
    // Counts wake-ups, so a test can tell that the pooled component came from the template and was
    // woken once.
    void Awake() override { ++awakened; }
    int awakened = 0;
};
// Differs from Banner only in type, for asking a pool for a component that the template does not
// carry.
class OtherBanner : public PoolObject {};

class PoolTest : public foundationtest::EngineTest {
protected:
    void SetUp() override {
        // The base class has to set up first, because the templates are registered with its
        // engine.
        EngineTest::SetUp();
        auto& res = eng().resources();
        res.RegisterTemplate("Prefabs/Plain", [](engine::GameObject& root) {
            // A scale other than one makes a lost or reset template scale visible in the tests.
            root.transform().localScale = {2, 2, 1};
            engine::GameObject::Create("child", &root);
        });
        res.RegisterTemplate("Prefabs/Banner",
                             [](engine::GameObject& root) { root.AddComponent<Banner>(); });
        container = engine::GameObject::Create("container");
    }
    engine::GameObject* container = nullptr;
};

TEST_F(PoolTest, NewInstancesComeInactiveUnderTheContainerWithTheTemplateScale) {
    Pool* pool = Pool::Create("Prefabs/Plain", false, container);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->gameObject()->name(), "Pool-Prefabs/Plain");

    // The flag starts with the opposite of the expected answer here, so the check fails if Get
    // leaves it untouched.
    bool isNew = false;
    IPoolObject* item = pool->Get(isNew);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(pool->Count(), 1);
    EXPECT_EQ(item->Pool(), pool);
    EXPECT_NE(dynamic_cast<PoolObject*>(item), nullptr);  // added: the template has none
    EXPECT_FALSE(item->SceneObject()->activeSelf());
    EXPECT_EQ(item->SceneObject()->parent(), container);
    EXPECT_EQ(item->Transform()->localScale, (engine::Vector3{2, 2, 1}));

    IPoolObject* second = pool->Get(isNew);
    EXPECT_TRUE(isNew);
    EXPECT_NE(second, item);
    EXPECT_EQ(pool->Count(), 2);
}

TEST_F(PoolTest, RecycledInstancesAreReusedLastInFirstOut) {
    Pool* pool = Pool::Create("Prefabs/Plain", false, container);
    // This form of Get leaves out the flag for callers that do not care whether the instance is
    // new.
    IPoolObject* a = pool->Get();
    IPoolObject* b = pool->Get();
    // Activating and moving the instance first gives Recycle something to undo: it has to switch
    // it off and put it back under the container.
    a->SceneObject()->SetActive(true);
    a->SceneObject()->SetParent(nullptr, true);  // the caller moved it elsewhere

    a->Recycle();
    EXPECT_FALSE(a->SceneObject()->activeSelf());
    EXPECT_EQ(a->SceneObject()->parent(), container);
    b->Recycle();
    EXPECT_EQ(pool->Count(), 0);

    bool isNew = true;
    // b was recycled last, so it is handed out first.
    EXPECT_EQ(pool->Get(isNew), b);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(pool->Get(isNew), a);
    EXPECT_FALSE(isNew);
    EXPECT_EQ(pool->Count(), 2);
}

TEST_F(PoolTest, RecyclingTwiceStacksOnce) {
    Pool* pool = Pool::Create("Prefabs/Plain", false, container);
    IPoolObject* a = pool->Get();
    a->Recycle();
    // The repeat must neither take Count below zero nor stack the instance again, which would
    // later give two callers the same object.
    a->Recycle();
    EXPECT_EQ(pool->Count(), 0);
    bool isNew = false;
    EXPECT_EQ(pool->Get(isNew), a);
    EXPECT_FALSE(isNew);
    EXPECT_NE(pool->Get(isNew), a);  // stacked only once
    EXPECT_TRUE(isNew);
}

TEST_F(PoolTest, AnInstanceOfAnotherPoolIsLeftAlone) {
    Pool* mine = Pool::Create("Prefabs/Plain", false, container);
    // Without a container the instances are placed under the pool's own object.
    Pool* other = Pool::Create("Prefabs/Plain", false);
    IPoolObject* foreign = other->Get();
    foreign->SceneObject()->SetActive(true);
    // The instance must stay active, keep its parent and leave both counts as they were, because
    // it belongs to the other pool.
    mine->Recycle(foreign, true);
    EXPECT_TRUE(foreign->SceneObject()->activeSelf());
    EXPECT_EQ(foreign->SceneObject()->parent(), other->gameObject());  // its pool's own object
    EXPECT_EQ(mine->Count(), 0);
    EXPECT_EQ(other->Count(), 1);
    // A null instance is accepted and ignored.
    mine->Recycle(nullptr, true);
}

TEST_F(PoolTest, TemplatesThatCannotBeUsedGiveNothing) {
    // An empty path is refused at once, while an unknown one still gives a pool and shows up only
    // when Get returns null.
    EXPECT_EQ(Pool::Create("", false), nullptr);

    Pool* missing = Pool::Create("Prefabs/Missing", false, container);
    // Asks twice because the failure has to repeat. The flag turns true even without an instance,
    // so callers must test the pointer.
    for (int i = 0; i < 2; ++i) {
        bool isNew = false;
        EXPECT_EQ(missing->Get(isNew), nullptr);
        EXPECT_TRUE(isNew);
    }
    EXPECT_EQ(missing->Count(), 0);

    // A template with its own pooled-object type needs exactly that type.
    Pool* untyped = Pool::Create("Prefabs/Banner", false, container);
    EXPECT_EQ(untyped->Get(), nullptr);
    EXPECT_EQ(untyped->Get(), nullptr);
    // Naming a type is not enough: Banner's template does not carry an OtherBanner, so Get gives
    // nothing.
    Pool* wrong = Pool::Create<OtherBanner>("Prefabs/Banner", false, container);
    EXPECT_EQ(wrong->Get(), nullptr);
    EXPECT_EQ(untyped->Count() + wrong->Count(), 0);
    // The instances made to inspect the template are gone only after a step, so the scene's roots
    // are searched afterwards.
    Step();
    for (engine::GameObject* root : eng().scenes().ActiveScene()->RootObjects())
        EXPECT_NE(root->name(), "Banner");  // the trial instances are gone
}

TEST_F(PoolTest, ATemplateWithItsOwnTypeKeepsItsComponent) {
    Pool* pool = Pool::Create<Banner>("Prefabs/Banner", false, container);
    bool isNew = false;
    IPoolObject* item = pool->Get(isNew);
    ASSERT_NE(item, nullptr);
    auto* banner = dynamic_cast<Banner*>(item);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->awakened, 1);  // woken when made, as a template instance is
    // The pool must use the component it found and not add a second one beside it.
    EXPECT_EQ(item->SceneObject()->GetComponents<IPoolObject>().size(), 1u);
    item->Recycle();
    EXPECT_EQ(pool->Get(isNew), item);
}

TEST_F(PoolTest, ClearDestroysTheRecycledOnesAndForgetsTheCount) {
    Pool* pool = Pool::Create("Prefabs/Plain", false);
    IPoolObject* a = pool->Get();
    IPoolObject* b = pool->Get();
    IPoolObject* handedOut = pool->Get();
    // Weak handles are taken while the objects live, since the plain pointers may not be followed
    // once the objects are destroyed.
    engine::Weak<engine::GameObject> keptA = a->SceneObject()->WeakThis();
    engine::Weak<engine::GameObject> kept = handedOut->SceneObject()->WeakThis();
    a->Recycle();
    b->Recycle();
    pool->Clear();
    // The count drops to zero even though one instance is still with its caller.
    EXPECT_EQ(pool->Count(), 0);
    Step();
    EXPECT_FALSE(keptA.Alive());
    EXPECT_TRUE(kept.Alive());  // still the caller's
    bool isNew = false;
    pool->Get(isNew);
    EXPECT_TRUE(isNew);
}

TEST_F(PoolTest, InstancesDestroyedElsewhereAreForgotten) {
    Pool* pool = Pool::Create("Prefabs/Plain", false, container);
    IPoolObject* a = pool->Get();
    a->Recycle();
    // Destroys the instance while it waits in the pool, so the next Get has to notice the dead
    // entry and make a new object.
    engine::Destroy(a->SceneObject());
    Step();
    bool isNew = false;
    IPoolObject* fresh = pool->Get(isNew);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(isNew);
    EXPECT_EQ(pool->Count(), 1);
}

TEST_F(PoolTest, APoolKeptAcrossScenesWhenAsked) {
    eng().scenes().Register("Next", [](engine::Scene&) {});
    // The second argument decides whether the pool outlives a scene change. Both pools are
    // otherwise made alike, so nothing else can explain the difference.
    Pool* kept = Pool::Create("Prefabs/Plain", true);
    Pool* scenePool = Pool::Create("Prefabs/Plain", false);
    engine::Weak<Pool> keptHandle(kept), sceneHandle(scenePool);
    eng().scenes().LoadSceneAsync("Next");
    // The load is asynchronous, so a few frames must pass before the old scene's objects are gone.
    Step(3);
    EXPECT_TRUE(keptHandle.Alive());
    EXPECT_FALSE(sceneHandle.Alive());
}

}  // namespace
