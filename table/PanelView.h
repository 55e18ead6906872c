#pragma once
// The motions of the user's panel: its slide and the hand's, the round's points flying to a
// score, a gift flying to a seat, the winner's score pulse and the badges (loser, smiley, pass,
// goat, fish). Durations are used as passed; callers scale the ones that follow the table's
// speed.

#include <functional>
#include <memory>
#include <random>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class Image;
class Label;
struct Sprite;
}  // namespace engine

class PanelView : public engine::Component {
public:
    using Action = std::function<void()>;

    static constexpr float OFFSET = 192;
    static constexpr float SCORE_OFFSET = 80;

    // Set by the template.
    engine::Weak<engine::Image> SmileImage;
    engine::Weak<engine::GameObject> Loser;
    engine::Weak<engine::Image> LoserIcon;
    engine::Weak<engine::Label> LoserText;
    engine::Weak<engine::GameObject> Skip;
    engine::Weak<engine::GameObject> Goat;
    engine::Weak<engine::Image> GoatIcon;
    engine::Weak<engine::GameObject> Fish;
    engine::Weak<engine::Image> FishIcon;
    engine::Weak<engine::GameObject> Score;
    engine::Weak<engine::GameObject> MovingScore;
    engine::Weak<engine::GameObject> Hand;
    engine::Weak<engine::GameObject> MovingGift;
    engine::Weak<engine::GameObject> Gift;

    void SetPosition(float y, float duration);
    void SetHandPosition(float y, float duration);
    void MoveScore(engine::Vector3 position, float duration, Action callback);
    void MoveGift(engine::Vector3 position, float duration, Action callback);
    void ShowWinnerScore();
    void ShowLoser(Action callback);
    void ShowSmile(std::shared_ptr<engine::Sprite> icon);
    void ShowSkip();
    void ShowGoat(Action callback);
    void ShowFish(Action callback);

    engine::Vector3 ScorePositon() const;
    engine::Vector3 GiftPositon() const;

private:
    std::mt19937 _random{std::random_device{}()};
};
