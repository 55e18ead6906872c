#pragma once
// One tile object wherever it lies: in the boneyard pile, in a hand or in the chain. Keeps the
// value and the targets of its latest move and rotation (the chain layout reads the targets, so
// a layout computed while a tile still moves sees its final place) and hands drawing and motion
// to its TileView.

#include <functional>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {
class RectTransform;
}
class TileView;

class TileController : public engine::Component {
public:
    using Action = std::function<void()>;

    // The tile object's template.
    static constexpr const char* TEMPLATE = "Prefabs/Tile";
    static constexpr const char* TILE_MASK_UP = "tile-{0}-up";
    static constexpr const char* TILE_MASK_DOWN = "tile-{0}-down";
    static constexpr const char* TILE_MASK_DOT = "tile-{0}-dot";

    bool IsPlayed = false;    // lies in the chain
    bool IsTaken = false;     // dealt or drawn into a hand
    bool IsUser = false;      // in the signed-in user's hand
    bool IsDragging = false;  // the user drags it

    int Value() const { return _value; }
    // Stores the value, clears the reversed mark and shows its pips.
    void SetValue(int value);
    std::pair<int, int> Values() const;
    std::pair<int, int> RealValues() const;
    void Reverse();
    void ReverseBack();
    bool IsReversed() const { return _isReversed; }

    void Move(engine::Vector3 position, float duration, float delay = 0, Action callback = {});
    void Rotate(engine::Vector3 angle, float duration, float delay = 0, Action callback = {});
    void Scale(float scale, float duration, float delay = 0, Action callback = {});
    void Fade(bool status, float duration, float delay = 0, Action callback = {});
    // Kills every running motion of the tile; none of their callbacks runs.
    void StopMotions();
    void Highlight(bool value);
    void HideDots();
    // Face down (false) also forgets the value.
    void Flip(bool status, float duration, float delay = 0, Action callback = {},
              Action halfCallback = {});

    // The bones skin: face, back and pip sprites of the game atlas; the tile keeps its sprites
    // unless all three exist. A tile in the user's hand or in the chain shows its face.
    void LoadAsset(int asset);

    const engine::Vector3& Position() const { return _position; }
    const engine::Vector3& Rotation() const { return _rotation; }
    engine::RectTransform* Rect();

private:
    TileView& View();

    TileView* _view = nullptr;
    int _value = -1;
    engine::Vector3 _rotation;
    engine::Vector3 _position;
    bool _isReversed = false;
};
