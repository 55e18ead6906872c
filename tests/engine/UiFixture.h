#pragma once
// Fixture of the UI tests: an engine with one canvas on a 1920x1080 screen (scale 1, world space =
// screen pixels, y up, origin bottom-left) and helpers that place boxes on it.

#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/CoreFixture.h"

namespace enginetest {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        canvas = engine::CreateCanvas("Canvas");
    }

    // A box centred at `centre` (world pixels) of `size`, directly under parent (default canvas),
    // anchored at the parent's centre.
    engine::GameObject* Box(const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                            engine::GameObject* parent = nullptr) {
        engine::GameObject* o = engine::CreateUIObject(name, parent ? parent : canvas);
        auto* rt = o->TransformAs<engine::RectTransform>();
        rt->SetSizeDelta(size);
        engine::SetWorldPosition(*rt, {centre.x, centre.y, 0});
        o->AddComponent<engine::Image>();
        return o;
    }
    static engine::RectTransform& Rect(engine::GameObject* o) {
        return *o->TransformAs<engine::RectTransform>();
    }

    engine::GameObject* canvas = nullptr;
};

}  // namespace enginetest
