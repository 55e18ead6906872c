/*
 * Builds the parts that list screens share: a bar with a back button and title, a scrolling list
 * and a player's avatar. AddList makes the backed, placed list object and hands it to
 * AddScrolledRows, which adds the clipping, the scrolling and the Scroller that holds the row
 * template. AddAvatar makes the photo, frame and level badge and gives its controller weak
 * references to the three controllers on them. Callers get the bar, scroller or controller back
 * and can adjust it further.
 */
#include "app/templates/ListScreenKit.h"

#include "app/templates/ScreenParts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "ui/AvatarController.h"
#include "ui/BindTextLocale.h"
#include "ui/FrameController.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"
#include "ui/LevelController.h"
#include "ui/Scroller.h"

namespace kit {

namespace {
constexpr TextStyle TITLE{Theme::TEXT_HEADER, Theme::TEXT_LIGHT, engine::TextAlignment::Center,
                          true};
constexpr TextStyle BADGE{Theme::TEXT_CAPTION * 0.75f, Theme::TEXT_MUTED};
}  // namespace

engine::GameObject* AddScreenBar(engine::GameObject* root, const std::string& titleKey,
                                 std::function<void()> back) {
    engine::GameObject* bar = screenkit::AddBarBand("Bar", root);

    // AddButton makes a caption in any case, so it is switched off below and an icon takes its
    // place. Equal width and height keep the circle sprite round.
    Button button = AddButton("Back", bar,
                              {.size = {Theme::BUTTON_HEIGHT, Theme::BUTTON_HEIGHT},
                               .color = Theme::SECONDARY,
                               .sprite = Theme::SPRITE_CIRCLE,
                               .captionInset = {0, 0}},
                              std::move(back));
    PinTo(button.object, {0, 0.5f});
    Rect(button.object).SetAnchoredPosition({Theme::SPACE_M, 0});
    button.caption->gameObject()->SetActive(false);
    AddIcon("Icon", button.object, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT, "back-icon");

    // The label takes no taps, so it cannot block the back button even where the two overlap.
    Bind<BindTextLocale>(AddLabel("Title", bar, {1000, Theme::TOP_BAR_HEIGHT}, TITLE), titleKey);
    return bar;
}

// Expects an object that already has its size and place. It adds no tap surface to that object;
// AddList has put a shape on it beforehand.
Scroller* AddScrolledRows(engine::GameObject* list, const std::string& rowTemplate) {
    engine::GameObject* viewport = AddStretched("Viewport", list);
    viewport->AddComponent<engine::RectMask>();
    engine::GameObject* content = AddObject("Content", viewport, {0, 0});
    // The content hangs from the viewport's top edge at full width, and with the pivot there too a
    // growing height extends downwards.
    Rect(content).SetAnchors({0, 1}, {1, 1});
    Rect(content).SetPivot({0.5f, 1});
    auto* scroll = list->AddComponent<engine::ScrollView>();
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    auto* scroller = list->AddComponent<Scroller>();
    scroller->Type = 0;
    scroller->RowTemplate = engine::Engine::Current().resources().LoadTemplate(rowTemplate);
    return scroller;
}

Scroller* AddList(engine::GameObject* parent, engine::Vector2 size, float top,
                  const std::string& rowTemplate) {
    engine::GameObject* list = AddObject("List", parent, size);
    PinTo(list, {0.5f, 1});
    // `top` is given as a positive distance below the parent's top edge and negated here, since up
    // is positive.
    Rect(list).SetAnchoredPosition({0, -top});
    // This backing is left as a tap target, so a drag can also start in the gaps between rows.
    AddShape(list, Theme::SPRITE_PANEL, Theme::Hex(0x000000, 0.25f));

    Scroller* scroller = AddScrolledRows(list, rowTemplate);
    // These fields are whole numbers, so the casts cut off any fraction of the theme's values.
    scroller->TopPadding = scroller->BottomPadding = static_cast<int>(Theme::SPACE_S);
    scroller->LeftPadding = scroller->RightPadding = static_cast<int>(Theme::SPACE_S);
    scroller->ItemSpacing = static_cast<int>(Theme::SPACE_XS);
    scroller->FontSize = static_cast<int>(Theme::TEXT_SMALL);
    scroller->FontColor = Theme::TEXT_MUTED;
    return scroller;
}

AvatarController* AddAvatar(engine::GameObject* parent, float size) {
    engine::GameObject* avatar = AddObject("Avatar", parent, {size, size});
    auto* controller = avatar->AddComponent<AvatarController>();

    engine::GameObject* photo = AddStretched("Photo", avatar);
    auto* picture = photo->AddComponent<engine::RawImage>();
    picture->raycastTarget = false;
    auto* view = photo->AddComponent<ImageLoadView>();
    // The picture is wired into the view before the ImageLoadController is added to the same
    // object.
    view->Image = engine::Weak<engine::RawImage>(picture);
    controller->Photo =
        engine::Weak<ImageLoadController>(photo->AddComponent<ImageLoadController>());

    engine::GameObject* frame = AddStretched("Frame", avatar);
    auto* frameImage = AddFill(frame, Theme::TEXT_LIGHT);
    frameImage->raycastTarget = false;
    controller->Frame = engine::Weak<FrameController>(frame->AddComponent<FrameController>());

    // The badge scales with the avatar. At a size of 144 it is 60.48 wide; pinned to the bottom
    // right corner, it then sticks out by about 12.1 to the right and 6 below.
    const float badge = size * 0.42f;
    engine::GameObject* level = AddObject("Level", avatar, {badge, badge});
    PinTo(level, {1, 0});
    Rect(level).SetAnchoredPosition({badge * 0.2f, -badge * 0.1f});
    auto* levelImage = AddFill(level, Theme::TEXT_LIGHT);
    levelImage->preserveAspect = true;
    levelImage->raycastTarget = false;
    // The progress in its league, under the badge where it hides nothing.
    engine::Label* progress = AddLabel("Text", level, {badge * 2, BADGE.size * 1.2f}, BADGE);
    // Pinned by its bottom edge to the badge's bottom edge, then lowered by its own height, so its
    // top meets the badge's lower edge without covering it.
    PinTo(progress->gameObject(), {0.5f, 0});
    Rect(progress->gameObject()).SetAnchoredPosition({0, -BADGE.size * 1.2f});
    // Added last, when the badge's picture and its label already exist.
    controller->Level = engine::Weak<LevelController>(level->AddComponent<LevelController>());
    return controller;
}

}  // namespace kit
