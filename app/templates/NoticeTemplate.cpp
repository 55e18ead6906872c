// "Prefabs/Notice": one notice card, anchored at the top edge of the notices' canvas. The card
// is the tap area (NoticeController::OnClick); it holds the image bound to "icon", the label
// bound to "content" and a close control (NoticeController::Close).

#include "app/templates/Kit.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "ui/BindImage.h"
#include "ui/BindText.h"
#include "ui/CustomPopupView.h"
#include "ui/DataBindContext.h"
#include "ui/NoticeController.h"
#include "ui/NoticeView.h"

namespace {

// Icon, text and close control in one row: the text takes the room between them.
constexpr float ICON_X = -Theme::NOTICE_WIDTH / 2 + Theme::SPACE_M + Theme::ICON / 2;
constexpr float CLOSE_X = -ICON_X;
constexpr float TEXT_LEFT = ICON_X + Theme::ICON / 2 + Theme::SPACE_M;
constexpr float TEXT_RIGHT = CLOSE_X - Theme::ICON / 2 - Theme::SPACE_S;

}  // namespace

void BuildNotice(engine::GameObject& root) {
    kit::Root(root);
    kit::PinTo(&root, {0.5f, 1});
    kit::Rect(&root).SetSizeDelta({Theme::NOTICE_WIDTH, NoticeView::NOTICE_HEIGHT});
    kit::AddCard(&root);
    auto* controller = root.AddComponent<NoticeController>();
    root.AddComponent<NoticeView>();
    root.AddComponent<DataBindContext>();
    root.AddComponent<PointerClickTrigger>()->AddClick(
        kit::Call(controller, &NoticeController::OnClick));

    engine::Image* icon = kit::AddIcon("icon", &root, {Theme::ICON, Theme::ICON});
    kit::Rect(icon->gameObject()).SetAnchoredPosition({ICON_X, 0});
    kit::Bind<BindImage>(icon, "icon");

    engine::Label* content = kit::AddLabel(
        "content", &root, {TEXT_RIGHT - TEXT_LEFT, NoticeView::NOTICE_HEIGHT - 2 * Theme::SPACE_XS},
        {Theme::TEXT_SMALL, Theme::TEXT_DARK, engine::TextAlignment::Left},
        {(TEXT_LEFT + TEXT_RIGHT) / 2, 0});
    kit::Bind<BindText>(content, "content");

    kit::AddCloseButton(&root, kit::Call(controller, &NoticeController::Close), {CLOSE_X, 0});
}
