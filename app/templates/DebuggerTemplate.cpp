// "Prefabs/Debugger": the debug overlay. A canvas above everything else with a small panel in
// the top-left corner holding three caption and value rows; the value labels are bound to
// "user-ping", "game-ping" and "fps" through the root's DataBindContext and named after their
// keys. Nothing in it takes pointer events.

#include <memory>

#include "app/templates/TemplateParts.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "ui/BindText.h"
#include "ui/DataBindContext.h"
#include "ui/Debugger.h"

namespace {

using templateparts::Rect;

constexpr int SORTING_ORDER = 1000;
constexpr float ROW_HEIGHT = 40;

engine::Label* AddLabel(const std::string& name, engine::GameObject* parent, float x, float y,
                        float width, const std::string& text) {
    engine::GameObject* object = engine::CreateUIObject(name, parent);
    Rect(object).SetAnchors({0, 1}, {0, 1});
    Rect(object).SetPivot({0, 1});
    Rect(object).SetSizeDelta({width, ROW_HEIGHT});
    Rect(object).SetAnchoredPosition({x, y});
    auto* label = object->AddComponent<engine::Label>();
    label->fontSize = Theme::TEXT_DEBUG;
    label->color = Theme::DEBUG_TEXT;
    label->alignment = engine::TextAlignment::Left;
    label->raycastTarget = false;
    label->SetText(text);
    return label;
}

void BuildDebugger(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>()->sortingOrder = SORTING_ORDER;
    root.AddComponent<DataBindContext>();

    engine::GameObject* panel = engine::CreateUIObject("Panel", &root);
    Rect(panel).SetAnchors({0, 1}, {0, 1});
    Rect(panel).SetPivot({0, 1});
    Rect(panel).SetSizeDelta({320, ROW_HEIGHT * 3 + 20});
    Rect(panel).SetAnchoredPosition({10, -10});
    auto* shade = panel->AddComponent<engine::Image>();
    shade->color = Theme::DEBUG_BACKGROUND;
    shade->raycastTarget = false;

    const char* rows[][2] = {
        {Debugger::USER_PING, "user"}, {Debugger::GAME_PING, "game"}, {Debugger::FPS, "fps"}};
    float y = -10;
    for (const auto& row : rows) {
        AddLabel(std::string(row[1]) + "-caption", panel, 10, y, 110, row[1]);
        engine::Label* value = AddLabel(row[0], panel, 130, y, 180, "");
        value->gameObject()->AddComponent<BindText>()->Tag = row[0];
        y -= ROW_HEIGHT;
    }
}

}  // namespace

void RegisterDebuggerTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Config().Debugger(), BuildDebugger);
}
