#pragma once
// The motions of one seat: the slide to its place, the stake flying to the pot, the round's
// points flying to a score, a gift flying to another seat, the winner's score pulse and the
// badges (loser, smiley, pass, goat, fish). Durations are used as passed; callers scale the ones
// that follow the table's speed.

#include <functional>
#include <memory>
#include <random>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Label;
struct Sprite;
}  // namespace engine

class SlotView : public engine::Component {
public:
    using Action = std::function<void()>;

    static constexpr float BOTTOM_OFFSET = 480;
    static constexpr float TOP_OFFSET = -192;
    static constexpr float SCORE_OFFSET = 80;

    // Set by the template.
    engine::Weak<engine::Image> SmileImage;
    engine::Weak<engine::GameObject> Skip;
    engine::Weak<engine::GameObject> Loser;
    engine::Weak<engine::Image> LoserIcon;
    engine::Weak<engine::Label> LoserText;
    engine::Weak<engine::GameObject> Goat;
    engine::Weak<engine::Image> GoatIcon;
    engine::Weak<engine::GameObject> Fish;
    engine::Weak<engine::Image> FishIcon;
    engine::Weak<engine::GameObject> Score;
    engine::Weak<engine::GameObject> MovingScore;
    engine::Weak<engine::GameObject> Points;
    engine::Weak<engine::GameObject> MovingGift;
    engine::Weak<engine::GameObject> Gift;

    void SetPosition(engine::Vector3 position, float duration);
    void MovePoints(engine::Vector3 start, engine::Vector3 position, float duration,
                    Action callback, Action halfCallback);
    void MoveScore(engine::Vector3 position, float duration, Action callback);
    void MoveGift(engine::Vector3 position, float duration, Action callback);
    void ShowWinnerScore();
    void ShowLoser(bool isOnBottom, Action callback);
    void ShowSmile(std::shared_ptr<engine::Sprite> icon);
    void ShowSkip();
    void ShowGoat(bool isOnRight, Action callback);
    void ShowFish(bool isOnBottom, Action callback);

    engine::Vector3 ScorePositon() const;
    engine::Vector3 GiftPositon() const;

private:
    std::mt19937 _random{std::random_device{}()};
    engine::Tween::Ptr _points;
};
