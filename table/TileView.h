#pragma once
// Draws one tile through its binding context ("tile", "dot", "dot-{row}-{column}", "highlight")
// and runs its five kinds of motion. Each kind has at most one running tween: starting a motion
// stops the running one of its kind, whose callback then never runs.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {
class AlphaGroup;
class RectTransform;
class Shadow;
struct Sprite;
}  // namespace engine
class DataBindContext;

class TileView : public engine::Component {
public:
    using Action = std::function<void()>;
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    static constexpr int ROWS = 6;
    static constexpr int COLUMNS = 3;
    // In the tile's own frame; turned by the tile's angle each puts the shadow below right.
    static constexpr engine::Vector2 ORIGINAL_SHADOW{-12, 10};
    static constexpr engine::Vector2 HORIZONTAL_SHADOW{-12, -10};
    static constexpr engine::Vector2 FLIP_SHADOW{12, -10};
    static constexpr engine::Vector2 FLIP_HORIZONTAL_SHADOW{12, 10};

    // "dot-{row}-{column}".
    static std::string DotKey(int row, int column);
    // The pip places (row, column) that show for a value: the larger half in rows 0 to 2, the
    // smaller in rows 3 to 5; none below 1.
    static std::vector<std::pair<int, int>> Pips(int value);
    static engine::Vector2 ShadowFor(const engine::Vector3& angle);

    void Prepare();
    void LoadAsset(SpritePtr tileUp, SpritePtr tileDown, SpritePtr dot, bool isUp);
    void SetValue(int value);
    void HideDots();
    void Highlight(bool value);
    void SetShadow(const engine::Vector3& angle);

    void Move(engine::Vector3 position, float duration, float delay, Action callback);
    void Rotate(engine::Vector3 angle, float duration, float delay, Action callback);
    void Scale(float scale, float duration, float delay, Action callback);
    // true fades out, false fades in.
    void Fade(bool status, float duration, float delay, Action callback);
    // Turns the tile over to its face (true) or back (false); the sprite changes half-way.
    void Flip(bool status, float duration, float delay, Action callback, Action halfCallback);

    void StopAll();
    engine::RectTransform* Rect();

protected:
    void Awake() override { Prepare(); }

private:
    static void Stop(engine::Tween::Ptr& tween);
    void ShowSide(bool faceUp);

    bool _prepared = false;
    engine::RectTransform* _transform = nullptr;
    DataBindContext* _context = nullptr;
    engine::AlphaGroup* _group = nullptr;
    engine::Shadow* _shadow = nullptr;
    engine::Tween::Ptr _scaleTweener, _moveTweener, _rotateTweener, _flipTweener, _fadeTweener;
    SpritePtr _tileUp, _tileDown, _dot;
};
