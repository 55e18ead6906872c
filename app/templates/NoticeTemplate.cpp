// "Prefabs/Notice": one notice card, anchored at the top edge of the notices' canvas. The card
// is the tap area (NoticeController::OnClick); it holds the image bound to "icon", the label
// bound to "content" and a close control (NoticeController::Close).

#include <memory>
#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "app/templates/TemplateParts.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/NoticeView.h"

namespace {

using templateparts::Rect;
using templateparts::ThemeSprite;

// Icon, text and close control in one row: the text takes the room between them.
constexpr float ICON_X = -Theme::NOTICE_WIDTH / 2 + Theme::SPACE_M + Theme::ICON / 2;
constexpr float CLOSE_X = -ICON_X;
constexpr float TEXT_LEFT = ICON_X + Theme::ICON / 2 + Theme::SPACE_M;
constexpr float TEXT_RIGHT = CLOSE_X - Theme::ICON / 2 - Theme::SPACE_S;
constexpr float CLOSE_GLYPH = 40;  // drawn smaller than its 64-unit tap area

void BuildNotice(engine::GameObject& root) {
    root.SetTransform(std::make_unique<engine::RectTransform>());
    engine::RectTransform& card = *root.TransformAs<engine::RectTransform>();
    card.SetAnchors({0.5f, 1}, {0.5f, 1});
    card.SetPivot({0.5f, 1});
    card.SetSizeDelta({Theme::NOTICE_WIDTH, NoticeView::NOTICE_HEIGHT});
    auto* background = root.AddComponent<engine::Image>();
    background->sprite = ThemeSprite(Theme::SPRITE_PANEL);
    background->type = engine::Image::Type::Sliced;
    background->color = Theme::PANEL;
    auto* drop = root.AddComponent<engine::Shadow>();
    drop->effectColor = Theme::SHADOW;
    drop->effectDistance = Theme::SHADOW_OFFSET;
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
    Rect(icon).SetAnchoredPosition({ICON_X, 0});
    auto* picture = icon->AddComponent<engine::Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    icon->AddComponent<BindImage>()->Tag = "icon";

    engine::GameObject* content = engine::CreateUIObject("content", &root);
    Rect(content).SetSizeDelta(
        {TEXT_RIGHT - TEXT_LEFT, NoticeView::NOTICE_HEIGHT - 2 * Theme::SPACE_XS});
    Rect(content).SetAnchoredPosition({(TEXT_LEFT + TEXT_RIGHT) / 2, 0});
    auto* label = content->AddComponent<engine::Label>();
    label->fontSize = Theme::TEXT_SMALL;
    label->color = Theme::TEXT_DARK;
    label->alignment = engine::TextAlignment::Left;
    label->raycastTarget = false;
    content->AddComponent<BindText>()->Tag = "content";

    engine::GameObject* close = engine::CreateUIObject("Close", &root);
    Rect(close).SetSizeDelta({Theme::ICON, Theme::ICON});
    Rect(close).SetAnchoredPosition({CLOSE_X, 0});
    close->AddComponent<engine::HitArea>();
    close->AddComponent<PointerClickTrigger>()->AddClick([weak] {
        if (auto self = weak.Lock())
            self->Close();
    });
    engine::GameObject* cross = engine::CreateUIObject("Cross", close);
    Rect(cross).SetSizeDelta({CLOSE_GLYPH, CLOSE_GLYPH});
    auto* glyph = cross->AddComponent<engine::Image>();
    glyph->sprite = ThemeSprite("close-icon");
    glyph->preserveAspect = true;
    glyph->color = Theme::TEXT_MUTED;  // the atlas's icons are white, tinted here
    glyph->raycastTarget = false;
}

}  // namespace

void RegisterNoticeTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Notice::TEMPLATE, BuildNotice);
}
