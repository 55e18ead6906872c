#pragma once
// Table creation, the screen "Create": a bet on the bet ladder, the table size, speed, blitz
// timing, game type and an optional 4-digit code that makes the table private. The choices are
// remembered between visits; because the record can hold the code it is kept in the protected
// store. "C" sends them; the reply enters the new table through the hand-off.

#include <string>
#include <vector>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "net/Connection.h"
#include "ui/ScreenController.h"

namespace engine {
class Slider;
class VerticalLayoutGroup;
}  // namespace engine
class Client;
class Connector;
class CreateView;
class DataBindContext;
class Game;
class Loader;
class Popup;
class Stats;
class SwitcherController;

class CreateScreen : public ScreenController {
public:
    static constexpr const char* TEMPLATE = "Screens/Create";
    static constexpr float PARAMS_SPACING = 8.0f;
    static constexpr const char* SLIDER_KEY = "slider_value";
    static constexpr const char* PARAMS_KEY = "game_params";
    static constexpr const char* PASSWORD_PLACEHOLDER = "_ _ _ _";
    static constexpr const char* CATEGORY = "Create";

    // Set in the template.
    engine::Weak<SwitcherController> PlayersSwitcher, SpeedSwitcher, BlitzSwitcher, TypeSwitcher;
    engine::Weak<engine::VerticalLayoutGroup> ParamsGroup;

    void OnStartShow(Json data) override;
    void OnShowed() override;
    void OnHide() override;

    // Bound to the template's controls.
    void OnBetSliderChange(float value);
    void CreateGame();
    void SetPassword();
    void ClearPassword();

    void OnPlayersSwitcherChange(int index);
    void OnSpeedSwitcherChange(int index);
    void OnBlitzSwitcherChange(int index);
    void OnTypeSwitcherChange(int index);

    void LoadParams();
    void LoadDefaults();
    void SaveParams();
    void SetPasswordText(const std::string& password);
    void OnGameCreate(Json result);

    const Json& Params() const { return _params; }
    const Json& BetsValues() const { return _betsValues; }

private:
    struct Attached {
        engine::Weak<SwitcherController> switcher;
        int id = 0;
    };
    void SetParam(const char* key, int value, const char* action);

    engine::Weak<engine::Slider> _betSlider;
    Json _params = Json::Object();
    Json _betsValues = Json::Array();
    CreateView* _view = nullptr;
    Stats* _stats = nullptr;
    Popup* _popup = nullptr;
    Client* _client = nullptr;
    Game* _game = nullptr;
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    DataBindContext* _context = nullptr;
    Connection::Callback _createCallback;
    std::vector<Attached> _handlers;
};
