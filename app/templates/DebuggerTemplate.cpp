// "Prefabs/Debugger": the debug overlay. A canvas above everything else with a small panel in
// the top-left corner holding three caption and value rows; the value labels are bound to
// "user-ping", "game-ping" and "fps" through the root's DataBindContext and named after their
// keys. Nothing in it takes pointer events.

#include <string>

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/BindText.h"
#include "ui/DataBindContext.h"
#include "ui/Debugger.h"

namespace {

constexpr int SORTING_ORDER = 1000;
constexpr float ROW_HEIGHT = 40;
constexpr engine::Vector2 TOP_LEFT{0, 1};
constexpr kit::TextStyle TEXT{Theme::TEXT_DEBUG, Theme::DEBUG_TEXT, engine::TextAlignment::Left};

engine::Label* AddLabel(const std::string& name, engine::GameObject* panel, float x, float y,
                        float width, const std::string& text) {
    engine::Label* label = kit::AddLabel(name, panel, {width, ROW_HEIGHT}, TEXT, {x, y});
    kit::PinTo(label->gameObject(), TOP_LEFT);
    label->SetText(text);
    return label;
}

}  // namespace

void BuildDebugger(engine::GameObject& root) {
    kit::CanvasRoot(root, SORTING_ORDER);
    root.AddComponent<DataBindContext>();

    engine::GameObject* panel =
        kit::AddObject("Panel", &root, {320, ROW_HEIGHT * 3 + 20}, {10, -10});
    kit::PinTo(panel, TOP_LEFT);
    kit::AddFill(panel, Theme::DEBUG_BACKGROUND)->raycastTarget = false;

    const char* rows[][2] = {
        {Debugger::USER_PING, "user"}, {Debugger::GAME_PING, "game"}, {Debugger::FPS, "fps"}};
    float y = -10;
    for (const auto& row : rows) {
        AddLabel(std::string(row[1]) + "-caption", panel, 10, y, 110, row[1]);
        engine::Label* value = AddLabel(row[0], panel, 130, y, 180, "");
        kit::Bind<BindText>(value, row[0]);
        y -= ROW_HEIGHT;
    }
}
