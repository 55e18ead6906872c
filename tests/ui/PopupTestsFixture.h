#pragma once
// Fixture of the popup, notice and busy-overlay tests: an engine on a fresh temporary folder
// with the manual clock, the application's UI templates, manual pool-thread timers, a watch on
// the navigation block, and a recorder of the popup signals.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/input/EventSystem.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "foundation/Signals.h"
#include "tests/support/EngineErrors.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSearch.h"
#include "ui/Navigator.h"
#include "ui/UiTimers.h"

namespace uitest {

// Counts the show and hide announcements of the popups.
class PopupSignals : public engine::Component, public IPopupAction {
public:
    void PopupShow() override { ++shows; }
    void PopupHide() override { ++hides; }
    int shows = 0;
    int hides = 0;
};

class UiServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "resources");
        engine::EngineOptions o;
        o.dataDir = (dir / "data").string();
        o.cacheDir = (dir / "cache").string();
        o.resourcesDir = (dir / "resources").string();
        engine_ = std::make_unique<engine::Engine>(o);
        testsupport::CollectEngineErrors(*engine_, engineErrors);
        RegisterUiTemplates(engine_->resources());
        engine::Services::Get<UiTimers>()->Use(&timers);
        engine::GameObject* recorder = engine::GameObject::Create("Signals");
        signals = recorder->AddComponent<PopupSignals>();
        Signals::Subscribe(signals);
    }

    void TearDown() override {
        engine_.reset();
        EXPECT_TRUE(engineErrors.empty()) << "engine reported: " << engineErrors.front();
    }

    engine::Engine& eng() { return *engine_; }

    // A runtime atlas of 4x4 sprites with these names, loaded into the users cache.
    void LoadRuntimeAtlas(const std::vector<std::string>& names) {
        std::filesystem::create_directories(dir / "resources" / "Atlases");
        std::string json = "{\"sprites\": [";
        for (std::size_t i = 0; i < names.size(); ++i)
            json += std::string(i ? ", " : "") + "{\"name\": \"" + names[i] +
                    "\", \"x\": " + std::to_string(4 * i) +
                    ", \"y\": 0, \"width\": 4, \"height\": 4}";
        json += "]}";
        std::ofstream(dir / "resources" / "Atlases" / "Runtime.json") << json;
        auto png = engine::Texture(static_cast<int>(4 * names.size()), 4).EncodePng();
        std::ofstream(dir / "resources" / "Atlases" / "Runtime.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        auto* caches = engine::Services::Get<Caches>();
        caches->LoadAtlas("Runtime", "Atlases");
        ASSERT_TRUE(caches->IsAtlasLoaded("Runtime", "Atlases"));
    }
    static std::string SpriteName(engine::GameObject* root, const std::string& name) {
        engine::GameObject* object = FindIn(root, name);
        auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        return image && image->sprite ? image->sprite->name : "<none>";
    }

    bool Blocked() const { return engine::Services::Get<Navigator>()->IsBlocked(); }

    // Frames of 1/60 s; everBlocked notes a block seen after any of them.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine_->Step(1.0f / 60);
            everBlocked = everBlocked || Blocked();
        }
    }
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    // One period of the pool-thread timers, then the frame that runs what they handed over.
    void Tick(int ms = 1000) {
        timers.Advance(std::chrono::milliseconds(ms));
        Step();
    }

    static engine::GameObject* FindIn(engine::GameObject* root, const std::string& name) {
        return testsupport::FindInTree(root, name);
    }
    static std::string LabelText(engine::GameObject* root, const std::string& name) {
        return testsupport::LabelTextInTree(root, name, "<none>");
    }
    void Click(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        engine::Services::Get<engine::EventSystem>()->SendClick(object);
    }

    // Declared before the engine: the services' timers are destroyed with the engine.
    engine::ManualTimers timers;
    TempFolder folder{"ui"};
    std::filesystem::path dir{folder.Path()};
    std::vector<std::string> engineErrors;
    std::unique_ptr<engine::Engine> engine_;
    PopupSignals* signals = nullptr;
    bool everBlocked = false;
};

}  // namespace uitest
