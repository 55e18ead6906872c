/*
 * Runs scene loads as executor routines and passes screen switches to the ScreensManager of the
 * loaded scene. A scene change saves its screen path, optionally covers the screen, then drops the
 * old scene's manager and history before loading. A screen switch records history and data first,
 * then lets the manager's callbacks raise the events and lift the block. Routines and callbacks
 * hold the service weakly and check it before touching its state.
 */
#include "ui/Navigator.h"

#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/ScreenFade.h"
#include "foundation/Exec.h"
#include "foundation/Settings.h"
#include "ui/ScreensManager.h"

// ---- service ----

void Navigator::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    _scenes.reserve(SCENES_MAX);
    _screens.reserve(SCREENS_MAX);
    auto& scenes = engine::Engine::Current().scenes();
    auto weak = WeakThis<Navigator>();
    _loadedHandler = scenes.OnSceneLoaded([weak](const std::string& name, engine::LoadSceneMode) {
        if (auto self = weak.Lock())
            self->OnSceneLoaded.Invoke(name);
    });
    _unloadedHandler = scenes.OnSceneUnloaded([weak](const std::string& name) {
        if (auto self = weak.Lock())
            self->OnSceneUnloaded.Invoke(name);
    });
    _exec = engine::Services::Get<Exec>();
    _client = engine::Services::Get<Client>();
}

void Navigator::OnServiceDestroy() {
    // The engine may already be gone at shutdown, and then there is no scene list to remove the
    // handlers from.
    if (engine::Engine::HasCurrent()) {
        auto& scenes = engine::Engine::Current().scenes();
        scenes.RemoveHandler(_loadedHandler);
        scenes.RemoveHandler(_unloadedHandler);
    }
}

const Config& Navigator::GetConfig() const {
    // Before OnServiceCreate has set _client, the service is looked up directly.
    return _client ? _client->Config() : engine::Services::Get<Client>()->Config();
}

// ---- scenes ----

std::string Navigator::CurrentScene() const {
    return engine::Engine::Current().scenes().ActiveSceneName();
}

void Navigator::Scene(const std::string& name, bool isFade, bool isFadeOutManually,
                      const std::string& path, bool isSaveToHistory) {
    auto& scenes = engine::Engine::Current().scenes();
    if (_isSceneLoading) {
        scenes.UnloadSceneAsync(scenes.ActiveSceneName());
        _exec->Stop(_routineId);
    }
    // Numbers the request so that a covering fade can tell whether it is still the latest. If
    // scene A gets 1 and scene B gets 2 before A's fade ends, A's callback sees 2 and loads
    // nothing.
    int request = ++_sceneRequest;
    _isBlocked = true;
    _isSceneLoading = true;
    // Stored before the load begins, so it is in place when the new scene's menu controller asks
    // for it.
    Settings::Save(SCREENS_PATH_KEY, path);
    if (isSaveToHistory)
        _scenes.push_back(name);
    if (!isFade) {
        LoadScene(name, isFade, isFadeOutManually);
        return;
    }
    auto weak = WeakThis<Navigator>();
    // FADE_OUT_COLOR has alpha 0 and FADE_IN_COLOR alpha 1, so this order goes from clear to black
    // and covers the screen.
    StartFade(FADE_OUT_COLOR, FADE_IN_COLOR, FADE_DURATION,
              [weak, request, name, isFade, isFadeOutManually] {
                  auto self = weak.Lock();
                  // A later change replaced this one while the screen was covering.
                  if (!self || self->_sceneRequest != request)
                      return;
                  self->LoadScene(name, isFade, isFadeOutManually);
              });
}

void Navigator::LoadScene(const std::string& scene, bool isFade, bool isFadeOutManually) {
    // The manager belongs to the scene being left. Once it is dropped, Manager() searches again
    // and finds the one in the new scene.
    if (auto* manager = _screensManager.Get())
        manager->Unsubscribe();
    _screensManager.Reset();
    _screens.clear();
    _routineId = _exec->Run(LoadRoutine(WeakThis<Navigator>(), scene, isFade, isFadeOutManually));
    _isBlocked = false;
}

// Static, with its arguments taken by value, because the routine is suspended across frames and
// must not depend on the caller's strings or on a live navigator.
engine::Routine Navigator::LoadRoutine(engine::Weak<Navigator> self, std::string scene, bool isFade,
                                       bool isFadeOutManually) {
    auto operation = engine::Engine::Current().scenes().LoadSceneAsync(scene);
    while (!operation->isDone)
        co_await engine::NextFrame{};
    auto me = self.Lock();
    if (!me)
        co_return;
    // The routine ends here, which frees its executor id.
    me->_isSceneLoading = false;
    if (!isFade)
        co_return;
    // The manual case goes to black almost instantly and stays there until someone calls
    // Fade(false). The other case goes from black to clear over 0.35 s.
    if (isFadeOutManually)
        me->StartFade(me->FADE_OUT_COLOR, me->FADE_IN_COLOR, FADE_FLASH_DURATION, {});
    else
        me->StartFade(me->FADE_IN_COLOR, me->FADE_OUT_COLOR, FADE_DURATION, {});
}

void Navigator::Additive(const std::string& name) {
    _isBlocked = true;
    _isSceneLoading = true;
    _routineAdditiveId = _exec->Run(AdditiveRoutine(WeakThis<Navigator>(), name));
}

engine::Routine Navigator::AdditiveRoutine(engine::Weak<Navigator> self, std::string scene) {
    auto operation =
        engine::Engine::Current().scenes().LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
    while (!operation->isDone)
        co_await engine::NextFrame{};
    auto me = self.Lock();
    if (!me)
        co_return;
    me->_isBlocked = false;
    me->_isSceneLoading = false;
    me->OnAdditiveSceneLoaded.Invoke(scene);
}

void Navigator::SceneBack(bool isFade) {
    if (_scenes.empty()) {
        engine::Engine::Current().Quit();
        return;
    }
    // The top entry is the scene being left. With "A", "B" the pop leaves "A", which is loaded
    // without being saved, as it is already on the stack.
    _scenes.pop_back();
    if (!_scenes.empty() && !_scenes.back().empty())
        Scene(_scenes.back(), isFade, false, "", false);
}

void Navigator::Fade(bool value) {
    if (value)
        StartFade(FADE_OUT_COLOR, FADE_IN_COLOR, FADE_DURATION, {});
    else
        StartFade(FADE_IN_COLOR, FADE_OUT_COLOR, FADE_DURATION, {});
}

void Navigator::StartFade(engine::Color from, engine::Color to, float duration,
                          std::function<void()> callback) {
    engine::Services::Get<engine::ScreenFade>()->Fade(from, to, duration, std::move(callback));
}

// ---- screens ----

ScreensManager* Navigator::Manager() {
    if (auto* held = _screensManager.Get())
        return held;
    auto* found = engine::FindObjectOfType<ScreensManager>(true);
    if (found)
        _screensManager = found->WeakThis<ScreensManager>();
    return found;
}

bool Navigator::ApplyScreens() {
    std::string path = Settings::Load(SCREENS_PATH_KEY, "");
    // Cleared before parsing, so the path is used up even when none of its names can be restored.
    Settings::Save(SCREENS_PATH_KEY, std::string());
    if (path.empty())
        return false;
    // Only names this menu holds are restored: a stored path from an older build may name a
    // screen that no longer exists, and showing nothing would leave the menu empty.
    ScreensManager* manager = Manager();
    std::vector<std::string> names;
    std::size_t start = 0;
    // With "Main|Shop" (9 characters) the first bar is at 4 and yields "Main"; the second search
    // finds none, so bar becomes 9, yields "Shop" and start becomes 10, which ends the loop. Empty
    // parts, as after a trailing bar, are skipped.
    while (start <= path.size()) {
        std::size_t bar = path.find('|', start);
        if (bar == std::string::npos)
            bar = path.size();
        std::string name = path.substr(start, bar - start);
        if (!name.empty() && manager && manager->Has(name))
            names.push_back(name);
        start = bar + 1;
    }
    if (names.empty())
        return false;
    // The whole path goes into the history but only its last screen is shown, so back steps lead
    // through the earlier ones. Screen is told not to save, or that last name would be there
    // twice.
    for (const std::string& name : names)
        _screens.push_back(name);
    Screen(names.back(), Json(), ScreenTransition::DEFAULT, false);
    return true;
}

void Navigator::Screen(const std::string& name, Json data, ScreenTransition transition,
                       bool isSaveToHistory) {
    if (_isBlocked)
        return;
    ScreensManager* manager = Manager();
    if (!manager || !manager->Has(name))
        return;
    // Pushed only after the checks above, so a dropped request leaves no entry behind.
    if (isSaveToHistory)
        _screens.push_back(name);
    // Set before Show: if the manager called back at once, a later assignment would undo the
    // release and leave navigation blocked.
    _isBlocked = true;
    bool none = data.IsAbsent() || data.IsNull();
    // Must precede Show, because the screen's controller reads this text as the screen starts to
    // show.
    Settings::Save(SCREEN_DATA_KEY, none ? std::string() : data.ToString());
    auto weak = WeakThis<Navigator>();
    manager->Show(
        name, transition,
        [weak, name] {
            if (auto self = weak.Lock()) {
                // Temporary back data lasts only until the next screen starts, so it cannot leak
                // into a later back step.
                self->_temporaryData = Json();
                self->OnScreenStartShow.Invoke(name);
            }
        },
        [weak, name] {
            if (auto self = weak.Lock()) {
                self->_isBlocked = false;
                self->OnScreenShowed.Invoke(name);
            }
        },
        [weak](const std::string& previous) {
            if (auto self = weak.Lock())
                self->OnScreenStartHide.Invoke(previous);
        });
}

void Navigator::ScreenBack(Json data, ScreenTransition transition) {
    if (_isBlocked)
        return;
    if (_screens.empty()) {
        OnSceneExitRequest.Invoke();
        return;
    }
    std::string removed = _screens.back();
    _screens.pop_back();
    // With "Main", "Shop" the pop leaves "Main" to show. With "Main" alone nothing is left, so the
    // exit tag is chosen, "Main" is put back and the exit is only requested, which keeps the
    // history right if the user stays.
    std::string previous = _screens.empty() ? std::string(EXIT_TAG) : _screens.back();
    if (previous == EXIT_TAG) {
        _screens.push_back(removed);
        OnAppExitRequest.Invoke();
        return;
    }
    // Data set through SetTemporaryBackData takes precedence over the argument.
    Json backData = _temporaryData.IsAbsent() ? std::move(data) : _temporaryData;
    Screen(previous, backData, transition, false);
}

std::string Navigator::CurrentScreen() {
    auto* manager = Manager();
    return manager ? manager->CurrentScreen() : std::string();
}

std::string Navigator::PreviousScreen() {
    auto* manager = Manager();
    return manager ? manager->PreviousScreen() : std::string();
}

float Navigator::ScreenHeight() {
    auto* manager = Manager();
    return manager ? manager->Height() : 0;
}

// ---- the back key ----

// The key is polled at the fixed step. A frame may hold several fixed steps or none, so each
// press is handled once: at the frame's first fixed step, else in its update.
void Navigator::FixedUpdate() {
    PollBackKey();
}

void Navigator::Update() {
    PollBackKey();
}

void Navigator::PollBackKey() {
    auto* input = engine::Services::Find<engine::Input>();
    if (!input || !input->backPressed())
        return;
    long frame = engine::Engine::Current().time().frameCount;
    if (frame == _backFrame)
        return;
    // Recorded before the block is checked, so a press made during a block is used up and cannot
    // act later in the same frame if the block is lifted.
    _backFrame = frame;
    if (_isBlocked)
        return;
    ScreenBack(_temporaryData, ScreenTransition::BACK);
}
