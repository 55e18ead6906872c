#pragma once
// Something the UI draws and hit-tests: an image, a raw image, a label, or an invisible hit area.
// A graphic is drawn while it is enabled on an active object; it receives pointer events while it
// is moreover a raycast target and no alpha group above it stops raycasts.

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    RectTransform* rectTransform() const;
    // Whether the graphic produces pixels (an invisible hit area does not).
    virtual bool Draws() const { return true; }
    // Hit test in world space (pixels, y up); the default is the rectangle.
    virtual bool HitTest(Vector2 world) const;
    // colour alpha times the alpha groups above it.
    float EffectiveAlpha() const;
};

// A graphic that draws nothing but receives pointer events.
class HitArea : public Graphic {
public:
    bool Draws() const override { return false; }
};

}  // namespace engine
