// "Prefabs/Notice": one notice card, anchored at the top edge of the notices' canvas. The card
// is the tap area (NoticeController::OnClick); it holds the image bound to "icon", the label
// bound to "content" and a close control (NoticeController::Close).

#include <memory>

#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/NoticeView.h"

namespace {

engine::RectTransform& Rect(engine::GameObject* object) {
    return *object->TransformAs<engine::RectTransform>();
}

void BuildNotice(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    engine::RectTransform& card = *root.TransformAs<engine::RectTransform>();
    card.SetAnchors({0.5f, 1}, {0.5f, 1});
    card.SetPivot({0.5f, 1});
    card.SetSizeDelta({Theme::NOTICE_WIDTH, NoticeView::NOTICE_HEIGHT});
    root.AddComponent<engine::Image>()->color = Theme::PANEL;
    auto* controller = root.AddComponent<NoticeController>();
    root.AddComponent<NoticeView>();
    root.AddComponent<DataBindContext>();
    auto weak = engine::Weak<NoticeController>(controller);
    root.AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->OnClick();
    });

    engine::GameObject* icon = engine::CreateUIObject("icon", &root);
    Rect(icon).SetSizeDelta({Theme::ICON, Theme::ICON});
    Rect(icon).SetAnchoredPosition(
        {-Theme::NOTICE_WIDTH / 2 + Theme::SPACE_L + Theme::ICON / 2, 0});
    icon->AddComponent<engine::Image>()->raycastTarget = false;
    icon->AddComponent<BindImage>()->Tag = "icon";

    engine::GameObject* content = engine::CreateUIObject("content", &root);
    Rect(content).SetSizeDelta({Theme::NOTICE_WIDTH - 2 * Theme::ICON - 4 * Theme::SPACE_L, 112});
    Rect(content).SetAnchoredPosition({0, 0});
    auto* label = content->AddComponent<engine::Label>();
    label->fontSize = Theme::TEXT_SMALL;
    label->color = Theme::TEXT_DARK;
    label->alignment = engine::TextAlignment::Left;
    label->raycastTarget = false;
    content->AddComponent<BindText>()->Tag = "content";

    engine::GameObject* close = engine::CreateUIObject("Close", &root);
    Rect(close).SetSizeDelta({Theme::ICON, Theme::ICON});
    Rect(close).SetAnchoredPosition(
        {Theme::NOTICE_WIDTH / 2 - Theme::SPACE_L - Theme::ICON / 2, 0});
    close->AddComponent<engine::Image>()->color = Theme::TEXT_MUTED;
    close->AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->Close();
    });
}

}  // namespace

void RegisterNoticeTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Notice::TEMPLATE, BuildNotice);
}
