#pragma once
// Pieces the lobby's screens and popups share, made of the kit: a screen's top bar, a choice
// button of a tab bar or filter group, a caption from the string table, the avatar widget and a
// virtualised list.

#include <functional>
#include <memory>
#include <string>

#include "app/templates/Kit.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "ui/ButtonTargets.h"

namespace engine {
class Slider;
}
class AvatarController;
class Scroller;

namespace lobbykit {

inline constexpr kit::TextStyle TITLE{Theme::TEXT_HEADER, Theme::TEXT_LIGHT,
                                      engine::TextAlignment::Center, true};
inline constexpr kit::TextStyle LIGHT{Theme::TEXT_BODY, Theme::TEXT_LIGHT};
inline constexpr kit::TextStyle LIGHT_LEFT{Theme::TEXT_BODY, Theme::TEXT_LIGHT,
                                           engine::TextAlignment::Left};
inline constexpr kit::TextStyle SMALL_LIGHT{Theme::TEXT_SMALL, Theme::TEXT_LIGHT};
inline constexpr kit::TextStyle LABEL_DARK{Theme::TEXT_BODY, Theme::TEXT_DARK,
                                           engine::TextAlignment::Left, true};
inline constexpr float ROW_HEIGHT = 192;
inline constexpr float CHOICE_HEIGHT = 88;

// A label showing the text of a string-table key.
engine::Label* AddCaption(const std::string& name, engine::GameObject* parent, engine::Vector2 size,
                          const kit::TextStyle& style, const std::string& key,
                          engine::Vector2 at = {});
// A main or second button with a caption from the string table.
engine::GameObject* AddTextButton(const std::string& name, engine::GameObject* parent,
                                  const std::string& key, engine::Vector2 size, engine::Color color,
                                  std::function<void()> click, engine::Vector2 at = {});
// "TopBar" along the top edge of a screen: "Back" on the left, the title in the middle.
engine::GameObject* AddTopBar(engine::GameObject* root, const std::string& titleKey,
                              std::function<void()> back);
// A choice of a tab bar or filter group: a pill whose sprite shows the state, the caption on it.
template <class Button>
Button* AddChoice(const std::string& name, engine::GameObject* parent, const std::string& key,
                  float width, bool isLiteral = false);
// "Avatar": photo, frame and level badge, wired to the returned controller.
AvatarController* AddAvatar(engine::GameObject* parent, float size, engine::Vector2 at = {});
// "List": a vertical virtualised list filling parent, rows made from the row template.
Scroller* AddList(engine::GameObject* parent, const std::string& rowTemplate);
// A whole-number slider: the track, the filled part and a round handle.
engine::Slider* AddSlider(const std::string& name, engine::GameObject* parent, float width);
// The sprite pair of a choice.
std::shared_ptr<engine::Sprite> ChoiceOn();
std::shared_ptr<engine::Sprite> ChoiceOff();

template <class Button>
Button* AddChoice(const std::string& name, engine::GameObject* parent, const std::string& key,
                  float width, bool isLiteral) {
    engine::GameObject* object = kit::AddObject(name, parent, {width, CHOICE_HEIGHT});
    engine::Image* pill = kit::AddShape(object, Theme::SPRITE_OUTLINE, Theme::PRIMARY);
    auto* button = object->AddComponent<Button>();
    button->Targets.push_back({pill, ChoiceOn(), ChoiceOff()});
    if (isLiteral)
        kit::AddLabel("Text", object, {width - Theme::SPACE_M, CHOICE_HEIGHT}, kit::BUTTON)
            ->SetText(key);
    else
        AddCaption("Text", object, {width - Theme::SPACE_M, CHOICE_HEIGHT}, kit::BUTTON, key);
    return button;
}

}  // namespace lobbykit
