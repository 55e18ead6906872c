/*
 * Places the children of a row or column and decides when that has to be done again. LayoutIfDirty
 * compares a fresh reading of the group's settings and children with the one stored after the last
 * layout, and on a difference runs Arrange and then Remember. Arrange gives each child a size and
 * a slot along the main axis, spreads free room over the slots, then walks a cursor through them
 * and writes to the children's RectTransforms. UiSystem knows the group only between OnEnable and
 * OnDisable.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Indexing by axis, 0 for x and 1 for y, lets Arrange handle rows and columns with the same code.
float& On(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float On(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Where the block sits in the free room: 0 at the left / top, 1 at the right / bottom.
Vector2 AlignmentFractions(ChildAlignment alignment) {
    // Relies on the enum's order: three per row, left to right, top row first. MiddleRight is 5,
    // so x is (5 % 3) / 2 = 1 and y is (5 / 3) / 2 = 0.5, where 5 / 3 is an integer division.
    const int index = static_cast<int>(alignment);
    return {static_cast<float>(index % 3) / 2, static_cast<float>(index / 3) / 2};
}

// The first enabled element wins; a disabled one counts as absent, so its ignoreLayout and
// preferred sizes have no effect.
const LayoutElement* ElementOf(const GameObject& child) {
    for (auto* element : child.GetComponents<LayoutElement>())
        if (element->enabled())
            return element;
    return nullptr;
}

// Shared by ReadChildren and Arrange, so that the children watched for changes are the same ones
// that get placed.
bool TakesPart(const GameObject& child) {
    if (!child.activeSelf() || !child.TransformAs<RectTransform>())
        return false;
    const LayoutElement* element = ElementOf(child);
    return !element || !element->ignoreLayout;
}

}  // namespace

void LayoutGroup::OnEnable() {
    // Children may have changed while the group was disabled, so the next pass lays out without
    // relying on the comparison.
    _dirty = true;
    Services::Get<UiSystem>()->RegisterLayout(this);
}

void LayoutGroup::OnDisable() {
    if (auto* ui = Services::Find<UiSystem>())
        ui->UnregisterLayout(this);
}

// Must cover each group setting that Arrange reads; one left out could change without causing a
// layout. Index 0 of the arrays is width, 1 is height.
LayoutGroup::Inputs LayoutGroup::ReadInputs() const {
    Inputs inputs;
    if (auto* rt = gameObject() ? gameObject()->TransformAs<RectTransform>() : nullptr) {
        Rect r = rt->rect();
        inputs.size = {r.width, r.height};
    }
    inputs.padding = padding;
    inputs.spacing = spacing;
    inputs.childAlignment = childAlignment;
    inputs.control[0] = childControlWidth;
    inputs.control[1] = childControlHeight;
    inputs.expand[0] = childForceExpandWidth;
    inputs.expand[1] = childForceExpandHeight;
    return inputs;
}

// Holds what Arrange takes from each child, in sibling order, so a reordering shows up as a
// difference. The child's position is not recorded, which is why moving a child does not cause a
// layout.
std::vector<LayoutGroup::Child> LayoutGroup::ReadChildren() const {
    std::vector<Child> children;
    if (!gameObject())
        return children;
    children.reserve(gameObject()->ChildCount());
    for (GameObject* object : gameObject()->Children()) {
        if (!TakesPart(*object))
            continue;
        auto* rt = object->TransformAs<RectTransform>();
        Rect r = rt->rect();
        Child child{Weak<GameObject>(object), {r.width, r.height}, rt->pivot(),
                    rt->anchorMin(),          rt->anchorMax(),     {-1, -1}};
        if (const LayoutElement* element = ElementOf(*object))
            child.preferred = {element->preferredWidth, element->preferredHeight};
        children.push_back(std::move(child));
    }
    return children;
}

bool LayoutGroup::Changed() const {
    if (_dirty || !(ReadInputs() == _inputs))
        return true;
    std::vector<Child> now = ReadChildren();
    // The counts must match before the loop, which indexes both vectors with the same i.
    if (now.size() != _children.size())
        return true;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const Child& a = now[i];
        const Child& b = _children[i];
        // A dead handle never matches: a new child in a destroyed one's place is new.
        if (a.object.Get() != b.object.Get() || !(a.size == b.size) || !(a.pivot == b.pivot) ||
            !(a.anchorMin == b.anchorMin) || !(a.anchorMax == b.anchorMax) ||
            !(a.preferred == b.preferred))
            return true;
    }
    return false;
}

// Reads everything afresh after Arrange, which may have resized children. Storing the reading from
// before it would make the next pass see the group's own changes and lay out again.
void LayoutGroup::Remember() {
    _inputs = ReadInputs();
    _children = ReadChildren();
    _dirty = false;
}

bool LayoutGroup::LayoutIfDirty() {
    if (!Changed())
        return false;
    Arrange();
    Remember();
    return true;
}

// Arranges without asking whether anything changed. This group goes first because the sizes it
// sets can change the rectangles of groups below, which then notice it through their own
// comparison.
void LayoutGroup::LayoutNow() {
    Arrange();
    Remember();
    if (!gameObject())
        return;
    for (LayoutGroup* inner : gameObject()->GetComponentsInChildren<LayoutGroup>())
        if (inner != this && inner->isActiveAndEnabled())
            inner->LayoutIfDirty();
}

void LayoutGroup::Arrange() {
    auto* self = gameObject() ? gameObject()->TransformAs<RectTransform>() : nullptr;
    if (!self)
        return;
    const Rect box = self->rect();
    const int main = _horizontal ? 0 : 1;
    const int cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    // Can be negative when the padding exceeds the rectangle, so it is clamped to 0 where it is
    // used as a size.
    const Vector2 inner{box.width - padding.left - padding.right,
                        box.height - padding.top - padding.bottom};
    const Vector2 align = AlignmentFractions(childAlignment);

    struct Item {
        RectTransform* rect;
        Vector2 size;  // the size it gets
        float slot;    // its room along the main axis
    };
    std::vector<Item> items;
    for (GameObject* object : gameObject()->Children()) {
        if (!TakesPart(*object))
            continue;
        auto* rt = object->TransformAs<RectTransform>();
        const Rect r = rt->rect();
        Vector2 size{r.width, r.height};
        const LayoutElement* element = ElementOf(*object);
        const Vector2 preferred =
            element ? Vector2{element->preferredWidth, element->preferredHeight} : Vector2{-1, -1};
        // A controlled axis drops the child's own size for the preferred one; the -1 that means
        // none becomes 0.
        for (int axis : {0, 1})
            if (control[axis])
                On(size, axis) = std::max(On(preferred, axis), 0.0f);
        if (control[cross]) {
            const float room = std::max(On(inner, cross), 0.0f);
            On(size, cross) = expand[cross] ? room : std::min(On(size, cross), room);
        }
        // The slot starts equal to the size but is kept apart, so it can grow while an
        // uncontrolled child keeps its size and is aligned inside it.
        items.push_back({rt, size, On(size, main)});
    }
    if (items.empty())
        return;

    const auto count = static_cast<float>(items.size());
    // There is one gap fewer than there are children; the early return above rules out a count of
    // zero.
    float run = spacing * (count - 1);
    for (const Item& item : items)
        run += item.slot;
    // With an inner width of 320, three children of 60 and spacing 10, run is 200, so each slot
    // gains 40 and becomes 100. When the children already overflow, nothing is shrunk.
    if (expand[main] && run < On(inner, main)) {
        const float share = (On(inner, main) - run) / count;
        for (Item& item : items) {
            item.slot += share;
            if (control[main])
                On(item.size, main) = item.slot;
        }
        // The slots now fill the inner size, so the block's alignment offset below becomes zero.
        run = On(inner, main);
    }

    // Positions in the group's local space (origin at its pivot, y up): the main axis runs from
    // the left edge rightwards or from the top edge downwards.
    const float left = box.x + padding.left;
    const float top = box.y + box.height - padding.top;
    // When the children overflow, the free room is negative and the same formula shifts the block
    // back: a right-aligned row sticks out on the left, a centred one on both sides.
    float cursor = _horizontal ? left + (inner.x - run) * align.x : top - (inner.y - run) * align.y;
    for (Item& item : items) {
        RectTransform& rt = *item.rect;
        float x0, y1;  // the child's left and top edges
        if (_horizontal) {
            x0 = cursor + (item.slot - item.size.x) * align.x;
            y1 = top - (inner.y - item.size.y) * align.y;
            cursor += item.slot + spacing;
        } else {
            x0 = left + (inner.x - item.size.x) * align.x;
            y1 = cursor - (item.slot - item.size.y) * align.y;
            cursor -= item.slot + spacing;
        }
        // A size is written only if it differs, because SetSizeWithCurrentAnchors walks the
        // child's whole subtree twice.
        for (int axis : {0, 1}) {
            const Rect r = rt.rect();
            const float now = axis == 0 ? r.width : r.height;
            if (control[axis] && now != On(item.size, axis))
                rt.SetSizeWithCurrentAnchors(
                    axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                    On(item.size, axis));
        }
        // The anchored position that puts the child's pivot where its edges say, with its own
        // anchors kept.
        const Vector2 pivot = rt.pivot(), aMin = rt.anchorMin(), aMax = rt.anchorMax();
        // The pivot's y counts from the bottom while y1 is the top edge, hence 1 - pivot.y. With
        // x0 = 10, y1 = -5, size 100 by 40 and a central pivot, the point is (60, -25).
        const Vector2 at{x0 + item.size.x * pivot.x, y1 - item.size.y * (1 - pivot.y)};
        const float refMinX = box.x + box.width * aMin.x, refMaxX = box.x + box.width * aMax.x;
        const float refMinY = box.y + box.height * aMin.y, refMaxY = box.y + box.height * aMax.y;
        // The same point that RectTransform::AnchorReference computes, with this group's rectangle
        // as the parent. The two must stay in step, or children land off their slots.
        const Vector2 reference{refMinX + (refMaxX - refMinX) * pivot.x,
                                refMinY + (refMaxY - refMinY) * pivot.y};
        const Vector2 anchored{at.x - reference.x, at.y - reference.y};
        if (!(rt.anchoredPosition() == anchored))
            rt.SetAnchoredPosition(anchored);
    }
}

}  // namespace engine
