#pragma once
// The template kit: the pieces UI templates are built from, in the client's one look
// (app/ui/Theme.h). A builder makes its objects with these, names them (views and tests find
// objects by name) and wires them to its controller. Positions are from the parent's centre
// unless an object is pinned.
//
// Index
//   Objects    Rect, AddObject, AddStretched, PinTo, Root, CanvasRoot
//   Pictures   ThemeSprite, AddFill, AddShape, AddDropShadow, AddCard, AddPanel, AddShade, AddIcon,
//              AddRemoteImage, AddIconPair
//   Text       TextStyle with HEADER, BODY, BUTTON; AddLabel, AddStretchedLabel, Bind
//   Controls   Call, ButtonSpec, AddButton, AddCloseButton
//   Layouts    AddLayout, KeepOutOfLayout, AddRow (a list row)

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
class Canvas;
class Image;
class RectTransform;
class Shadow;
struct Sprite;
}  // namespace engine

class ImageLoadController;

namespace kit {

// ---- Objects ----------------------------------------------------------------------------------

// The object's rectangle (every template object is a UI object).
engine::RectTransform& Rect(engine::GameObject* object);
// A UI object of that size under parent, its centre `at` from the parent's centre.
engine::GameObject* AddObject(const std::string& name, engine::GameObject* parent,
                              engine::Vector2 size, engine::Vector2 at = {});
// A UI object covering its parent.
engine::GameObject* AddStretched(const std::string& name, engine::GameObject* parent);
// Anchors and pivot at one point of the parent ({0, 1}: the top-left corner), so the object's
// position counts from there.
void PinTo(engine::GameObject* object, engine::Vector2 point);
// Gives a template's root its rectangle.
engine::RectTransform& Root(engine::GameObject& root);
// A root with its own canvas, drawn above the canvases of lower sorting orders.
engine::Canvas* CanvasRoot(engine::GameObject& root, int sortingOrder);

// ---- Pictures ---------------------------------------------------------------------------------

// A sprite of the runtime atlas, loading the atlas on first use; null (a plain rectangle) when
// the package has none.
std::shared_ptr<engine::Sprite> ThemeSprite(const char* name);
// A plain rectangle of that colour.
engine::Image* AddFill(engine::GameObject* object, engine::Color color);
// A sliced sprite of the runtime atlas (white), tinted.
engine::Image* AddShape(engine::GameObject* object, const char* sprite, engine::Color color);
// The theme's shadow under a panel.
engine::Shadow* AddDropShadow(engine::GameObject* object);
// The look of dialogs, notices and cards: the rounded panel with its shadow.
engine::Image* AddCard(engine::GameObject* object);
// "Panel": a card of that size in the middle of parent.
engine::GameObject* AddPanel(engine::GameObject* parent, engine::Vector2 size);
// "Shadow": the full-screen shade behind a dialog. It is clear until the view fades it in, and
// it takes the taps meant for what lies behind.
engine::Image* AddShade(engine::GameObject* root);
// A picture kept in proportion that takes no taps. The atlas's icons are white: tint colours
// them; a sprite may also come later from a binding.
engine::Image* AddIcon(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                       engine::Color tint = Theme::TEXT_LIGHT, const char* sprite = nullptr);

// A picture downloaded from an address, with the spinner shown while it loads; the controller
// takes the address.
ImageLoadController* AddRemoteImage(const std::string& name, engine::GameObject* parent,
                                    engine::Vector2 size, engine::Color spinnerColor);
// "LocalIcon" and "RemoteIcon" in parent, one shown at a time: the sprite bound to "local-icon"
// while "local" holds, the downloaded picture while "remote" does.
void AddIconPair(engine::GameObject* parent, engine::Vector2 size, engine::Color tint,
                 engine::Color spinnerColor);

// ---- Text -------------------------------------------------------------------------------------

struct TextStyle {
    float size = Theme::TEXT_BODY;
    engine::Color color = Theme::TEXT_DARK;
    engine::TextAlignment alignment = engine::TextAlignment::Center;
    bool bold = false;
};
inline constexpr TextStyle HEADER{Theme::TEXT_HEADER, Theme::TEXT_DARK,
                                  engine::TextAlignment::Center, true};
inline constexpr TextStyle BODY{Theme::TEXT_BODY, Theme::TEXT_DARK};
inline constexpr TextStyle BUTTON{Theme::TEXT_BUTTON, Theme::TEXT_LIGHT};

// A label that takes no taps (the control under it does).
engine::Label* AddLabel(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                        const TextStyle& style, engine::Vector2 at = {});
engine::Label* AddStretchedLabel(const std::string& name, engine::GameObject* parent,
                                 const TextStyle& style);

// Binds the component's object to a key of the nearest binding context: Bind<BindText>(label,
// "content"), Bind<BindTextLocale>(label, "signin.title"), Bind<BindImage>(icon, "icon").
template <class Binder>
Binder* Bind(engine::Component* on, const std::string& tag) {
    auto* binder = on->gameObject()->AddComponent<Binder>();
    binder->Tag = tag;
    return binder;
}

// ---- Controls ---------------------------------------------------------------------------------

// A click action on a component that may be gone by the time of the click:
//   Call(controller, &NoticeController::Close)
//   Call(controller, [i](PopupController& c) { c.OnButtonClick(i); })
template <class T, class Action>
std::function<void()> Call(T* target, Action action) {
    return [weak = engine::Weak<T>(target), action = std::move(action)] {
        if (auto self = weak.Lock())
            std::invoke(action, *self);
    };
}

struct ButtonSpec {
    engine::Vector2 size{Theme::BUTTON_MIN_WIDTH, Theme::BUTTON_HEIGHT};
    engine::Color color = Theme::PRIMARY;
    const char* sprite = Theme::SPRITE_BUTTON;  // null: a plain rectangle
    TextStyle caption = BUTTON;
    engine::Vector2 captionInset{2 * Theme::SPACE_M, 0};  // the caption is this much smaller
    std::string captionName = "Text";
};
struct Button {
    engine::GameObject* object;
    engine::Label* caption;
};
// A tappable shape with its caption centred on it.
Button AddButton(const std::string& name, engine::GameObject* parent, const ButtonSpec& spec,
                 std::function<void()> click);
// "Close": an ICON-sized tap area holding the muted cross "Cross".
engine::GameObject* AddCloseButton(engine::GameObject* parent, std::function<void()> click,
                                   engine::Vector2 at = {});

// ---- Layouts ----------------------------------------------------------------------------------

// Lays the object's children out as a row (HorizontalLayoutGroup) or a column
// (VerticalLayoutGroup); see engine/ui/LayoutGroup.h.
template <class Group>
Group* AddLayout(engine::GameObject* object, engine::ChildAlignment alignment, float spacing,
                 engine::Padding padding = {}) {
    auto* group = object->AddComponent<Group>();
    group->childAlignment = alignment;
    group->spacing = spacing;
    group->padding = padding;
    return group;
}
// The object keeps its own place in a parent that lays out its other children.
void KeepOutOfLayout(engine::GameObject* object);
// A list row: a band of that size whose children stand side by side from the left, centred on
// its height.
engine::HorizontalLayoutGroup* AddRow(const std::string& name, engine::GameObject* parent,
                                      engine::Vector2 size);

}  // namespace kit
