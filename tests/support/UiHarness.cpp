/*
 * Runs an engine on a manual clock inside a temporary folder, so a UI test decides when frames
 * pass. A test writes resources, registers a scene, loads it with LoadScene, then steps frames and
 * looks objects up by name. Scene builders registered here run later, when the scene loads, and
 * the menu's controllers write to the harness's own log.
 */
#include "tests/support/UiHarness.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "tests/support/EngineErrors.h"
#include "ui/Navigator.h"
#include "ui/ScreensManager.h"
#include "ui/ScreensNames.h"

namespace uitest {

namespace {

// Opens the first menu screen when the test menu starts, as the menu's controller does.
class MenuStarter : public engine::Component {
protected:
    // MAIN is opened only when ApplyScreens returns false, so screens it has applied are not
    // covered. The Navigator is used unchecked and must be registered by then.
    void Start() override {
        auto* navigator = engine::Services::Get<Navigator>();
        if (!navigator->ApplyScreens())
            navigator->Screen(ScreensNames::MAIN, Json(), ScreenTransition::DEFAULT, true);
    }
};

}  // namespace

// _dir is built from _folder, so _folder must be declared before it. The resources folder is made
// before the engine that is given its path.
UiHarness::UiHarness() : _dir(_folder.Path()) {
    std::filesystem::create_directories(ResourcesDir());
    engine::EngineOptions options;
    options.dataDir = (_dir / "data").string();
    options.cacheDir = (_dir / "cache").string();
    options.resourcesDir = ResourcesDir().string();
    options.manualClock = true;
    _engine = std::make_unique<engine::Engine>(options);
    testsupport::CollectEngineErrors(*_engine, engineErrors);
    analytics = RecordingAnalytics::Install();
}

// The engine goes first, while the log its screen controllers point to and the collected errors
// still exist.
UiHarness::~UiHarness() {
    _engine.reset();
}

// The path must be relative, as an absolute one would replace the resources folder in the join.
// Subfolders are created and an existing file is overwritten.
void UiHarness::WriteResource(const std::string& path, const std::string& content) {
    auto file = ResourcesDir() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

void UiHarness::WriteResource(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    auto file = ResourcesDir() / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void UiHarness::Step(int frames, float dt) {
    _engine->Run(frames, dt);
}

void UiHarness::StepSeconds(float seconds, float dt) {
    // The small slack absorbs rounding: four steps of 0.25 that sum to a hair under 1 still end a
    // one-second run. Steps aren't shortened, so 1 second at 0.3 takes four and ends near 1.2. dt
    // must move the clock, or the loop never ends.
    double end = _engine->time().time + seconds - 1e-6;
    while (_engine->time().time < end)
        _engine->Step(dt);
}

engine::GameObject* UiHarness::Find(std::string_view name) const {
    engine::GameObject* found = nullptr;
    for (engine::GameObject* root : engine::detail::AllRootObjects()) {
        root->VisitTree(true, [&](const engine::GameObject& object) {
            if (object.name() == name)
                found = const_cast<engine::GameObject*>(&object);
            return found == nullptr;
        });
        // Returning false above ends the walk of one root only, so the loop over roots needs its
        // own stop.
        if (found)
            break;
    }
    return found;
}

void UiHarness::LoadScene(const std::string& name) {
    _engine->scenes().LoadSceneAsync(name);
    // Loading is asynchronous, so up to ten frames are given for the scene to become active; after
    // that the test fails here rather than at a later lookup.
    for (int i = 0; i < 10 && _engine->scenes().ActiveSceneName() != name; ++i)
        Step();
    if (_engine->scenes().ActiveSceneName() != name)
        throw std::runtime_error("scene did not load: " + name);
}

void UiHarness::RegisterMenuScene(bool autoStart) {
    // The builder captures this for the log's address, so the harness must outlive the scene.
    // ScreensManager is added once the three inactive screens are in place below the canvas.
    _engine->scenes().Register("Menu", [this, autoStart](engine::Scene&) {
        engine::GameObject* canvas = engine::CreateCanvas("Canvas");
        for (const char* name :
             {ScreensNames::MAIN, ScreensNames::GAMES_LIST, ScreensNames::CHAT}) {
            engine::GameObject* screen = engine::CreateUIObject(name, canvas);
            screen->SetActive(false);
            screen->AddComponent<TestScreenView>(name);
            screen->AddComponent<TestScreenController>(&log, name);
        }
        canvas->AddComponent<ScreensManager>();
        if (autoStart)
            canvas->AddComponent<MenuStarter>();
    });
}

void UiHarness::RegisterEmptyScene(const std::string& name) {
    // The name is captured by value because the builder runs after this call returns; "Game" gives
    // a root called "GameRoot".
    _engine->scenes().Register(
        name, [name](engine::Scene&) { engine::GameObject::Create(name + "Root"); });
}

// Runs no frame itself, so the test steps the engine afterwards.
void UiHarness::PressBack() {
    engine::Services::Get<engine::Input>()->QueueBack();
}

}  // namespace uitest
