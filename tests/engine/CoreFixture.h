/*
 * Gives a test a running engine and an ordered record of what it calls. SetUp builds the engine on
 * paths under the test's own folder, a test attaches Recorder components that append to the shared
 * log, Step advances frames, and Take empties the log so that the next comparison sees new entries
 * only. TearDown destroys the engine before it checks errors, so exceptions reported during
 * teardown count too. A test that provokes an error must clear errors itself.
 */
#pragma once
// Shared fixture of the engine suite: an Engine on a fresh temporary folder with a manual clock,
// a recorder component that logs its callbacks, and a check that no callback threw unnoticed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "tests/support/EngineErrors.h"
#include "tests/support/TempFolder.h"

namespace enginetest {

using Log = std::vector<std::string>;

// Logs "<tag>:<callback>" for every lifecycle callback.
class Recorder : public engine::Component {
public:
    // The log is borrowed and must outlive the component, which still writes to it from OnDestroy.
    Recorder(Log* log, std::string tag) : _log(log), _tag(std::move(tag)) {}
    std::function<void()> onUpdate;
    std::function<void()> onAwake;
    std::function<void()> onDestroy;
    const std::string& tag() const { return _tag; }

protected:
    void Awake() override {
        // Logged before the hook runs, so the entry is there even when the hook throws.
        Add("Awake");
        if (onAwake)
            onAwake();
    }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        Add("Update");
        if (onUpdate)
            onUpdate();
    }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override {
        Add("OnDestroy");
        if (onDestroy)
            onDestroy();
    }
    void OnApplicationFocus(bool f) override { Add(f ? "Focus:1" : "Focus:0"); }
    void OnApplicationPause(bool p) override { Add(p ? "Pause:1" : "Pause:0"); }

private:
    void Add(const char* what) { _log->push_back(_tag + ":" + what); }
    Log* _log;
    std::string _tag;
};

inline engine::EngineOptions OptionsFor(const std::filesystem::path& dir) {
    engine::EngineOptions o;
    o.dataDir = (dir / "data").string();
    o.cacheDir = (dir / "cache").string();
    o.resourcesDir = (dir / "resources").string();
    return o;
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { StartEngine(); }
    void TearDown() override {
        engine_.reset();
        EXPECT_TRUE(errors.empty()) << "first unexpected exception: " << errors.front();
    }
    void StartEngine() {
        engine_ = std::make_unique<engine::Engine>(OptionsFor(dir));
        testsupport::CollectEngineErrors(*engine_, errors);
    }
    void RestartEngine() {
        // The old engine must go first, because constructing a second one while the first lives
        // throws.
        engine_.reset();
        StartEngine();
    }
    engine::Engine& eng() { return *engine_; }
    void Step(int frames = 1, float dt = 0.25f) { engine_->Run(frames, dt); }
    // Removes and returns the entries logged so far.
    Log Take() { return std::exchange(log, {}); }

    // Declaration order matters: dir is initialised from folder, and engine_ comes last so that it
    // is destroyed before the log and errors it may still write to.
    TempFolder folder{"engine"};
    std::filesystem::path dir{folder.Path()};
    Log log;
    std::vector<std::string> errors;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace enginetest
