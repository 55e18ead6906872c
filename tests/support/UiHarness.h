#pragma once
// A small harness for UI tests: an Engine on a fresh temporary folder (data, cache, resources)
// with the manual clock, frame stepping, lookups by object name, and a record of what the
// engine's dispatcher caught and what was reported to analytics.
//
//   uitest::UiHarness ui;
//   ui.RegisterMenuScene();          // "Menu" with the test screens Main, Games and Chat
//   ui.LoadScene("Menu");            // opens the stored screen path, else "Main"
//   ui.StepSeconds(0.3f);            // past the 0.25 s slide
//   auto* games = ui.Find("Games");
//
// The test screens' controllers append "<screen>:<event>" to ui.log: "listen" when their object
// becomes active, "OnStartShow <data JSON or absent>", "OnShowed", "OnHide", "off" when their
// object goes inactive.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/Json.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/TempFolder.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"

namespace uitest {

// A menu screen's view with a name given at construction.
class TestScreenView : public ScreenView {
public:
    explicit TestScreenView(std::string name) : _name(std::move(name)) {}
    std::string Name() const override { return _name; }

private:
    std::string _name;
};

// A menu screen's controller that logs what it hears.
class TestScreenController : public ScreenController {
public:
    TestScreenController(std::vector<std::string>* log, std::string screen)
        : _log(log), _screen(std::move(screen)) {}
    void OnStartShow(Json data) override {
        Add("OnStartShow " + (data.IsAbsent() ? std::string("absent") : data.ToString()));
        lastData = data;
    }
    void OnShowed() override { Add("OnShowed"); }
    void OnHide() override { Add("OnHide"); }
    Json lastData;

protected:
    void OnEnable() override {
        ScreenController::OnEnable();
        Add("listen");
    }
    void OnDisable() override { Add("off"); }

private:
    void Add(const std::string& what) { _log->push_back(_screen + ":" + what); }
    std::vector<std::string>* _log;
    std::string _screen;
};

class UiHarness {
public:
    UiHarness();
    ~UiHarness();
    UiHarness(const UiHarness&) = delete;
    UiHarness& operator=(const UiHarness&) = delete;

    engine::Engine& Engine() { return *_engine; }
    const std::filesystem::path& Dir() const { return _dir; }
    std::filesystem::path ResourcesDir() const { return _dir / "resources"; }
    // Writes a file under the resources folder (folders are made as needed).
    void WriteResource(const std::string& path, const std::string& content);
    void WriteResource(const std::string& path, const std::vector<std::uint8_t>& bytes);

    // Frames of dt each; StepSeconds steps until at least seconds of game time have passed.
    void Step(int frames = 1, float dt = FRAME);
    void StepSeconds(float seconds, float dt = FRAME);
    static constexpr float FRAME = 1.0f / 60;

    // The first object of that name in every loaded scene and the kept objects, inactive ones
    // included, in hierarchy order; null when none.
    engine::GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindComponent(std::string_view name) const {
        auto* object = Find(name);
        return object ? object->GetComponent<T>() : nullptr;
    }

    // Loads a registered scene and steps until it is the active one.
    void LoadScene(const std::string& name);
    // Registers the test "Menu" scene: a canvas carrying the ScreensManager, the inactive
    // screens Main, Games and Chat under it and, with autoStart, a starter that opens the stored
    // screen path (Navigator::ApplyScreens) or else "Main", as the menu's controller does.
    void RegisterMenuScene(bool autoStart = true);
    // Registers an empty scene of that name (a stand-in for the splash or table scene).
    void RegisterEmptyScene(const std::string& name);
    // The back key goes down in the next frame.
    void PressBack();

    // What the engine's dispatcher caught, "<where>: <message>".
    std::vector<std::string> engineErrors;
    // What reached analytics since the harness started (installed on the Stats service).
    RecordingAnalytics* analytics = nullptr;
    std::vector<RecordingAnalytics::Record> ErrorReports() const { return analytics->Of("error"); }

    // Free log for test components (the test screens write here).
    std::vector<std::string> log;
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

private:
    TempFolder _folder{"ui"};
    std::filesystem::path _dir;
    std::unique_ptr<engine::Engine> _engine;
};

}  // namespace uitest
