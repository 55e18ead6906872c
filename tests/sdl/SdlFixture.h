#pragma once
// Fixture of the SDL suite: a headless engine on a fresh data folder with the package resources
// (fonts, atlases), one canvas on the 1920x1080 logical screen, and helpers that place boxes by
// their screen rectangle (pixels, y from the top) and read rendered pictures.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/image/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineErrors.h"
#include "tests/support/TempFolder.h"

namespace sdltest {

class SdlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.dataDir = (dir / "data").string();
        o.cacheDir = (dir / "cache").string();
        o.resourcesDir = std::string(RUVEVE_SOURCE_DIR) + "/resources";
        engine_ = std::make_unique<engine::Engine>(o);
        testsupport::CollectEngineErrors(*engine_, errors);
        canvas = engine::CreateCanvas("Canvas");
    }
    void TearDown() override {
        engine_.reset();
        EXPECT_TRUE(errors.empty()) << errors.front();
    }

    engine::Engine& eng() { return *engine_; }

    // An object under parent (default: the canvas) covering the screen rectangle
    // (x, y from the top-left of the 1920x1080 screen, w, h).
    engine::GameObject* Place(const std::string& name, engine::Rect screen,
                              engine::GameObject* parent = nullptr) {
        engine::GameObject* o = engine::CreateUIObject(name, parent ? parent : canvas);
        auto* rt = o->TransformAs<engine::RectTransform>();
        rt->SetSizeDelta({screen.width, screen.height});
        engine::SetWorldPosition(
            *rt, {screen.x + screen.width / 2, 1080 - (screen.y + screen.height / 2), 0});
        return o;
    }
    engine::Image* Box(const std::string& name, engine::Rect screen, engine::Color color,
                       engine::GameObject* parent = nullptr) {
        auto* image = Place(name, screen, parent)->AddComponent<engine::Image>();
        image->color = color;
        return image;
    }

    TempFolder folder{"sdl"};
    std::filesystem::path dir{folder.Path()};
    std::vector<std::string> errors;
    std::unique_ptr<engine::Engine> engine_;
    engine::GameObject* canvas = nullptr;
};

// Channel values of a pixel, 0..255.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline Rgb At(const engine::Texture& t, int x, int y) {
    engine::Color c = t.GetPixel(x, y);
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}
inline bool Near(Rgb a, Rgb b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

}  // namespace sdltest
