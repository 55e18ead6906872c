#pragma once
// Rows and columns: a layout group places its object's active children side by side
// (HorizontalLayoutGroup, left to right) or one under the other (VerticalLayoutGroup, top to
// bottom) inside its rectangle less the padding, with spacing between them, the block aligned to
// a corner, an edge or the centre. A LayoutElement on a child gives its preferred size or takes it
// out of the layout.
//
// Sizes. Along an axis the group does not control, a child keeps its own rectangle's size. Along
// a controlled axis the group sets it: the child's preferred size (0 without one), grown by an
// equal share of the free room along the main axis with force expand, or the whole inner size
// across it with force expand (else the preferred size, at most the inner size). Without control,
// force expand along the main axis still spreads the children: each sits aligned in its share.
// Children keep their anchors and pivots; rotation and scale are not looked at.
//
// When. The UI system lays out every group whose inputs changed (children added, removed,
// reordered, activated or resized, a preferred size, the group's own size or settings) before
// pointer events, raycasts and drawing, and once more at the end of every frame, parents before
// the groups inside them. Only a change of inputs moves children, so a child may be tweened away
// from its place until the next change. SetDirty() forces the next pass; LayoutNow() lays out at
// once, this group and then the groups below it.

#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

namespace engine {

class RectTransform;

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
    friend bool operator==(const Padding&, const Padding&) = default;
};

class LayoutElement : public Component {
public:
    // Used where the group controls the child's size; below 0: none.
    float preferredWidth = -1;
    float preferredHeight = -1;
    // The group neither places nor counts the child.
    bool ignoreLayout = false;
};

class LayoutGroup : public Component {
public:
    Padding padding;
    float spacing = 0;  // may be negative: the children overlap
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    bool horizontal() const { return _horizontal; }

    // The next pass lays out even when nothing seems changed.
    void SetDirty() { _dirty = true; }
    // Lays out now, then every group in the subtree whose inputs changed.
    void LayoutNow();
    // Lays out when the inputs changed since the last layout or SetDirty was called; true when
    // it did (the UI system's pass).
    bool LayoutIfDirty();

protected:
    explicit LayoutGroup(bool horizontal) : _horizontal(horizontal) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Child {
        Weak<GameObject> object;
        Vector2 size, pivot, anchorMin, anchorMax, preferred;
    };
    struct Inputs {
        Vector2 size;
        Padding padding;
        float spacing = 0;
        ChildAlignment childAlignment = ChildAlignment::UpperLeft;
        bool control[2] = {false, false};
        bool expand[2] = {false, false};
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };

    Inputs ReadInputs() const;
    std::vector<Child> ReadChildren() const;
    bool Changed() const;
    void Arrange();
    void Remember();

    bool _horizontal;
    bool _dirty = true;
    Inputs _inputs;
    std::vector<Child> _children;
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(true) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace engine
