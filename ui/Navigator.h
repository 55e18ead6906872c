#pragma once
// The one service that moves the user between scenes and, in the menu scene, between screens.
// It survives scene loads, so its history, scene stack and block outlive the scenes.
//
// Sections: scenes (Scene, Additive, SceneBack, Fade), screens (ApplyScreens, Screen,
// ScreenBack, the back key), the navigation block, events.
//
// Screen history: names, oldest first; its last entry is the screen shown (or being shown). It
// is emptied at every scene load. Every scene change stores its screen path ("screens_path",
// names joined by '|', an empty path included); the menu scene reads it once through
// ApplyScreens and stores "" back. The data of the latest screen request travels as JSON text
// in "screen_data" ("" for none); the screen's controller reads it when the screen starts to
// show.
//
// The navigation block is one flag, not a count: the last writer wins. A screen switch sets it
// until its slide-in ends, a scene change until its load starts, an additive load until it ends,
// and popups, dialogs and the busy overlay through SwitchBlock until they close. While it is
// set, screen requests and back presses (the key and ScreenBack) are dropped, not queued.

#include <memory>
#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/ui/Event.h"
#include "foundation/Config.h"
#include "foundation/Json.h"
#include "ui/IScreen.h"

class Client;
class Exec;
class ScreensManager;

class Navigator : public engine::Service<Navigator> {
public:
    static constexpr std::size_t SCENES_MAX = 8;
    static constexpr std::size_t SCREENS_MAX = 32;
    static constexpr float FADE_DURATION = 0.35f;
    static constexpr float FADE_FLASH_DURATION = 0.00001f;
    static constexpr const char* SCREENS_PATH_KEY = "screens_path";
    static constexpr const char* SCREEN_DATA_KEY = "screen_data";
    static constexpr const char* EXIT_TAG = "Exit";

    const engine::Color FADE_IN_COLOR{0, 0, 0, 1};
    const engine::Color FADE_OUT_COLOR{0, 0, 0, 0};

    // Raising any of these never fails: an event without listeners does nothing.
    engine::Event<const std::string&> OnAdditiveSceneLoaded;
    engine::Event<const std::string&> OnSceneLoaded;
    engine::Event<const std::string&> OnSceneUnloaded;
    engine::Event<const std::string&> OnScreenStartShow;
    engine::Event<const std::string&> OnScreenShowed;
    engine::Event<const std::string&> OnScreenStartHide;
    engine::Event<> OnAppExitRequest;
    engine::Event<> OnSceneExitRequest;

    // ---- scenes ----
    void Scene(const std::string& name, bool isFade, bool isFadeOutManually,
               const std::string& path, bool isSaveToHistory);
    void Additive(const std::string& name);
    // Back to the previous scene of the scene stack; with an empty stack the application quits.
    void SceneBack(bool isFade);
    // Covers (true) or uncovers (false) the screen in FADE_DURATION.
    void Fade(bool value);
    std::string CurrentScene() const;

    // ---- screens ----
    // Restores "screens_path" in the menu scene: false when there is nothing to restore.
    bool ApplyScreens();
    // Switches menu screen; data may be absent. Dropped while blocked, outside the menu scene
    // and for a name the screens manager does not hold.
    void Screen(const std::string& name, Json data, ScreenTransition transition,
                bool isSaveToHistory);
    void ScreenBack(Json data, ScreenTransition transition);
    void SetTemporaryBackData(Json data) { _temporaryData = std::move(data); }
    // Valid in the menu scene only ("" elsewhere).
    std::string CurrentScreen();
    std::string PreviousScreen();
    float ScreenHeight();
    const std::vector<std::string>& History() const { return _screens; }
    const std::vector<std::string>& SceneStack() const { return _scenes; }

    // ---- the navigation block ----
    void SwitchBlock(bool value) { _isBlocked = value; }
    bool IsBlocked() const { return _isBlocked; }
    bool IsSceneLoading() const { return _isSceneLoading; }

    // The client's configuration, Client.Config (the screens read the reference width there).
    const Config& GetConfig() const;

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

protected:
    void FixedUpdate() override;
    void Update() override;

private:
    void LoadScene(const std::string& scene, bool isFade, bool isFadeOutManually);
    static engine::Routine LoadRoutine(engine::Weak<Navigator> self, std::string scene, bool isFade,
                                       bool isFadeOutManually);
    static engine::Routine AdditiveRoutine(engine::Weak<Navigator> self, std::string scene);
    void StartFade(engine::Color from, engine::Color to, float duration,
                   std::function<void()> callback);
    ScreensManager* Manager();
    void PollBackKey();

    std::vector<std::string> _scenes;
    std::vector<std::string> _screens;
    engine::Weak<ScreensManager> _screensManager;
    int _routineId = -1;
    int _routineAdditiveId = -1;
    Exec* _exec = nullptr;
    Client* _client = nullptr;
    bool _isBlocked = false;
    bool _isSceneLoading = false;
    Json _temporaryData;
    int _sceneRequest = 0;  // the latest Scene call; a fade of an older one loads nothing
    long _backFrame = -1;   // the frame whose back press was handled
    int _loadedHandler = -1;
    int _unloadedHandler = -1;
};
