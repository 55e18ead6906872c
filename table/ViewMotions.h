#pragma once
// Badge motions that a seat's view plays the same way whatever the seat's layout, and where its
// parts stand. A motion given an owner stops at its next step once the owner is gone.

#include <functional>
#include <memory>

#include "engine/Transform.h"

namespace engine {
class Component;
class GameObject;
class Image;
class Label;
class RectTransform;
struct Sprite;
}  // namespace engine

// Where part stands in the world, or fallback where the template left part out.
engine::Vector3 PlaceOf(const engine::GameObject* part, const engine::GameObject& fallback);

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

// Puts the flying score at start and flies it to to over duration; when it lands, done runs and
// the score goes back to start (neither without done).
void FlyScore(engine::Component& owner, engine::GameObject* score, engine::Vector3 start,
              engine::Vector3 to, float duration, std::function<void()> done);

// Fades the loser badge's icon and text in while the badge rises from 0 to y, then fades them out
// as FadeLoserOut does.
void RaiseLoser(engine::Component& owner, engine::RectTransform& badge, engine::Image* icon,
                engine::Label* text, float y, std::function<void()> done);

// Brings the goat from from to to and shakes it there. Once its icon has faded in, the goat goes
// back to from after a pause and the icon hides, then done runs; without an icon it only comes
// and shakes. The float form moves the goat along x alone.
void PlayGoat(engine::Component& owner, engine::RectTransform& goat, engine::Image* icon,
              engine::Vector2 from, engine::Vector2 to, std::function<void()> done);
void PlayGoat(engine::Component& owner, engine::RectTransform& goat, engine::Image* icon,
              float from, float to, std::function<void()> done);

// Swells the fish in from its start size and spins it with a bounce from the angle start to end
// while its icon fades in; the icon fades out after a pause, then done runs.
void SpinFish(engine::Component& owner, engine::RectTransform& fish, engine::Image* icon,
              float start, float end, std::function<void()> done);
