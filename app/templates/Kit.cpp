/*
 * Builds UI objects for the templates by layering small steps. AddObject or AddStretched makes an
 * object with its rectangle, AddFill or AddText puts a picture or a label on it, and larger pieces
 * such as AddCard, AddButton and AddRow combine those calls. Theme sprites come through
 * ThemeSprite, which needs the Caches and Client services in place first. The functions keep no
 * state of their own; most return what they made, so a caller can go on to place it, bind it or
 * change its tap handling. A template's root has to pass through Root or CanvasRoot before Rect is
 * used on it.
 */
#include "app/templates/Kit.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "engine/image/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "ui/BindImage.h"
#include "ui/BindVisible.h"
#include "ui/CustomPopupView.h"
#include "ui/ImageLoadController.h"
#include "ui/ImageLoadView.h"

namespace kit {

// ---- Objects ----------------------------------------------------------------------------------

engine::RectTransform& Rect(engine::GameObject* object) {
    // The cast result is dereferenced without a check, so the object must already have a
    // RectTransform. Objects from CreateUIObject are used that way here, and Root sets one on a
    // template's root.
    return *object->TransformAs<engine::RectTransform>();
}

engine::GameObject* AddObject(const std::string& name, engine::GameObject* parent,
                              engine::Vector2 size, engine::Vector2 at) {
    engine::GameObject* object = engine::CreateUIObject(name, parent);
    Rect(object).SetSizeDelta(size);
    Rect(object).SetAnchoredPosition(at);
    return object;
}

engine::GameObject* AddStretched(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* object = engine::CreateUIObject(name, parent);
    Rect(object).StretchToParent();
    return object;
}

// Sets the anchors and the pivot but not the position, so callers set the anchored position
// afterwards, measured from the pinned point. With {0, 0.5f} and x = 20 the object's left edge
// lies 20 to the right of the parent's left edge, at mid height.
void PinTo(engine::GameObject* object, engine::Vector2 point) {
    Rect(object).SetAnchors(point, point);
    Rect(object).SetPivot(point);
}

engine::RectTransform& Root(engine::GameObject& root) {
    // This replaces the transform, so a reference taken with Rect before this call would not be to
    // the new rectangle.
    root.SetTransform(std::make_unique<engine::RectTransform>());
    return Rect(&root);
}

engine::Canvas* CanvasRoot(engine::GameObject& root, int sortingOrder) {
    Root(root);
    auto* canvas = root.AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

// ---- Pictures ---------------------------------------------------------------------------------

std::shared_ptr<engine::Sprite> ThemeSprite(const char* name) {
    auto* caches = engine::Services::Get<Caches>();
    // The atlas name is read from the client's config on each call. The load comes before the
    // lookup because GetSprite searches that same atlas.
    const std::string atlas = engine::Services::Get<Client>()->Config().RuntimeAtlas();
    caches->LoadAtlas(atlas, "Atlases");
    return caches->GetSprite(name, atlas);
}

engine::Image* AddFill(engine::GameObject* object, engine::Color color) {
    auto* image = object->AddComponent<engine::Image>();
    image->color = color;
    return image;
}

engine::Image* AddShape(engine::GameObject* object, const char* sprite, engine::Color color) {
    auto* image = AddFill(object, color);
    image->sprite = ThemeSprite(sprite);
    // Sliced drawing stretches the middle of the sprite and keeps the corners at their own size,
    // so one rounded sprite fits a button, a card or a wide row.
    image->type = engine::Image::Type::Sliced;
    return image;
}

engine::Shadow* AddDropShadow(engine::GameObject* object) {
    auto* shadow = object->AddComponent<engine::Shadow>();
    shadow->effectColor = Theme::SHADOW;
    shadow->effectDistance = Theme::SHADOW_OFFSET;
    return shadow;
}

engine::Image* AddCard(engine::GameObject* object) {
    auto* image = AddShape(object, Theme::SPRITE_PANEL, Theme::PANEL);
    AddDropShadow(object);
    return image;
}

engine::GameObject* AddPanel(engine::GameObject* parent, engine::Vector2 size) {
    engine::GameObject* panel = AddObject("Panel", parent, size);
    AddCard(panel);
    return panel;
}

engine::Image* AddShade(engine::GameObject* root) {
    // Copies the theme's colour and clears just the alpha, so a fade only has to raise the alpha
    // to arrive at the theme's shade.
    engine::Color clear = Theme::SHADE;
    clear.a = 0;
    return AddFill(AddStretched("Shadow", root), clear);
}

engine::Image* AddIcon(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                       engine::Color tint, const char* sprite) {
    auto* icon = AddFill(AddObject(name, parent, size), tint);
    // Without a sprite the image waits for a binding to fill it, as "LocalIcon" does in
    // AddIconPair.
    if (sprite)
        icon->sprite = ThemeSprite(sprite);
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    return icon;
}

// ---- Text -------------------------------------------------------------------------------------

namespace {
// Shared by both label functions: the object brings the rectangle, the style brings the look. The
// text stays unset, so callers bind it or write it through the returned label.
engine::Label* AddText(engine::GameObject* object, const TextStyle& style) {
    auto* label = object->AddComponent<engine::Label>();
    label->fontSize = style.size;
    label->color = style.color;
    label->alignment = style.alignment;
    label->bold = style.bold;
    label->raycastTarget = false;
    return label;
}
}  // namespace

engine::Label* AddLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                        const TextStyle& style, engine::Vector2 at) {
    return AddText(AddObject(name, parent, size, at), style);
}

engine::Label* AddStretchedLabel(const std::string& name, engine::GameObject* parent,
                                 const TextStyle& style) {
    return AddText(AddStretched(name, parent), style);
}

// ---- Controls ---------------------------------------------------------------------------------

Button AddButton(const std::string& name, engine::GameObject* parent, const ButtonSpec& spec,
                 std::function<void()> click) {
    engine::GameObject* button = AddObject(name, parent, spec.size);
    if (spec.sprite)
        AddShape(button, spec.sprite, spec.color);
    else
        AddFill(button, spec.color);
    // The trigger sits beside the shape on the button's own object. The caption lets taps through,
    // so a tap on the text counts as a tap on the button.
    button->AddComponent<PointerClickTrigger>()->AddClick(std::move(click));
    // The caption is centred, so the inset is split between both sides: a button 320 wide with the
    // default inset of 2 * SPACE_M gets a caption 320 - 2 * SPACE_M wide, with SPACE_M free at
    // each end. Keep the inset smaller than the size, or the caption's size turns negative.
    engine::Label* caption = AddLabel(
        spec.captionName, button,
        {spec.size.x - spec.captionInset.x, spec.size.y - spec.captionInset.y}, spec.caption);
    return {button, caption};
}

engine::GameObject* AddCloseButton(engine::GameObject* parent, std::function<void()> click,
                                   engine::Vector2 at) {
    engine::GameObject* close = AddObject("Close", parent, {Theme::ICON, Theme::ICON}, at);
    // The cross takes no taps, so HitArea is what makes the whole ICON square respond and not just
    // the glyph.
    close->AddComponent<engine::HitArea>();
    close->AddComponent<PointerClickTrigger>()->AddClick(std::move(click));
    AddIcon("Cross", close, {Theme::CLOSE_GLYPH, Theme::CLOSE_GLYPH}, Theme::TEXT_MUTED,
            Theme::SPRITE_CLOSE);
    return close;
}

// A picture downloaded from an address, with its spinner.
ImageLoadController* AddRemoteImage(const std::string& name, engine::GameObject* parent,
                                    engine::Vector2 size, engine::Color spinnerColor) {
    engine::GameObject* object = AddObject(name, parent, size);
    auto* raw = object->AddComponent<engine::RawImage>();
    raw->raycastTarget = false;
    engine::GameObject* spinner = AddObject("Loader", object, {48, 48});
    auto* loader = AddFill(spinner, spinnerColor);
    loader->sprite = ThemeSprite("loader-loading-icon");
    spinner->SetActive(false);
    // The view gets both pictures before the controller joins the same object, so the controller
    // is never added beside a half-wired view. The references are weak and do not keep the
    // pictures alive.
    auto* view = object->AddComponent<ImageLoadView>();
    view->Image = engine::Weak<engine::RawImage>(raw);
    view->LoaderImage = engine::Weak<engine::Image>(loader);
    return object->AddComponent<ImageLoadController>();
}

// Both pictures share parent, size and centre and so lie on top of each other; the bound data
// should not set "local" and "remote" together. The tint goes to the local sprite alone, and
// spinnerColor to the spinner, not to the downloaded picture.
void AddIconPair(engine::GameObject* parent, engine::Vector2 size, engine::Color tint,
                 engine::Color spinnerColor) {
    engine::Image* local = AddIcon("LocalIcon", parent, size, tint);
    Bind<BindImage>(local, "local-icon");
    Bind<BindVisible>(local, "local");
    ImageLoadController* remote = AddRemoteImage("RemoteIcon", parent, size, spinnerColor);
    Bind<BindVisible>(remote->gameObject()->AddComponent<engine::HitArea>(), "remote");
}

// ---- Layouts ----------------------------------------------------------------------------------

void KeepOutOfLayout(engine::GameObject* object) {
    // Without this the parent's layout group would give the object a cell and shift the others.
    object->AddComponent<engine::LayoutElement>()->ignoreLayout = true;
}

engine::HorizontalLayoutGroup* AddRow(const std::string& name, engine::GameObject* parent,
                                      engine::Vector2 size) {
    engine::GameObject* row = AddObject(name, parent, size);
    // The background sits on the row object itself and not on a child, so the layout group does
    // not count it as a cell.
    AddShape(row, Theme::SPRITE_PANEL_SMALL, Theme::BACKGROUND_LIGHT);
    return AddLayout<engine::HorizontalLayoutGroup>(
        row, engine::ChildAlignment::MiddleLeft, Theme::SPACE_M,
        {Theme::SPACE_M, Theme::SPACE_M, Theme::SPACE_XS, Theme::SPACE_XS});
}

}  // namespace kit
