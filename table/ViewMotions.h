#pragma once
// Badge motions that a seat's view plays the same way whatever the seat's layout.

#include <functional>
#include <memory>

#include "engine/Transform.h"

namespace engine {
class GameObject;
class Image;
class Label;
class Sprite;
}  // namespace engine

// Swells the score and lets it settle back.
void PopScore(engine::GameObject* score);

// Fades and swells icon in on image, then fades and shrinks it away after a pause.
void PopSmile(engine::Image* image, std::shared_ptr<engine::Sprite> icon);

// Shows skip, scaling it from nothing, and hides it again after a pause.
void PopSkip(engine::GameObject* skip);

// Shows gift at from, swelling it in, flies it to to over duration and shrinks it away; done
// runs when it is hidden.
void FlyGift(engine::GameObject* gift, engine::Vector3 from, engine::Vector3 to, float duration,
             std::function<void()> done);

// Fades the loser badge's icon and text out after a pause; done runs when the text has faded,
// or after as long without a text.
void FadeLoserOut(engine::Image* icon, engine::Label* text, std::function<void()> done);
