/*
 * Pins down the order in which the engine calls components, when destroyed objects really go, and
 * how the object tree, frame hooks and clock behave. A typical test builds objects, steps the
 * engine and compares the whole log, so a missing, extra or misplaced callback fails it. Many
 * tests set fixedDeltaTime to 0 to keep FixedUpdate out of the log, and call Take after setup to
 * drop the wake entries. The two plain TEST cases make their own engines, since the fixture would
 * already hold the current one.
 */
#include "engine/GameObject.h"

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

#include <functional>
#include <thread>
#include <vector>

using namespace engine;
using enginetest::EngineTest;
using enginetest::Log;
using enginetest::Recorder;

namespace {

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, AddComponentOnActiveObjectWakesAtOnceAndStartsNextFrame) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(Take(), (Log{"a:Awake", "a:OnEnable"}));
    // At the default fixed step a 0.25 s frame holds twelve fixed updates. They run after Start
    // and before Update.
    Step();
    EXPECT_EQ(Take(), (Log{"a:Start", "a:FixedUpdate", "a:FixedUpdate", "a:FixedUpdate",
                           "a:FixedUpdate", "a:FixedUpdate", "a:FixedUpdate", "a:FixedUpdate",
                           "a:FixedUpdate", "a:FixedUpdate", "a:FixedUpdate", "a:FixedUpdate",
                           "a:FixedUpdate", "a:Update"}));
}

TEST_F(LifecycleTest, InactiveAtCreationWakesOnFirstActivation) {
    GameObject* o = GameObject::Create("o");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>(&log, "a");
    // The component is held back twice, by its inactive object and by its own flag, so the two
    // conditions can be lifted one at a time.
    r->SetEnabled(false);
    Step();
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (Log{"a:Awake"}));  // disabled: Awake but no OnEnable
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (Log{"a:OnEnable"}));
    eng().time().fixedDeltaTime = 0;  // no fixed steps in this test
    Step();
    EXPECT_EQ(Take(), (Log{"a:Start", "a:Update"}));
    // Toggling the object repeats OnDisable and OnEnable but not Awake or Start, which run once
    // per component. The final Step adds nothing because the component is disabled.
    o->SetActive(false);
    o->SetActive(true);
    r->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Log{"a:OnDisable", "a:OnEnable", "a:OnDisable"}));
}

TEST_F(LifecycleTest, ParentsAndChildrenFollowHierarchyOrder) {
    eng().time().fixedDeltaTime = 0;
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    GameObject* a = GameObject::Create("a", root);
    GameObject* a1 = GameObject::Create("a1", a);
    GameObject* b = GameObject::Create("b", root);
    // Components are added in the order b, a1, a, root, so the expected order can only come from
    // the hierarchy: parent before children, siblings in order.
    b->AddComponent<Recorder>(&log, "b");
    a1->AddComponent<Recorder>(&log, "a1");
    a->AddComponent<Recorder>(&log, "a");
    root->AddComponent<Recorder>(&log, "root");
    root->SetActive(true);
    EXPECT_EQ(Take(), (Log{"root:Awake", "root:OnEnable", "a:Awake", "a:OnEnable", "a1:Awake",
                           "a1:OnEnable", "b:Awake", "b:OnEnable"}));
    // Starts and updates are separate passes: the whole tree has started before the first Update
    // runs.
    Step();
    EXPECT_EQ(Take(), (Log{"root:Start", "a:Start", "a1:Start", "b:Start", "root:Update",
                           "a:Update", "a1:Update", "b:Update"}));
    // Deactivating a parent disables the subtree; a child inactive on its own stays silent.
    b->SetActive(false);
    EXPECT_EQ(Take(), (Log{"b:OnDisable"}));
    root->SetActive(false);
    EXPECT_EQ(Take(), (Log{"root:OnDisable", "a:OnDisable", "a1:OnDisable"}));
    root->SetActive(true);
    EXPECT_EQ(Take(), (Log{"root:OnEnable", "a:OnEnable", "a1:OnEnable"}));
    // Destruction: no more updates once queued; OnDisable over the whole subtree first, then
    // OnDestroy children first (b never re-enabled, so it only gets OnDestroy).
    Destroy(root);
    EXPECT_TRUE(Take().empty());
    // The OnDestroy order is the exact reverse of the wake order root, a, a1, b.
    Step();
    EXPECT_EQ(Take(), (Log{"root:OnDisable", "a:OnDisable", "a1:OnDisable", "b:OnDestroy",
                           "a1:OnDestroy", "a:OnDestroy", "root:OnDestroy"}));
}

TEST_F(LifecycleTest, TemplateWakesAfterBuilderInHierarchyOrder) {
    // Nothing wakes while the builder runs, which is why "built" is logged before the first Awake.
    // Builders can therefore finish the tree and its settings before a callback sees them.
    Prefab prefab{"Prefabs/Panel", [&](GameObject& root) {
                      root.AddComponent<Recorder>(&log, "root");
                      GameObject* child = GameObject::Create("child", &root);
                      child->AddComponent<Recorder>(&log, "child");
                      GameObject* hidden = GameObject::Create("hidden", &root);
                      hidden->SetActive(false);
                      hidden->AddComponent<Recorder>(&log, "hidden");
                      log.push_back("built");
                  }};
    GameObject* parent = GameObject::Create("parent");
    GameObject* made = Instantiate(prefab, parent);
    ASSERT_NE(made, nullptr);
    // The new object is named after the last segment of the template path.
    EXPECT_EQ(made->name(), "Panel");
    EXPECT_EQ(made->parent(), parent);
    EXPECT_EQ(Take(),
              (Log{"built", "root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
    // Lookups in children: hierarchy order, inactive only on request.
    EXPECT_EQ(made->GetComponentsInChildren<Recorder>().size(), 2u);
    auto all = made->GetComponentsInChildren<Recorder>(true);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]->tag(), "hidden");
    // Find takes a slash-separated path relative to the object and reaches inactive objects;
    // Path() counts from the topmost parent.
    EXPECT_EQ(parent->Find("Panel/hidden")->name(), "hidden");
    EXPECT_EQ(made->Path(), "parent/Panel");
}

TEST_F(LifecycleTest, ThrowingBuilderLeavesNothingBehind) {
    Prefab prefab{"Broken", [&](GameObject& root) {
                      root.AddComponent<Recorder>(&log, "root");
                      throw std::runtime_error("bad template");
                  }};
    GameObject* parent = GameObject::Create("parent");
    // A builder's exception reaches the caller of Instantiate, unlike one from a lifecycle
    // callback, which is caught and reported.
    EXPECT_THROW(Instantiate(prefab, parent), std::runtime_error);
    EXPECT_EQ(parent->ChildCount(), 0u);
    EXPECT_TRUE(Take().empty());  // never woke, so no OnDestroy either
}

TEST_F(LifecycleTest, CallbackExceptionsAreReportedAndTheFrameGoesOn) {
    eng().time().fixedDeltaTime = 0;
    auto* bad = GameObject::Create("bad")->AddComponent<Recorder>(&log, "bad");
    // Updated after bad, so its Update entry proves that the frame went on past the exception.
    GameObject::Create("good")->AddComponent<Recorder>(&log, "good");
    bad->onUpdate = [] { throw std::runtime_error("boom"); };
    Take();
    Step();
    EXPECT_EQ(Take(), (Log{"bad:Start", "good:Start", "bad:Update", "good:Update"}));
    ASSERT_EQ(errors.size(), 1u);
    // The report is the callback's name followed by the exception text.
    EXPECT_EQ(errors[0], "Update: boom");
    // Without this, TearDown would fail the test for the error it provoked on purpose.
    errors.clear();
}

TEST_F(LifecycleTest, FocusAndPauseAreBroadcastOnChange) {
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(&log, "a");
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(&log, "never");  // never woke: gets nothing
    Take();
    eng().SetFocus(false);
    // Setting the same state again broadcasts nothing. The first call did count as a change, so an
    // engine starts out focused.
    eng().SetFocus(false);
    eng().SetPause(true);
    eng().SetFocus(true);
    EXPECT_EQ(Take(), (Log{"a:Focus:0", "a:Pause:1", "a:Focus:1"}));
    EXPECT_TRUE(eng().IsPaused());
}

class DestroyTest : public EngineTest {};

TEST_F(DestroyTest, DestroyTakesEffectAtEndOfFrame) {
    eng().time().fixedDeltaTime = 0;
    GameObject* o = GameObject::Create("o");
    auto* a = o->AddComponent<Recorder>(&log, "a");
    auto* b = o->AddComponent<Recorder>(&log, "b");
    Weak<GameObject> weakObject(o);
    Weak<Recorder> weakB = b->WeakThis<Recorder>();
    // Runs the pending Start calls now, so that the later logs hold only updates and destruction.
    Step();
    Take();
    // a destroys b during its Update: b gets no further Update, and dies at the end of frame.
    a->onUpdate = [&] { Destroy(b); };
    Step();
    EXPECT_EQ(Take(), (Log{"a:Update", "b:OnDisable", "b:OnDestroy"}));
    EXPECT_FALSE(weakB.Alive());
    EXPECT_EQ(o->GetComponent<Recorder>(), a);
    EXPECT_EQ(o->Components().size(), 1u);

    // Replacing the hook is required as well as useful: the old one would pass b, which is gone by
    // now, to Destroy again.
    a->onUpdate = [&] {
        Destroy(o);
        EXPECT_TRUE(weakObject.Alive());  // still there until the end of the frame
        EXPECT_FALSE(o->IsDestroyed());
    };
    Step();
    EXPECT_FALSE(weakObject.Alive());
    EXPECT_EQ(weakObject.Get(), nullptr);
    EXPECT_TRUE(eng().scenes().ActiveScene()->RootObjects().empty());
    // A further frame shows that the object is really gone: the log below covers both steps and
    // still has a single Update.
    Step();
    EXPECT_TRUE(Take() == (Log{"a:Update", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(DestroyTest, ProtectorKeepsSelfDestroyingObjectAliveDuringItsCall) {
    GameObject* o = GameObject::Create("o");
    auto* a = o->AddComponent<Recorder>(&log, "a");
    Weak<Recorder> weak = a->WeakThis<Recorder>();
    bool sawTag = false;
    // The hook is stored in the very component it destroys, and it reads the tag afterwards. That
    // works only because the engine holds a reference to the component for the length of the call.
    a->onUpdate = [&] {
        DestroyImmediate(o);  // frees the tree's references while Update still runs
        sawTag = a->tag() == "a";
    };
    Step();
    EXPECT_TRUE(sawTag);
    EXPECT_FALSE(weak.Alive());
}

TEST_F(DestroyTest, DestroyDuringDestroyIsHandledInTheSameFlush) {
    eng().time().fixedDeltaTime = 0;
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    auto* r = first->AddComponent<Recorder>(&log, "first");
    second->AddComponent<Recorder>(&log, "second");
    // Queues second while the end-of-frame destruction is already running. It must die in that
    // same pass, not one frame later.
    r->onDestroy = [&] { Destroy(second); };
    Take();
    Destroy(first);
    // A single step yields the whole log. first was queued before the frame and gets neither Start
    // nor Update, while second still gets both because it is queued only after the updates.
    Step();
    EXPECT_EQ(Take(), (Log{"second:Start", "second:Update", "first:OnDisable", "first:OnDestroy",
                           "second:OnDisable", "second:OnDestroy"}));
}

TEST_F(DestroyTest, EngineTeardownDestroysEverything) {
    // Two kept objects are needed to show the order: ordinary scene objects go first, then kept
    // ones, the newest first.
    for (const char* name : {"older", "newer"}) {
        GameObject* kept = GameObject::Create(name);
        kept->AddComponent<Recorder>(&log, name);
        DontDestroyOnLoad(kept);
    }
    GameObject::Create("plain")->AddComponent<Recorder>(&log, "plain");
    Take();
    // TearDown resets the pointer again, which does nothing once it is null.
    engine_.reset();
    EXPECT_EQ(Take(), (Log{"plain:OnDisable", "plain:OnDestroy", "newer:OnDisable",
                           "newer:OnDestroy", "older:OnDisable", "older:OnDestroy"}));
}

class TreeTest : public EngineTest {};

TEST_F(TreeTest, ReparentingMovesActivationAndRejectsCycles) {
    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    GameObject* o = GameObject::Create("o");
    o->AddComponent<Recorder>(&log, "o");
    Take();
    // The object's own active flag stays set. It is disabled only through its new parent, so
    // moving it out again enables it without a SetActive call.
    o->SetParent(inactive);
    EXPECT_EQ(Take(), (Log{"o:OnDisable"}));
    EXPECT_EQ(o->scene(), inactive->scene());
    // o is already a child of inactive, so this would close a loop in the tree.
    EXPECT_THROW(inactive->SetParent(o), std::invalid_argument);
    // A null parent makes the object a root of the scene again, placed after the existing roots.
    o->SetParent(nullptr);
    EXPECT_EQ(Take(), (Log{"o:OnEnable"}));
    EXPECT_EQ(eng().scenes().ActiveScene()->RootObjects().back(), o);
}

TEST_F(TreeTest, SiblingOrderAndWorldTransforms) {
    GameObject* p = GameObject::Create("p");
    GameObject* a = GameObject::Create("a", p);
    GameObject* b = GameObject::Create("b", p);
    GameObject* c = GameObject::Create("c", p);
    c->SetAsFirstSibling();
    EXPECT_EQ(p->Children(), (std::vector<GameObject*>{c, a, b}));
    // An index past the end is clamped to the last place.
    c->SetSiblingIndex(99);
    EXPECT_EQ(p->Children(), (std::vector<GameObject*>{a, b, c}));
    EXPECT_EQ(b->SiblingIndex(), 1);

    // Scale applies first, then rotation, then translation: the child's (1, 0) becomes (2, 0),
    // turns by 90 degrees to (0, 2) and lands at (10, 2). InverseTransformPoint undoes this and
    // gives (1, 0) back.
    p->transform().localPosition = {10, 0, 0};
    p->transform().localEulerAngles = {0, 0, 90};
    p->transform().localScale = {2, 2, 1};
    a->transform().localPosition = {1, 0, 0};
    Vector3 w = a->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    Vector3 back = p->transform().InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // The second argument keeps the world placement, so the child takes over the scale of 2 that
    // it had from its parent.
    a->SetParent(nullptr, true);
    EXPECT_NEAR(a->transform().position().y, 2, 1e-4);
    EXPECT_NEAR(a->transform().lossyScale().x, 2, 1e-4);
}

TEST_F(TreeTest, SceneWideLookupsIncludeKeptObjects) {
    GameObject* kept = GameObject::Create("kept");
    DontDestroyOnLoad(GameObject::Create("child", kept));  // moves the whole root
    kept->AddComponent<Recorder>(&log, "kept");
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Recorder>(&log, "hidden");
    EXPECT_EQ(kept->scene(), &eng().scenes().DontDestroyOnLoadScene());
    // The default search skips hidden, which is inactive. Passing true below finds it too, and
    // covers both the active scene and the kept one.
    EXPECT_EQ(FindObjectOfType<Recorder>()->tag(), "kept");
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(TreeTest, FrameHooksRunInTheirPhasesAndCanBeRemoved) {
    eng().time().fixedDeltaTime = 0;
    GameObject::Create("o")->AddComponent<Recorder>(&log, "o");
    Take();
    int render = 0;
    // The hooks are registered out of phase order on purpose; the log must follow the phases, with
    // Render after EndOfFrame.
    eng().AddFrameHook(FramePhase::Render, [&](float) { log.push_back("render"); });
    eng().AddFrameHook(FramePhase::AfterUpdate, [&](float) { log.push_back("after"); });
    // Declared before the hook is added because the lambda captures it by reference. The id is
    // assigned when AddFrameHook returns, well before the first frame runs the lambda.
    int input = 0;
    input = eng().AddFrameHook(FramePhase::Input, [&](float dt) {
        log.push_back("input");
        EXPECT_EQ(dt, 0.25f);
        // A hook may remove itself while it runs, so the second frame logs no "input".
        eng().RemoveFrameHook(input);
    });
    eng().AddFrameHook(FramePhase::EndOfFrame, [&](float) { log.push_back("end"); });
    Step(2);
    EXPECT_EQ(Take(), (Log{"input", "o:Start", "o:Update", "after", "end", "render", "o:Update",
                           "after", "end", "render"}));
    (void)render;
}

TEST_F(TreeTest, ClockScalesGameTimeOnly) {
    Time& t = eng().time();
    t.SetWallClockStart(std::chrono::system_clock::time_point{} + std::chrono::hours(1000));
    t.timeScale = 0.5f;
    // Four frames of 0.25 s make 1 s of real time but 0.5 s of game time at half scale. The wall
    // clock follows the real time, so Now() is one second past its start.
    Step(4, 0.25f);
    EXPECT_DOUBLE_EQ(t.time, 0.5);
    EXPECT_DOUBLE_EQ(t.unscaledTime, 1.0);
    EXPECT_DOUBLE_EQ(t.realtimeSinceStartup, 1.0);
    EXPECT_FLOAT_EQ(t.deltaTime, 0.125f);
    EXPECT_EQ(t.frameCount, 4);
    EXPECT_EQ(t.Now(), std::chrono::system_clock::time_point{} + std::chrono::hours(1000) +
                           std::chrono::seconds(1));
    // At scale 0 frames still run but game time stands still.
    t.timeScale = 0;
    Step();
    EXPECT_DOUBLE_EQ(t.time, 0.5);
}

TEST(EngineCurrent, OneEngineAtATime) {
    EXPECT_FALSE(Engine::HasCurrent());
    EXPECT_THROW(Engine::Current(), std::logic_error);
    TempFolder dir("engine");
    {
        Engine e(enginetest::OptionsFor(dir.Path()));
        EXPECT_EQ(&Engine::Current(), &e);
        // A refused second engine must leave the first one current, as the next line checks.
        EXPECT_THROW(Engine second(enginetest::OptionsFor(dir.Path())), std::logic_error);
        EXPECT_EQ(&Engine::Current(), &e);
    }
    EXPECT_FALSE(Engine::HasCurrent());
}

}  // namespace

namespace {

TEST_F(TreeTest, StepInsideAFrameIsRefused) {
    auto* r = GameObject::Create("o")->AddComponent<Recorder>(&log, "o");
    // The nested call throws, and the exception is reported like any other from Update. The frame
    // count stays at 1, so the refused step is not counted.
    r->onUpdate = [&] { eng().Step(0.1f); };
    Step();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Update: Engine::Step called from inside a frame");
    errors.clear();
    EXPECT_EQ(eng().time().frameCount, 1);
}

// The check is compiled into every build that runs tests, NDEBUG or not, and names the call.
TEST(MainThreadCheck, TreeCallsFromAnotherThreadAbortNamingTheCall) {
#if !RUVEVE_THREAD_CHECKS
    GTEST_SKIP() << "built without RUVEVE_THREAD_CHECKS";
#endif
    struct Plain : Component {};
    struct Case {
        const char* call;
        std::function<void(GameObject*, GameObject*)> run;
    };
    // Each case pairs the name expected in the abort message with the call that triggers it.
    // AddComponent is reported as "Attach".
    const std::vector<Case> cases = {
        {"Create", [](GameObject*, GameObject*) { GameObject::Create("from a pool thread"); }},
        {"SetActive", [](GameObject* o, GameObject*) { o->SetActive(false); }},
        {"SetParent", [](GameObject* o, GameObject* other) { o->SetParent(other); }},
        {"Attach", [](GameObject* o, GameObject*) { o->AddComponent<Plain>(); }},
    };
    // Made here, so the parent removes it after the forked child aborted.
    TempFolder dir("engine");
    for (const auto& c : cases) {
        // The statement runs in a child process, so each case gets its own engine and the abort
        // does not end the test run. The objects are made on the main thread, which leaves the
        // call inside std::thread as the only offending one. The pattern also checks the name, so
        // dying for another reason does not pass.
        EXPECT_DEATH(
            {
                Engine e(enginetest::OptionsFor(dir.Path()));
                GameObject* o = GameObject::Create("made on the main thread");
                GameObject* other = GameObject::Create("another");
                std::thread([&] { c.run(o, other); }).join();
            },
            std::string("GameObject\\.cpp:[0-9]+: ") + c.call + ": tree call off the main thread")
            << c.call;
    }
}

}  // namespace

namespace {

TEST_F(DestroyTest, ChildMovedAwayDuringDestructionLeavesTheTreeToo) {
    GameObject* doomed = GameObject::Create("doomed");
    GameObject* child = GameObject::Create("child", doomed);
    GameObject* elsewhere = GameObject::Create("elsewhere");
    doomed->AddComponent<Recorder>(&log, "doomed");
    Weak<GameObject> weakChild(child);
    // The child's OnDisable moves it away; it was part of the dying subtree and dies anyway,
    // without staying behind as a dead child of its new parent.
    struct Mover : Component {
        GameObject* to = nullptr;
        void OnDisable() override { gameObject()->SetParent(to); }
    };
    // The target is set before the destruction starts, because OnDisable reads it in the middle of
    // the teardown.
    child->AddComponent<Mover>()->to = elsewhere;
    DestroyImmediate(doomed);
    EXPECT_EQ(elsewhere->ChildCount(), 0u);
    EXPECT_FALSE(weakChild.Alive());
}

}  // namespace

namespace {

TEST_F(TreeTest, FixedStepsFollowScaledTimeAndCatchUpOnlySoFar) {
    auto* r = GameObject::Create("o")->AddComponent<Recorder>(&log, "o");
    (void)r;
    auto fixedSteps = [&] {
        // Take empties the log, so each call counts only the fixed steps since the previous one.
        auto entries = Take();
        return std::count(entries.begin(), entries.end(), "o:FixedUpdate");
    };
    Time& t = eng().time();
    // With a step of 0.125 s, a 0.25 s frame gives two steps at full scale, one at half scale and
    // none at scale 0. These values are exact in binary, so rounding cannot shift the counts.
    t.fixedDeltaTime = 0.125f;
    Step(1, 0.25f);
    EXPECT_EQ(fixedSteps(), 2);
    t.timeScale = 0.5f;
    Step(1, 0.25f);
    EXPECT_EQ(fixedSteps(), 1);
    t.timeScale = 0;
    Step(1, 0.25f);
    EXPECT_EQ(fixedSteps(), 0);
    t.timeScale = 1;
    Step(1, 60.0f);  // a long stall runs a third of a second of fixed steps, not 480
    // A third of a second holds two whole steps of 0.125 s, with about 0.083 s left over.
    EXPECT_EQ(fixedSteps(), 2);
}

}  // namespace
