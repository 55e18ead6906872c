#pragma once
// The root of a UI tree: maps reference units (1920x1080) to screen pixels. Its rectangle covers
// the screen; world space below it is screen pixels with y up. The scale factor follows the
// screen size, blending the width and height ratios by matchWidthOrHeight (0 width, 1 height).
// Canvases draw in sortingOrder, then in the order they were enabled.

#include <string>

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class GameObject;
class RectTransform;

class Canvas : public Component {
public:
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float scaleFactor() const { return _scaleFactor; }
    // Re-reads the screen size and re-lays the canvas rectangle (the UI system calls it each
    // frame before events and drawing).
    void Refresh();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _scaleFactor = 1;
    int _lastWidth = -1, _lastHeight = -1;
};

// Creates an object carrying a RectTransform under parent (a UI object or a canvas).
GameObject* CreateUIObject(std::string name, GameObject* parent);
// Creates a root object with a RectTransform and a Canvas.
GameObject* CreateCanvas(std::string name, int sortingOrder = 0);

}  // namespace engine
