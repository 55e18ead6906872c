/*
 * Builds the widgets that the lobby's screens and popups are assembled from: captions, text
 * buttons, a title bar, an avatar, a list and a slider. The builders add child objects under the
 * parent they are given, wire their components together and return the object or component the
 * caller goes on with. Titles and button captions are bound to string-table keys, so callers pass
 * a key and not the text itself. No state is kept between calls.
 */
#include "app/templates/LobbyParts.h"

#include "app/templates/ListScreenKit.h"
#include "app/templates/ScreenParts.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "ui/AvatarController.h"
#include "ui/BindTextLocale.h"
#include "ui/CustomPopupView.h"
#include "ui/FrameController.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"
#include "ui/LevelController.h"
#include "ui/Scroller.h"

namespace lobbykit {

// AddChoice stores this first in a button's target, ahead of ChoiceOff; swapping the two would
// invert what the choices show.
std::shared_ptr<engine::Sprite> ChoiceOn() {
    return kit::ThemeSprite(Theme::SPRITE_BUTTON);
}

// The same outline AddChoice first draws the pill with, so a new choice looks unselected until its
// button sets a state.
std::shared_ptr<engine::Sprite> ChoiceOff() {
    return kit::ThemeSprite(Theme::SPRITE_OUTLINE);
}

engine::Label* AddCaption(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                          const kit::TextStyle& style, const std::string& key, engine::Vector2 at) {
    engine::Label* label = kit::AddLabel(name, parent, size, style, at);
    kit::Bind<BindTextLocale>(label, key);
    return label;
}

engine::GameObject* AddTextButton(const std::string& name, engine::GameObject* parent,
                                  const std::string& key, engine::Vector2 size, engine::Color color,
                                  std::function<void()> click, engine::Vector2 at) {
    kit::Button button =
        kit::AddButton(name, parent, {.size = size, .color = color}, std::move(click));
    kit::Bind<BindTextLocale>(button.caption, key);
    // Set afterwards, because the settings passed to AddButton above carry only size and colour.
    kit::Rect(button.object).SetAnchoredPosition(at);
    return button.object;
}

engine::GameObject* AddTopBar(engine::GameObject* root, const std::string& titleKey,
                              std::function<void()> back) {
    engine::GameObject* bar = screenkit::AddBarBand("TopBar", root);

    engine::GameObject* backButton =
        kit::AddObject("Back", bar, {Theme::TOP_BAR_HEIGHT, Theme::TOP_BAR_HEIGHT});
    // Pinned to the middle of the bar's left edge, so it stays there at any screen width.
    kit::PinTo(backButton, {0, 0.5f});
    kit::Rect(backButton).SetAnchoredPosition({Theme::SPACE_S, 0});
    // The button object draws nothing itself; the hit area makes the whole bar-high square
    // clickable, not just the smaller icon.
    backButton->AddComponent<engine::HitArea>();
    backButton->AddComponent<PointerClickTrigger>()->AddClick(std::move(back));
    kit::AddIcon("Icon", backButton, {Theme::ICON, Theme::ICON}, Theme::TEXT_LIGHT, "back-icon");

    AddCaption("Title", bar, {900, Theme::TOP_BAR_HEIGHT}, TITLE, titleKey);
    return bar;
}

AvatarController* AddAvatar(engine::GameObject* parent, float size, engine::Vector2 at) {
    engine::GameObject* root = kit::AddObject("Avatar", parent, {size, size}, at);
    engine::GameObject* photo = kit::AddStretched("Photo", root);
    auto* view = photo->AddComponent<ImageLoadView>();
    view->Image = engine::Weak<engine::RawImage>(photo->AddComponent<engine::RawImage>());
    auto* picture = photo->AddComponent<ImageLoadController>();
    engine::GameObject* frame = kit::AddStretched("Frame", root);
    auto* frameImage = kit::AddFill(frame, Theme::TEXT_LIGHT);
    frameImage->raycastTarget = false;
    // The frame starts switched off, so a plain light square never covers the photo before a frame
    // is set.
    frameImage->SetEnabled(false);
    auto* frameWidget = frame->AddComponent<FrameController>();
    // The badge scales with the avatar: for size 100 it is 40 wide, centred at (36.7, -36.7), so
    // it sticks out about 6.7 past the lower right corner.
    float badge = size * 0.4f;
    engine::GameObject* level = kit::AddObject("Level", root, {badge, badge},
                                               {size / 2 - badge / 3, -size / 2 + badge / 3});
    kit::AddFill(level, Theme::TEXT_LIGHT)->raycastTarget = false;
    auto* levelWidget = level->AddComponent<LevelController>();
    kit::AddStretchedLabel("Text", level, {badge * 0.28f, Theme::TEXT_DARK});
    // Added last, since it needs the photo, frame and level widgets built above; it holds them
    // weakly.
    auto* avatar = root->AddComponent<AvatarController>();
    avatar->Photo = engine::Weak<ImageLoadController>(picture);
    avatar->Frame = engine::Weak<FrameController>(frameWidget);
    avatar->Level = engine::Weak<LevelController>(levelWidget);
    return avatar;
}

Scroller* AddList(engine::GameObject* parent, const std::string& rowTemplate) {
    engine::GameObject* list = kit::AddStretched("List", parent);
    list->AddComponent<engine::HitArea>();
    Scroller* scroller = kit::AddScrolledRows(list, rowTemplate);
    // AddScrolledRows leaves the pull settings to its caller; lobby lists switch off both ends.
    scroller->IsPullTop = scroller->IsPullBottom = false;
    // ItemSpacing is an integer, so a fractional theme spacing would be cut down.
    scroller->ItemSpacing = static_cast<int>(Theme::SPACE_XS);
    return scroller;
}

engine::Slider* AddSlider(const std::string& name, engine::GameObject* parent, float width) {
    // The track is 56 high to match the handle, while the visible line is only 16; its hit area
    // makes the slider easy to touch.
    engine::GameObject* track = kit::AddObject(name, parent, {width, 56});
    track->AddComponent<engine::HitArea>();
    engine::GameObject* line = kit::AddObject("Track", track, {width, 16});
    kit::AddShape(line, Theme::SPRITE_BUTTON, Theme::BACKGROUND_LIGHT)->raycastTarget = false;
    engine::GameObject* fill = kit::AddStretched("Fill", line);
    kit::AddShape(fill, Theme::SPRITE_BUTTON, Theme::ACCENT)->raycastTarget = false;
    engine::GameObject* area = kit::AddStretched("HandleArea", track);
    engine::GameObject* handle = kit::AddObject("Handle", area, {56, 56});
    kit::AddShape(handle, Theme::SPRITE_CIRCLE, Theme::TEXT_LIGHT);
    kit::AddDropShadow(handle);
    auto* slider = track->AddComponent<engine::Slider>();
    // Only whole steps are set here; the value range is left to the caller.
    slider->SetWholeNumbers(true);
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    return slider;
}

}  // namespace lobbykit
