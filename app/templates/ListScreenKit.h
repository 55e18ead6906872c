#pragma once
// Pieces the menu's list screens share, on top of the template kit: the top bar with its back
// control and title, the virtualised list (on a panel, or the bare scrolled rows the lobby's
// lists also use), and the avatar widget of a row.

#include <functional>
#include <memory>
#include <string>

#include "app/templates/Kit.h"

namespace engine {
class GameObject;
struct Prefab;
}  // namespace engine
class AvatarController;
class Scroller;

namespace kit {

// "Bar": a band along the top edge holding "Back" (wired to back) on the left and the "Title"
// label showing the string table's text of titleKey.
engine::GameObject* AddScreenBar(engine::GameObject* root, const std::string& titleKey,
                                 std::function<void()> back);

// Under list: the clipped "Viewport" stretched over it, its "Content" growing down from the top
// edge, the vertical scroll view of the two and the vertical virtualised list that makes its
// rows from rowTemplate.
Scroller* AddScrolledRows(engine::GameObject* list, const std::string& rowTemplate);

// "List": a panel of that size whose top edge lies `top` units below the parent's top edge,
// holding a clipped "Viewport" and its "Content", with the scroll view and the virtualised list
// that makes its rows from rowTemplate.
Scroller* AddList(engine::GameObject* parent, engine::Vector2 size, float top,
                  const std::string& rowTemplate);

// "Avatar": the photo (the default picture until one loads), the frame over it and the level
// badge at its lower right with the league progress under it.
AvatarController* AddAvatar(engine::GameObject* parent, float size);

}  // namespace kit
