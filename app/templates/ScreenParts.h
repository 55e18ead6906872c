#pragma once
// What the menu screens' templates share: the screen root, the top bar with the back control
// and the title, and the area under the bar.

#include <functional>
#include <string>

namespace engine {
class GameObject;
class Label;
}  // namespace engine

namespace screenkit {

// Stretched over the menu's canvas and inactive until the navigator shows it.
void ScreenRoot(engine::GameObject& root);
// The empty band of a top bar: the bar's height and colour along root's top edge.
engine::GameObject* AddBarBand(const std::string& name, engine::GameObject* root);
// "TopBar": the band along the top edge. With a back action it holds the control "Back" at its
// left; the title "Title" shows the text of titleKey in its middle.
engine::GameObject* AddTopBar(engine::GameObject* root, const std::string& titleKey,
                              std::function<void()> back);
// "Content": the rest of the screen below the top bar.
engine::GameObject* AddContent(engine::GameObject* root);
// A hidden message over the middle of parent (the page screens' "opened outside" notice).
engine::Label* AddMessage(engine::GameObject* parent);

}  // namespace screenkit
