#pragma once
// The busy overlay: a shade, a spinning icon, a line of text and, for cancellable requests, one
// button. It comes up only after Config.LoaderDelay seconds (fast answers never flash it),
// blocks navigation while it is up, can hide itself Config.LoaderTimeout ms after a Loading
// call (the watchdog), and lives in the scene where it was first looked up.
//
// Only one delayed show is ever pending: a later Loading or Request cancels the earlier one, so
// after Hide nothing comes up.
//
//   loader->Loading(loc.Get("common.wait"), false, true);
//   loader->Request(loc.Get("common.loading"), [=] { CancelRequest(); loader->Hide(nullptr); });
//   loader->Hide(nullptr);

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Services.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "ui/LoaderTransition.h"

class Caches;
class Client;
class Exec;
class LoaderController;
class Navigator;

class Loader : public engine::Service<Loader> {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Loader";
    static constexpr const char* LOADING_ICON = "loading";
    static constexpr const char* LOADER_ICON_MASK = "loader-{0}-icon";

    using Action = std::function<void()>;

    // isNoDelay: at the next executor step; isWaiter: the watchdog hides it LoaderTimeout ms
    // after this call.
    void Loading(const std::string& text, bool isNoDelay, bool isWaiter);
    // With a button labelled "buttons.cancel" whose press runs callback; no watchdog.
    void Request(const std::string& text, Action callback, bool isNoDelay);
    // Shows at once.
    void Show(const std::string& icon, const std::string& content, const std::string& button,
              LoaderTransition transition, Action callback);
    // Releases the block, cancels the pending show and the watchdog, hides; callback runs when
    // the 0.2 s hide ends, also when nothing was shown.
    void Hide(Action callback);

    LoaderController* Controller() const;
    engine::GameObject* LoaderObject() const { return _loader.Get(); }
    bool IsPending() const { return _routineId != -1; }

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

private:
    static engine::Routine Waiter(engine::Weak<Loader> self);
    void ScheduleShow(bool isNoDelay, std::string text, std::string button, Action callback);
    void StopRoutine(int& id);
    void SwitchBlock(bool value);
    std::chrono::system_clock::time_point Now() const;

    engine::Weak<LoaderController> _controller;
    engine::Weak<engine::GameObject> _loader;
    Exec* _exec = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Navigator* _navigator = nullptr;
    int _routineId = -1;
    int _routineWaiterId = -1;
    std::chrono::system_clock::time_point _showTime;
};
