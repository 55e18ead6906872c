/*
 * Turns the navigator's screen events into the virtual calls OnStartShow, OnShowed and OnHide.
 * Becoming active registers three listeners, and the start of a hide removes them, so a controller
 * hears one showing and then falls silent until it subscribes again. The data for a showing
 * travels through Settings: StartShowHandler reads the stored text, parses it and hands the result
 * on.
 */
#include "ui/ScreenController.h"

#include <stdexcept>

#include "engine/Services.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "ui/Navigator.h"

void ScreenController::Awake() {
    _navigator = engine::Services::Get<Navigator>();
}

void ScreenController::OnEnable() {
    Subscribe();
}

void ScreenController::OnDestroy() {
    Unsubscribe();
}

void ScreenController::Subscribe() {
    // Drops earlier registrations, so calling this twice does not make an event arrive twice.
    Unsubscribe();
    auto* navigator = engine::Services::Find<Navigator>();
    if (!navigator)
        return;
    _navigator = navigator;
    // The handlers ignore the name they get: the listening window decides who hears what.
    auto weak = WeakThis<ScreenController>();
    _startShowId = navigator->OnScreenStartShow.AddListener([weak](const std::string&) {
        if (auto self = weak.Lock())
            self->StartShowHandler();
    });
    _showedId = navigator->OnScreenShowed.AddListener([weak](const std::string&) {
        if (auto self = weak.Lock())
            self->OnShowed();
    });
    _startHideId = navigator->OnScreenStartHide.AddListener([weak](const std::string&) {
        if (auto self = weak.Lock())
            self->StartHideHandler();
    });
}

void ScreenController::Unsubscribe() {
    // This one id stands for all three: they are set together and zeroed together, and 0 means not
    // listening.
    if (_startShowId == 0)
        return;
    // The navigator outlives the menu scene; it may be gone only at engine teardown.
    if (auto* navigator = engine::Services::Find<Navigator>()) {
        navigator->OnScreenStartShow.RemoveListener(_startShowId);
        navigator->OnScreenShowed.RemoveListener(_showedId);
        navigator->OnScreenStartHide.RemoveListener(_startHideId);
    }
    _startShowId = _showedId = _startHideId = 0;
}

// Bad data does not stop the showing: text such as "[1]" parses but is no object, so it is logged
// and OnStartShow gets an empty Json. Empty text gives the same result without a log entry.
void ScreenController::StartShowHandler() {
    std::string text = Settings::Load(Navigator::SCREEN_DATA_KEY, "");
    Json data;
    if (!text.empty()) {
        try {
            data = Json::Parse(text);
            if (!data.IsObject())
                throw JsonError("screen data is not a JSON object");
        } catch (const std::exception& e) {
            engine::Services::Get<Stats>()->LogException(
                std::string("ScreenController parse crash: ") + e.what(), e);
            data = Json();
        }
    }
    OnStartShow(data);
}

void ScreenController::StartHideHandler() {
    // Comes before OnHide, so IsListening() is already false there and the next screen's start
    // event does not reach this controller.
    Unsubscribe();
    OnHide();
}

void ScreenController::Back() {
    _navigator->ScreenBack(Json(), ScreenTransition::BACK);
}

void ScreenController::Screen(const std::string& screen) {
    _navigator->Screen(screen, Json(), ScreenTransition::DEFAULT, true);
}

void ScreenController::Screen(const std::string& screen, Json data) {
    _navigator->Screen(screen, std::move(data), ScreenTransition::DEFAULT, true);
}
