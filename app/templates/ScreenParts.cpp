/*
 * Builds the frame of a menu screen: a hidden, stretched root, a bar across its top edge and a
 * content area below it. AddBarBand takes the bar's height from Theme::TOP_BAR_HEIGHT and
 * AddContent cuts the same height off its stretched area, so the two meet without overlap.
 * AddTopBar fills that band and sizes its parts from the same constant.
 */
#include "app/templates/ScreenParts.h"

#include "app/templates/Kit.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/BindTextLocale.h"
#include "ui/CustomPopupView.h"

namespace screenkit {

void ScreenRoot(engine::GameObject& root) {
    root.SetActive(false);
    kit::Root(root).StretchToParent();
}

engine::GameObject* AddBarBand(const std::string& name, engine::GameObject* root) {
    engine::GameObject* bar = kit::AddObject(name, root, {0, Theme::TOP_BAR_HEIGHT});
    // Anchored to both top corners, so the width of 0 above means no difference from root's width.
    kit::Rect(bar).SetAnchors({0, 1}, {1, 1});
    kit::Rect(bar).SetPivot({0.5f, 1});
    kit::AddFill(bar, Theme::BACKGROUND_LIGHT);
    return bar;
}

engine::GameObject* AddTopBar(engine::GameObject* root, const std::string& titleKey,
                              std::function<void()> back) {
    engine::GameObject* bar = AddBarBand("TopBar", root);
    // An empty function leaves the control out; the title keeps its place, since it is laid out
    // without regard to it.
    if (back) {
        engine::GameObject* control =
            kit::AddObject("Back", bar, {Theme::TOP_BAR_HEIGHT, Theme::TOP_BAR_HEIGHT});
        kit::PinTo(control, {0, 0.5f});
        control->AddComponent<engine::HitArea>();
        control->AddComponent<PointerClickTrigger>()->AddClick(std::move(back));
        kit::AddIcon("Arrow", control, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT, "back-icon");
    }
    engine::Label* title =
        kit::AddLabel("Title", bar, {1200, Theme::TOP_BAR_HEIGHT - 2 * Theme::SPACE_XS},
                      {Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Center, true});
    kit::Bind<BindTextLocale>(title, titleKey);
    return bar;
}

engine::GameObject* AddContent(engine::GameObject* root) {
    engine::GameObject* content = kit::AddStretched("Content", root);
    kit::Rect(content).SetOffsetMax({0, -Theme::TOP_BAR_HEIGHT});
    return content;
}

engine::Label* AddMessage(engine::GameObject* parent) {
    engine::Label* message =
        kit::AddLabel("Message", parent, {1400, 240}, {Theme::TEXT_BODY, Theme::TEXT_LIGHT});
    message->gameObject()->SetActive(false);
    return message;
}

}  // namespace screenkit
