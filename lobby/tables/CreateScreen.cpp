/*
 * Lets the player choose the settings of a new table, keeps them between shows and sends them off.
 * _params is the one record behind it all: LoadParams fills it and sets the controls from it, the
 * change handlers write single keys, and CreateGame sends it whole. OnStartShow has to run first,
 * as it finds the controls and services the other steps use. OnGameCreate either enters the table,
 * offers to rejoin a running game or to buy credits, or shows the error. The settings are saved on
 * hide and after a request that did not fail.
 */
#include "lobby/tables/CreateScreen.h"

#include <cmath>

#include "account/Client.h"
#include "account/UserTools.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/Storage.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Slider.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/tables/BuyCredits.h"
#include "lobby/tables/CreateView.h"
#include "lobby/tables/TableHandOff.h"
#include "lobby/tables/TableRecord.h"
#include "net/Connector.h"
#include "platform/Hardware.h"
#include "table/Game.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/SwitcherController.h"

// Sections: screen cycle, parameters, changes, the code, creating.

namespace {

engine::ProtectedStore& Store() {
    return engine::Engine::Current().protectedStore();
}

}  // namespace

// ---- screen cycle ----

void CreateScreen::OnStartShow(Json) {
    // The view doubles as the mark that the lookups below were done, so later shows skip them.
    if (_view)
        return;
    _view = GetComponent<CreateView>();
    _context = GetComponent<DataBindContext>();
    if (auto* slider = GetComponentInChildren<engine::Slider>(true))
        _betSlider = engine::Weak<engine::Slider>(slider);
    _stats = engine::Services::Get<Stats>();
    _popup = engine::Services::Get<Popup>();
    _client = engine::Services::Get<Client>();
    _game = engine::Services::Get<Game>();
    _connector = engine::Services::Get<Connector>();
    _loader = engine::Services::Get<Loader>();
    auto weak = WeakThis<CreateScreen>();
    _createCallback = [weak](Json result) {
        if (auto self = weak.Lock())
            self->OnGameCreate(std::move(result));
    };
    // The switchers are initialized here, ahead of OnShowed, where LoadParams activates their
    // buttons.
    for (auto* switcher : {&PlayersSwitcher, &SpeedSwitcher, &BlitzSwitcher, &TypeSwitcher})
        if (auto held = switcher->Lock())
            held->Init();
    if (auto group = ParamsGroup.Lock())
        group->spacing = Hardware::IsTablet() ? -PARAMS_SPACING : PARAMS_SPACING;
}

void CreateScreen::OnShowed() {
    _stats->LogScreen(ScreensNames::CREATE_GAME);
    auto weak = WeakThis<CreateScreen>();
    using Handler = void (CreateScreen::*)(int);
    // Pairs each switcher with its handler, so one loop can attach all four. A switcher missing
    // from the template is skipped.
    const std::pair<engine::Weak<SwitcherController>*, Handler> switchers[] = {
        {&PlayersSwitcher, &CreateScreen::OnPlayersSwitcherChange},
        {&SpeedSwitcher, &CreateScreen::OnSpeedSwitcherChange},
        {&BlitzSwitcher, &CreateScreen::OnBlitzSwitcherChange},
        {&TypeSwitcher, &CreateScreen::OnTypeSwitcherChange}};
    for (const auto& [switcher, handler] : switchers) {
        auto held = switcher->Lock();
        if (!held)
            continue;
        // The init-capture copies the member pointer out of the structured binding, which a plain
        // capture could not take before C++20.
        int id = held->OnStateChange.AddListener([weak, handler = handler](int index) {
            if (auto self = weak.Lock())
                ((*self).*handler)(index);
        });
        // Kept with its switcher so that OnHide can remove exactly this listener.
        _handlers.push_back({*switcher, id});
    }
    // Runs with the listeners attached, so a change raised while the stored buttons are activated
    // passes through the same handlers as a tap and writes the same value back to _params.
    LoadParams();
    UserTools::CheckPointsForAd();
}

void CreateScreen::OnHide() {
    _loader->Hide(nullptr);
    for (auto& [switcher, id] : _handlers)
        if (auto held = switcher.Lock())
            held->OnStateChange.RemoveListener(id);
    _handlers.clear();
    SaveParams();
}

// ---- parameters ----

void CreateScreen::LoadParams() {
    // The bet ladder is a JSON array kept in the settings, and the slider's value is an index into
    // it. Without one, the ladder has two steps, the default minimum and maximum.
    const Config& config = _client->Config();
    std::string ladder = Settings::Load(config.BetsKey, "");
    if (ladder.empty()) {
        _betsValues = Json::Array({config.BetMinDefault, config.BetMaxDefault});
    } else {
        try {
            Json parsed = Json::Parse(ladder);
            if (!parsed.IsArray() || parsed.Empty())
                throw JsonError("not a bet ladder");
            _betsValues = parsed;
            if (auto slider = _betSlider.Lock()) {
                slider->SetMinValue(0);
                // The last index, not the count: a ladder of [100, 200, 500] gives the range 0 to
                // 2.
                slider->SetMaxValue(static_cast<float>(_betsValues.Size() - 1));
            }
        } catch (const std::exception& e) {
            // _betsValues is assigned after the checks, so a ladder that cannot be read leaves the
            // previous one in use.
            _stats->LogException(Utils::Format("Create parse temp bets crash: {0}", {ladder}), e);
        }
    }

    std::optional<std::string> stored = Store().Get(PARAMS_KEY);
    if (!stored || stored->empty()) {
        LoadDefaults();
        return;
    }
    try {
        int step = Settings::Load(SLIDER_KEY, 0);
        Json params = Json::Parse(*stored);
        if (!params.IsObject())
            throw JsonError("not a parameters record");
        // The values are read for their errors alone. A field that cannot be read as a number ends
        // in the catch below before _params has been replaced.
        for (const char* key : {"b", "mu", "s", "bl", "t"})
            params[key].AsInt64();
        _params = params;
        if (auto slider = _betSlider.Lock())
            slider->SetValue(static_cast<float>(step));
        int minCount = config.PlayersMinCount;
        // The switcher counts from 0 and the record holds real player counts: with a minimum of 2,
        // a stored 4 activates button 2. OnPlayersSwitcherChange adds the minimum back.
        if (auto held = PlayersSwitcher.Lock())
            held->Activate(_params["mu"].AsInt() - minCount);
        if (auto held = SpeedSwitcher.Lock())
            held->Activate(_params["s"].AsInt());
        if (auto held = BlitzSwitcher.Lock())
            held->Activate(_params["bl"].AsInt());
        if (auto held = TypeSwitcher.Lock())
            held->Activate(_params["t"].AsInt());
        SetPasswordText(TableRecord::Text(_params, "p"));
        (*_context)["bet"] = Utils::FormatNumber(_params["b"].AsInt64());
    } catch (const std::exception& e) {
        _stats->LogException(Utils::Format("Create parse crash: {0}", {*stored}), e);
        // Also replaces the unreadable record, since LoadDefaults saves, so the next show does not
        // fail on it again.
        LoadDefaults();
    }
}

void CreateScreen::LoadDefaults() {
    const Config& config = _client->Config();
    _params = Json::Object(
        {{"b", config.BetMinDefault}, {"mu", 3}, {"p", ""}, {"s", 0}, {"bl", 0}, {"t", 0}});
    SetPasswordText(PASSWORD_PLACEHOLDER);
    SaveParams();
    if (auto slider = _betSlider.Lock())
        slider->SetValue(0);
    // Button 1 stands for the 3 players set above when the minimum count is 2; the two have to be
    // changed together.
    if (auto held = PlayersSwitcher.Lock())
        held->Activate(1);
    for (auto* switcher : {&SpeedSwitcher, &BlitzSwitcher, &TypeSwitcher})
        if (auto held = switcher->Lock())
            held->Activate(0);
    (*_context)["bet"] = Utils::FormatNumber(_params["b"].AsInt64());
}

// Writes to two places: the slider's step to the settings and the parameters to the protected
// store. LoadParams reads both back.
void CreateScreen::SaveParams() {
    auto slider = _betSlider.Lock();
    Settings::Save(SLIDER_KEY, slider ? static_cast<int>(slider->value()) : 0);
    // A failed write is logged and goes no further, so hiding the screen or entering a new table
    // carries on without it.
    try {
        Store().Set(PARAMS_KEY, _params.ToString());
    } catch (const std::exception& e) {
        _stats->LogException("Create save crash", e);
    }
}

// ---- changes ----

void CreateScreen::OnBetSliderChange(float value) {
    // The slider's float is cut to a whole step. With the ladder [100, 200, 500] a value of 2 sets
    // the bet to 500; a step outside the ladder changes nothing.
    int step = static_cast<int>(value);
    if (step < 0 || step >= static_cast<int>(_betsValues.Size()))
        return;
    _params.Set("b", _betsValues[step].AsInt64());
    // The context and the stats are null until OnStartShow, so a slider change before that updates
    // the parameter alone.
    if (_context)
        (*_context)["bet"] = Utils::FormatNumber(_params["b"].AsInt64());
    if (_stats)
        _stats->LogEvent(CATEGORY, "Change bet");
}

void CreateScreen::SetParam(const char* key, int value, const char* action) {
    _params.Set(key, value);
    _stats->LogEvent(CATEGORY, action);
}

void CreateScreen::OnPlayersSwitcherChange(int index) {
    SetParam("mu", index + _client->Config().PlayersMinCount, "Change players");
}
void CreateScreen::OnSpeedSwitcherChange(int index) {
    SetParam("s", index, "Change speed");
}
void CreateScreen::OnBlitzSwitcherChange(int index) {
    SetParam("bl", index, "Change blitz");
}
void CreateScreen::OnTypeSwitcherChange(int index) {
    SetParam("t", index, "Change type");
}

// ---- the code ----

void CreateScreen::SetPassword() {
    _stats->LogEvent(CATEGORY, "Password open");
    auto weak = WeakThis<CreateScreen>();
    _popup->Custom(
        _client->Config().PasswordPopup(), PopupTransition::DEFAULT, true, [weak](Json result) {
            auto self = weak.Lock();
            if (!self)
                return;
            // A result that is not a string counts as an empty code, which removes a password set
            // earlier and brings the placeholder back.
            std::string code = result && result.IsString() ? result.AsString() : std::string();
            self->_params.Set("p", code);
            self->SetPasswordText(code);
        });
}

void CreateScreen::ClearPassword() {
    _stats->LogEvent(CATEGORY, "Password clear");
    _params.Set("p", "");
    SetPasswordText(PASSWORD_PLACEHOLDER);
}

// Changes just the display: the text, and a clear button that appears with a real code. The "p"
// parameter is set by the callers.
void CreateScreen::SetPasswordText(const std::string& password) {
    if (password.empty() || password == PASSWORD_PLACEHOLDER) {
        (*_context)["password"] = PASSWORD_PLACEHOLDER;
        (*_context)["clear-button"] = false;
        return;
    }
    _stats->LogEvent(CATEGORY, "Password setup");
    (*_context)["password"] = password;
    (*_context)["clear-button"] = true;
}

// ---- creating ----

void CreateScreen::CreateGame() {
    _stats->LogEvent(CATEGORY, "New game attempt");
    _loader->Loading(Frontend::Text(BaseLocalizations::Common::WAIT), false, true);
    // The whole record travels as the single element of the request's parameters. The loader shown
    // above stays until OnGameCreate hides it.
    _connector->Use(Connector::USER)
        ->SendRequest("C", Json::Array({_params}), _createCallback, true);
}

void CreateScreen::OnGameCreate(Json result) {
    _loader->Hide(nullptr);
    RequestCheck check = _connector->IsRequestValidated(result, _createCallback, false);
    if (check != RequestCheck::ERROR) {
        SaveParams();
        // A captcha take-over is no table yet: the resent request answers here again.
        if (check == RequestCheck::CAPTCHA || !TableHandOff::IsAddress(TableRecord::At(result, 1)))
            return;
        // A success reply has the hand-off pair at 0 and 1, and the check above has found an
        // address at 1.
        TableHandOff::Enter(result[0], result[1]);
        _stats->LogEvent(CATEGORY, "New game success");
        return;
    }
    std::string code = TableRecord::ErrorCode(result);
    auto weak = WeakThis<CreateScreen>();
    // The player already sits in a game, and the reply says which. Element 0 is the code here, so
    // the hand-off pair moves up by one, to 1 and 2. The lambda keeps the reply until the dialog
    // is answered.
    if (code == "GA") {
        _stats->LogEvent(CATEGORY, "Already in game attempt");
        _popup->Dialog(Frontend::Text(BaseLocalizations::Headers::CONFIRM),
                       Frontend::Text(BaseLocalizations::Game::JOIN_EXISTS_CONFIRM),
                       Frontend::Text(BaseLocalizations::Buttons::NO_YES),
                       [weak, result](int index) {
                           auto self = weak.Lock();
                           if (!self || index <= 0)
                               return;
                           self->_stats->LogEvent(CATEGORY, "Already in game confirm");
                           // The address was not checked on this path, so a hand-off that throws
                           // is logged here and does not escape into the popup.
                           try {
                               TableHandOff::Enter(result[1], result[2]);
                           } catch (const std::exception& e) {
                               self->_stats->LogException("Create rejoin hand-off fail", e);
                           }
                       });
        return;
    }
    if (code == "GNA") {
        tables::OfferBuyCredits(*this, *_popup, *_stats, CATEGORY);
        return;
    }
    // Reached by codes without an answer of their own; the two above return before this, so they
    // are not logged as failures.
    _stats->LogEvent(CATEGORY, "New game fail", code, 0);
    _popup->Error(Frontend::ErrorText(Connector::USER, code), nullptr);
}
