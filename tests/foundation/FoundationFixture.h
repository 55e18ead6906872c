#pragma once
// An Engine on a fresh temporary folder with a manual clock, for the foundation services.
// Resources come from a temporary folder unless a test asks for the package's own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/support/EngineErrors.h"
#include "tests/support/TempFolder.h"

namespace foundationtest {

inline std::string PackageResources() {
    return std::string(RUVEVE_SOURCE_DIR) + "/resources";
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "resources");
        resourcesDir = (dir / "resources").string();
        StartEngine();
    }
    void TearDown() override {
        engine_.reset();
        EXPECT_TRUE(engineErrors.empty()) << "engine reported: " << engineErrors.front();
    }
    void StartEngine() {
        engine::EngineOptions o;
        o.dataDir = (dir / "data").string();
        o.cacheDir = (dir / "cache").string();
        o.resourcesDir = resourcesDir;
        engine_ = std::make_unique<engine::Engine>(o);
        testsupport::CollectEngineErrors(*engine_, engineErrors);
        OnEngineStarted();
    }
    // Runs after every start, restarts included: fixtures add their services here.
    virtual void OnEngineStarted() {}
    void RestartEngine() {
        engine_.reset();
        StartEngine();
    }
    engine::Engine& eng() { return *engine_; }
    void Step(int frames = 1, float dt = 0.25f) { engine_->Run(frames, dt); }

    TempFolder folder{"foundation"};
    std::filesystem::path dir{folder.Path()};
    std::string resourcesDir;
    std::vector<std::string> engineErrors;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace foundationtest
