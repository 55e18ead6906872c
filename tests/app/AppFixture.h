#pragma once
// Shared pieces of the app suite: a temporary folder, an engine on it with a manual clock, and
// a small scene with a button (a label on it), a hidden object, and recorders of the back key
// and of typed text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/PointerEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TempFolder.h"

namespace apptest {

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class ClickCounter : public engine::Component, public engine::IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

// Counts back presses and collects typed text, frame by frame.
class KeyRecorder : public engine::Component {
public:
    int backs = 0;
    std::string typed;

protected:
    void Update() override {
        auto* input = engine::Services::Get<engine::Input>();
        backs += input->backPressed() ? 1 : 0;
        typed += input->inputString();
    }
};

struct TestScene {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* button = nullptr;
    ClickCounter* counter = nullptr;
    KeyRecorder* keys = nullptr;
};

// Canvas/Button (an image with a click counter, 400x200 at the centre) with Canvas/Button/Label
// "Press me"; Canvas/Hidden (inactive); Keys with a KeyRecorder.
inline TestScene BuildTestScene() {
    TestScene s;
    s.canvas = engine::CreateCanvas("Canvas");
    s.button = engine::CreateUIObject("Button", s.canvas);
    s.button->TransformAs<engine::RectTransform>()->SetSizeDelta({400, 200});
    s.button->AddComponent<engine::Image>();
    s.counter = s.button->AddComponent<ClickCounter>();
    engine::GameObject* label = engine::CreateUIObject("Label", s.button);
    label->TransformAs<engine::RectTransform>()->StretchToParent();
    label->AddComponent<engine::Label>()->SetText("Press me");
    engine::GameObject* hidden = engine::CreateUIObject("Hidden", s.canvas);
    hidden->AddComponent<engine::Image>();
    hidden->SetActive(false);
    s.keys = engine::GameObject::Create("Keys")->AddComponent<KeyRecorder>();
    return s;
}

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions options;
        options.dataDir = dir / "data";
        options.cacheDir = dir / "cache";
        options.resourcesDir = dir / "resources";
        engine = std::make_unique<engine::Engine>(options);
    }
    void TearDown() override { engine.reset(); }

    TempFolder dir{"app"};
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace apptest
