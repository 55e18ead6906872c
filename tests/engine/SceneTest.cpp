/*
 * Checks loading and unloading of scenes through the scene manager. Scenes are registered under a
 * name with a builder function; load and unload calls return an operation at once, and the work is
 * done in a later Step. The fixture's builders, recorders and event handlers all write to one log,
 * so the expected lists show the full order of building, component callbacks and notifications.
 * Other tests cover objects that survive a load, rejected names and a builder that throws.
 */
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Log;
using enginetest::Recorder;

namespace {

class SceneTest : public EngineTest {
protected:
    // Registers three scenes that differ only in name, each with one root object carrying a
    // recorder. Capturing the name pointer by value is fine although builders run later, because
    // it points to a string literal.
    void SetUp() override {
        EngineTest::SetUp();
        eng().time().fixedDeltaTime = 0;
        for (const char* name : {"Menu", "Game", "Overlay"})
            scenes().Register(name, [this, name](Scene& scene) {
                log.push_back(std::string("build ") + name);
                EXPECT_EQ(scene.name(), name);
                GameObject* root = GameObject::Create(std::string(name) + "Root");
                root->AddComponent<Recorder>(&log, name);
                // Closes the bracket opened by the "build" entry. The recorder's Awake and
                // OnEnable appear after this one in the expected logs, so a new object's callbacks
                // wait until its builder has returned.
                log.push_back(std::string("built ") + name);
            });
        scenes().OnSceneLoaded([this](const std::string& name, LoadSceneMode mode) {
            log.push_back("loaded " + name +
                          (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        scenes().OnSceneUnloaded(
            [this](const std::string& name) { log.push_back("unloaded " + name); });
    }
    SceneManager& scenes() { return eng().scenes(); }
};

TEST_F(SceneTest, LoadCompletesInALaterStepNeverInsideTheCall) {
    EXPECT_EQ(scenes().ActiveSceneName(), "Untitled");
    auto op = scenes().LoadSceneAsync("Menu");
    bool completed = false;
    // Attached before any Step, while the operation is still open; the handler runs in the Step
    // that completes the load.
    op->OnCompleted([&] { completed = true; });
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_EQ(scenes().ActiveSceneName(), "Menu");
    // The old scene goes first, then the new one is built and woken, and the loaded notice comes
    // last. Start and Update are absent because the load happens after that frame's updates; they
    // follow in the next Step.
    EXPECT_EQ(Take(), (Log{"unloaded Untitled", "build Menu", "built Menu", "Menu:Awake",
                           "Menu:OnEnable", "loaded Menu single"}));
    Step();
    EXPECT_EQ(Take(), (Log{"Menu:Start", "Menu:Update"}));
}

TEST_F(SceneTest, LoadRequestedDuringAFrameCompletesInTheNextFrame) {
    scenes().LoadSceneAsync("Menu");
    Step();
    auto* menu = FindObjectOfType<Recorder>();
    std::shared_ptr<AsyncOperation> op;
    menu->onUpdate = [&] {
        // Update runs again in the second Step, and without this test it would ask for another
        // load and replace the operation being checked.
        if (!op)
            op = scenes().LoadSceneAsync("Game");
    };
    Take();
    Step();
    // Loads are carried out after Update, yet this request, made during Update, is not picked up
    // in the same frame. The running scene therefore stays whole until the frame is over.
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(scenes().ActiveSceneName(), "Menu");
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes().ActiveSceneName(), "Game");
}

TEST_F(SceneTest, SingleLoadKeepsOnlyDontDestroyOnLoadObjects) {
    scenes().LoadSceneAsync("Menu");
    Step();
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Recorder>(&log, "kept");
    DontDestroyOnLoad(kept);
    // Weak handles can still be asked about an object after it has been destroyed, which a plain
    // pointer cannot. The Menu root has to be fetched now, since the active scene is another one
    // after the load.
    Weak<GameObject> weakKept(kept);
    Weak<GameObject> weakMenu(scenes().ActiveScene()->RootObjects().at(0));
    Take();
    scenes().LoadSceneAsync("Game");
    Step();
    EXPECT_FALSE(weakMenu.Alive());
    EXPECT_TRUE(weakKept.Alive());
    // Both objects get a normal frame before the switch. Menu is then disabled and destroyed ahead
    // of its unloaded notice, while "kept" has no further entries: it is neither torn down nor
    // woken a second time.
    EXPECT_EQ(Take(), (Log{"Menu:Start", "kept:Start", "Menu:Update", "kept:Update",
                           "Menu:OnDisable", "Menu:OnDestroy", "unloaded Menu", "build Game",
                           "built Game", "Game:Awake", "Game:OnEnable", "loaded Game single"}));
    EXPECT_EQ(scenes().LoadedScenes().size(), 1u);
    EXPECT_EQ(scenes().Get("Menu"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadAndUnloadByName) {
    scenes().LoadSceneAsync("Menu");
    // Both requests finish in the one Step below. The additive load leaves Menu as the active
    // scene.
    scenes().LoadSceneAsync("Overlay", LoadSceneMode::Additive);
    Step();
    EXPECT_EQ(scenes().ActiveSceneName(), "Menu");
    ASSERT_NE(scenes().Get("Overlay"), nullptr);
    EXPECT_EQ(scenes().Get("Overlay")->RootObjects().at(0)->name(), "OverlayRoot");
    Take();
    auto op = scenes().UnloadSceneAsync("Menu");
    // Unloading is put off in the same way as loading, so the scene can still be found right after
    // the call.
    EXPECT_NE(scenes().Get("Menu"), nullptr);
    Step();
    EXPECT_TRUE(op->isDone);
    // Menu was the active scene, so the remaining one takes over that role.
    EXPECT_EQ(scenes().ActiveSceneName(), "Overlay");
    EXPECT_EQ(Take(), (Log{"Menu:Start", "Overlay:Start", "Menu:Update", "Overlay:Update",
                           "Menu:OnDisable", "Menu:OnDestroy", "unloaded Menu"}));
    // The last loaded scene stays: the operation completes and nothing is unloaded.
    auto last = scenes().UnloadSceneAsync("Overlay");
    Step();
    EXPECT_TRUE(last->isDone);
    EXPECT_NE(scenes().Get("Overlay"), nullptr);
}

TEST_F(SceneTest, UnknownNamesAreRejected) {
    // Bad names throw from the call itself, so the caller gets no operation that could hang or
    // fail later.
    EXPECT_THROW(scenes().LoadSceneAsync("Nowhere"), std::invalid_argument);
    EXPECT_THROW(scenes().UnloadSceneAsync("Nowhere"), std::invalid_argument);
    EXPECT_THROW(scenes().Register("", [](Scene&) {}), std::invalid_argument);
    EXPECT_FALSE(scenes().Has("Nowhere"));
}

TEST_F(SceneTest, HandlersCanBeRemoved) {
    int id = scenes().OnSceneLoaded(
        [this](const std::string&, LoadSceneMode) { log.push_back("extra"); });
    // Removal goes by the id that registration returned. The load afterwards would have written
    // "extra" if the handler were still attached.
    scenes().RemoveHandler(id);
    scenes().LoadSceneAsync("Menu");
    Step();
    auto entries = Take();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "extra"), 0);
}

TEST_F(SceneTest, ThrowingBuilderIsReportedAndTheSceneStillLoads) {
    scenes().Register("Bad", [](Scene&) {
        GameObject::Create("partial");
        throw std::runtime_error("builder failed");
    });
    // An exception in a builder does not reach the caller or leave the operation open: the load
    // completes, the scene becomes active, and the message arrives in errors behind the "scene
    // builder" prefix.
    auto op = scenes().LoadSceneAsync("Bad");
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(scenes().ActiveSceneName(), "Bad");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "scene builder: builder failed");
    errors.clear();
}

}  // namespace
