// "Screens/Create": table creation, made inactive. A top bar with "Back", the column "Params"
// (CreateScreen::ParamsGroup) of rows - the bet slider "BetSlider" with the bet "bet", the tab
// bars "Players", "Speed", "Blitz" and "Type", the code button "PasswordButton" showing
// "password" with "ClearButton" (bound to "clear-button") - and "CreateButton" at the bottom.

#include <string>
#include <vector>

#include "app/templates/LobbyParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "lobby/tables/CreateScreen.h"
#include "lobby/tables/CreateView.h"
#include "ui/BindText.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/SwitcherButton.h"
#include "ui/SwitcherController.h"

namespace {

// A row is 1500 wide: 360 for the name, a gap of SPACE_M and the rest, 1140 - SPACE_M, for the
// controls. Wider controls in any row have to fit into that remainder.
constexpr float ROW_WIDTH = 1500;
constexpr float ROW_HEIGHT = 108;
constexpr float LABEL_WIDTH = 360;
constexpr float CONTROLS_WIDTH = ROW_WIDTH - LABEL_WIDTH - Theme::SPACE_M;

// One parameter row: its name on the left, its controls laid side by side on the right.
engine::GameObject* AddParamRow(const std::string& name, engine::GameObject* column,
                                const std::string& key) {
    // The name is centred at -750 + 180 = -570, so it covers -750 to -390. The controls are placed
    // from the opposite side, ending at 750, which leaves exactly SPACE_M between the two.
    engine::GameObject* row = kit::AddObject(name, column, {ROW_WIDTH, ROW_HEIGHT});
    lobbykit::AddCaption("Label", row, {LABEL_WIDTH, ROW_HEIGHT}, lobbykit::LIGHT_LEFT, key,
                         {-ROW_WIDTH / 2 + LABEL_WIDTH / 2, 0});
    engine::GameObject* controls = kit::AddObject("Controls", row, {CONTROLS_WIDTH, ROW_HEIGHT},
                                                  {ROW_WIDTH / 2 - CONTROLS_WIDTH / 2, 0});
    kit::AddLayout<engine::HorizontalLayoutGroup>(controls, engine::ChildAlignment::MiddleLeft,
                                                  Theme::SPACE_S);
    // The inner box is returned, not the row, so whatever callers add is lined up by its layout
    // and does not disturb the name.
    return controls;
}

// The switcher sits on the controls box itself, so a row can hold one set of choices. With
// isLiteral the strings are shown as they are, as for the player counts; otherwise they are locale
// keys.
SwitcherController* AddSwitcher(engine::GameObject* controls, const std::vector<std::string>& keys,
                                bool isLiteral) {
    auto* switcher = controls->AddComponent<SwitcherController>();
    // Three or more choices get 300 each so that they fit side by side, and two get 360. Three
    // take 900 plus two gaps.
    float width = keys.size() > 2 ? 300 : 360;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto* button = lobbykit::AddChoice<SwitcherButton>("Choice" + std::to_string(i), controls,
                                                           keys[i], width, isLiteral);
        // The position in Buttons equals the position in keys, so reordering the keys changes
        // which index a choice has. The handles are weak and do not keep the buttons alive.
        switcher->Buttons.push_back(engine::Weak<SwitcherButton>(button));
    }
    return switcher;
}

}  // namespace

void BuildCreateScreen(engine::GameObject& root) {
    root.SetActive(false);
    kit::Root(root).StretchToParent();
    root.AddComponent<CreateView>();
    auto* screen = root.AddComponent<CreateScreen>();
    root.AddComponent<DataBindContext>();

    lobbykit::AddTopBar(&root, "lobby.create-table", kit::Call(screen, &CreateScreen::Back));

    engine::GameObject* column = kit::AddObject("Params", &root, {ROW_WIDTH, 700}, {0, 40});
    // Six rows of 108 take 648 of the column's 700 before spacing. The group is handed to the
    // screen, which can then reach the layout after it is built.
    auto* group = kit::AddLayout<engine::VerticalLayoutGroup>(
        column, engine::ChildAlignment::MiddleCenter, CreateScreen::PARAMS_SPACING);
    screen->ParamsGroup = engine::Weak<engine::VerticalLayoutGroup>(group);

    engine::GameObject* bet = AddParamRow("Bet", column, "lobby.bet");
    engine::Slider* slider = lobbykit::AddSlider("BetSlider", bet, 760);
    // The slider's upper end is 1, so the handler gets a position on the scale; the amount shown
    // comes through the "bet" binding. This is set before the listener is added, so the set-up
    // cannot trigger it.
    slider->SetMaxValue(1);
    // The listener holds the screen weakly, so a change that arrives after the screen is gone is
    // ignored.
    slider->onValueChanged.AddListener([weak = engine::Weak<CreateScreen>(screen)](float value) {
        if (auto self = weak.Lock())
            self->OnBetSliderChange(value);
    });
    engine::GameObject* betValue = kit::AddObject("BetValue", bet, {300, ROW_HEIGHT});
    kit::AddIcon("PointsIcon", betValue, {Theme::ICON, Theme::ICON}, Theme::ACCENT, "points-icon");
    // Child 0 is the icon because it was added first. Adding anything before it would move the
    // wrong object.
    kit::Rect(betValue->Child(0)).SetAnchoredPosition({-110, 0});
    kit::Bind<BindText>(
        kit::AddLabel("bet", betValue, {200, ROW_HEIGHT},
                      {Theme::TEXT_HEADER, Theme::ACCENT, engine::TextAlignment::Left, true},
                      {40, 0}),
        "bet");

    // The first choice, index 0, is the table for "2", index 1 for "3" and index 2 for "4".
    screen->PlayersSwitcher = engine::Weak<SwitcherController>(
        AddSwitcher(AddParamRow("Players", column, "lobby.players"), {"2", "3", "4"}, true));
    screen->SpeedSwitcher = engine::Weak<SwitcherController>(
        AddSwitcher(AddParamRow("Speed", column, "lobby.speed"),
                    {"lobby.speed-normal", "lobby.speed-fast"}, false));
    screen->BlitzSwitcher = engine::Weak<SwitcherController>(AddSwitcher(
        AddParamRow("Blitz", column, "game.blitz"), {"lobby.blitz-off", "lobby.blitz-on"}, false));
    screen->TypeSwitcher = engine::Weak<SwitcherController>(
        AddSwitcher(AddParamRow("Type", column, "lobby.type"),
                    {"lobby.type-0", "lobby.type-1", "lobby.type-2"}, false));

    engine::GameObject* code = AddParamRow("Code", column, "lobby.code");
    kit::Button password = kit::AddButton(
        "PasswordButton", code,
        {.size = {420, 88}, .color = Theme::SECONDARY, .sprite = Theme::SPRITE_OUTLINE},
        kit::Call(screen, &CreateScreen::SetPassword));
    // The placeholder gives the button a text before the binding delivers its first value.
    password.caption->SetText(CreateScreen::PASSWORD_PLACEHOLDER);
    kit::Bind<BindText>(password.caption, "password");
    engine::GameObject* clear =
        kit::AddObject("ClearButton", code, {Theme::ICON + Theme::SPACE_M, 88});
    // The hit area makes the whole object respond to taps, not just the cross, and gives the
    // visibility binding a component to attach to.
    clear->AddComponent<engine::HitArea>();
    clear->AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(screen, &CreateScreen::ClearPassword));
    kit::AddIcon("Cross", clear, {Theme::CLOSE_GLYPH, Theme::CLOSE_GLYPH}, Theme::TEXT_LIGHT,
                 Theme::SPRITE_CLOSE);
    kit::Bind<BindVisible>(clear->GetComponent<engine::HitArea>(), "clear-button");
    clear->SetActive(false);

    engine::GameObject* create =
        lobbykit::AddTextButton("CreateButton", &root, "lobby.create", {520, Theme::BUTTON_HEIGHT},
                                Theme::PRIMARY, kit::Call(screen, &CreateScreen::CreateGame));
    // Pinned to the bottom of the screen and not part of the column, so changes to the row spacing
    // do not move it.
    kit::PinTo(create, {0.5f, 0});
    kit::Rect(create).SetAnchoredPosition({0, Theme::SPACE_L});
}
