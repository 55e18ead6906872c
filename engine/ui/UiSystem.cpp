/*
 * Draws and hit-tests the UI along one shared route: Canvases picks the root canvases, and Walk
 * goes down each tree with the alpha, raycast state and clip gathered on the way. RaycastAll and
 * BuildDrawList each hand Walk a visitor, so touch and drawing follow the same order and the same
 * masks. Both call RefreshCanvases first, since rects left from before a change would be stale.
 * Canvases and layout groups are held weakly in registration order, and two frame hooks refresh
 * them even when nothing is drawn.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/Shadow.h"

namespace engine {

// What an object inherits from its ancestors. Walk passes it by value, so a change made for one
// subtree never reaches its siblings.
struct UiSystem::Visit {
    float alpha = 1;
    bool raycasts = true;
    // Empty means that no mask lies above; a rect without area means that the masks above leave
    // nothing visible.
    std::optional<Rect> clip;  // world
};

void UiSystem::OnServiceCreate() {
    DontDestroyOnLoad(gameObject());
    // Canvases follow the screen size from the start of each frame, before input and updates.
    _hook = Engine::Current().AddFrameHook(FramePhase::Input, [this](float) { RefreshCanvases(); });
    // Once more after the frame's updates, destruction and scene loads, so that what a frame
    // changed is laid out when it ends, with or without drawing.
    _layoutHook =
        Engine::Current().AddFrameHook(FramePhase::Render, [this](float) { RunLayouts(); });
}

// Both hooks capture this, so they have to go before the service does. At shutdown the engine may
// be gone already, and then there is nothing to remove them from.
void UiSystem::OnServiceDestroy() {
    if (Engine::HasCurrent()) {
        if (_hook >= 0)
            Engine::Current().RemoveFrameHook(_hook);
        if (_layoutHook >= 0)
            Engine::Current().RemoveFrameHook(_layoutHook);
    }
    _hook = _layoutHook = -1;
    _canvases.clear();
    _layouts.clear();
}

// A null measurer is ignored and the old one stays, because measurer() dereferences the pointer
// without a check.
void UiSystem::SetMeasurer(std::shared_ptr<TextMeasurer> measurer) {
    if (measurer)
        _measurer = std::move(measurer);
}

// Removing first prevents duplicates. It also moves a canvas that registers again to the back,
// which decides its place among equal sorting orders.
void UiSystem::RegisterCanvas(Canvas* canvas) {
    UnregisterCanvas(canvas);
    _canvases.emplace_back(canvas->WeakThis<Component>());
}

// Entries whose component has died are swept out in the same pass.
void UiSystem::UnregisterCanvas(Canvas* canvas) {
    std::erase_if(_canvases, [&](const Weak<Component>& w) {
        auto* c = w.Get();
        return !c || c == canvas;
    });
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> roots;
    for (auto& w : _canvases) {
        auto* c = static_cast<Canvas*>(w.Get());
        if (!c || !c->isActiveAndEnabled())
            continue;
        // The search starts at the parent so that a canvas does not find itself and count as
        // nested.
        GameObject* parent = c->gameObject()->parent();
        if (parent && parent->GetComponentInParent<Canvas>())
            continue;  // nested: drawn with its root
        roots.push_back(c);
    }
    // Stable, so equal orders keep their registration order: A, B, C with orders 0, 5, 0 come out
    // as A, C, B.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// Canvases go first, as their refresh can change the rects that the layout groups work from.
void UiSystem::RefreshCanvases() {
    for (Canvas* c : Canvases())
        c->Refresh();
    RunLayouts();
}

void UiSystem::RegisterLayout(LayoutGroup* group) {
    UnregisterLayout(group);
    _layouts.emplace_back(group->WeakThis<Component>());
}

void UiSystem::UnregisterLayout(LayoutGroup* group) {
    std::erase_if(_layouts, [&](const Weak<Component>& w) {
        auto* g = w.Get();
        return !g || g == group;
    });
}

// Works on a snapshot, so a layout may register or unregister groups without upsetting the loop. A
// group registered meanwhile waits for the next run.
void UiSystem::RunLayouts() {
    struct Entry {
        std::shared_ptr<Component> group;  // held: a layout must not pull its group away
        int depth;
    };
    std::vector<Entry> groups;
    for (auto& w : _layouts) {
        auto group = w.Lock();
        if (!group || !group->isActiveAndEnabled())
            continue;
        // Depth is the number of ancestors: 0 for a group on a root object, 2 for one on its
        // grandchild.
        int depth = 0;
        for (GameObject* o = group->gameObject()->parent(); o; o = o->parent())
            ++depth;
        groups.push_back({std::move(group), depth});
    }
    // A group that sizes its children changes the inputs of the groups inside them.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
    for (auto& entry : groups)
        static_cast<LayoutGroup*>(entry.group.get())->LayoutIfDirty();
}

namespace {
// No clip yet means b alone applies. Rects that do not overlap give a size of 0, not a negative
// one: spans 0 to 10 and 20 to 30 give x 20 and width max(0, 10 - 20) = 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a)
        return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->x + a->width, b.x + b.width),
          y1 = std::min(a->y + a->height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
bool Contains(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}
}  // namespace

// Visits parents before children and siblings in child order, which is the drawing order. An
// inactive object ends its whole subtree.
void UiSystem::Walk(const std::function<void(GameObject&, const Visit&)>& visit) {
    std::function<void(GameObject&, Visit)> recurse = [&](GameObject& object, Visit ctx) {
        if (!object.activeSelf())
            return;
        for (auto* g : object.GetComponents<AlphaGroup>()) {
            if (!g->enabled())
                continue;
            // Drops what was inherited, but keeps the clip. Under a parent group of 0.5, a group
            // with alpha 0.8 gives 0.8 when it ignores parents and 0.4 when it does not.
            if (g->ignoreParentGroups) {
                ctx.alpha = 1;
                ctx.raycasts = true;
            }
            ctx.alpha *= g->alpha;
            ctx.raycasts = ctx.raycasts && g->blocksRaycasts;
        }
        visit(object, ctx);
        // Done after the visit, so a mask clips its descendants but not the graphics on its own
        // object.
        if (auto* mask = object.GetComponent<RectMask>(); mask && mask->enabled())
            if (auto* rt = object.TransformAs<RectTransform>())
                ctx.clip = Intersect(ctx.clip, rt->WorldRect());
        for (GameObject* child : object.Children())
            recurse(*child, ctx);
    };
    for (Canvas* c : Canvases()) {
        GameObject* root = c->gameObject();
        if (root->activeInHierarchy())
            recurse(*root, Visit{});
    }
}

std::vector<GameObject*> UiSystem::RaycastAll(Vector2 world) {
    RefreshCanvases();
    std::vector<GameObject*> hits;
    Walk([&](GameObject& object, const Visit& ctx) {
        // Returning skips this object only. Its children are still visited, and a group below that
        // ignores its parents can turn raycasts on again.
        if (!ctx.raycasts || (ctx.clip && !Contains(*ctx.clip, world)))
            return;
        for (auto* g : object.GetComponents<Graphic>()) {
            if (g->isActiveAndEnabled() && g->raycastTarget && g->HitTest(world)) {
                // One hit per object, however many of its graphics contain the point.
                hits.push_back(&object);
                return;
            }
        }
    });
    // Walk yields the lowest object first, while callers expect the topmost one in front.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

GameObject* UiSystem::Raycast(Vector2 world) {
    auto hits = RaycastAll(world);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<DrawItem> UiSystem::BuildDrawList() {
    RefreshCanvases();
    std::vector<DrawItem> items;
    // Without an engine both stay 0, and toScreen then just negates y.
    float screenH = 0, screenW = 0;
    if (Engine::HasCurrent()) {
        screenW = static_cast<float>(Engine::Current().device().screenWidth);
        screenH = static_cast<float>(Engine::Current().device().screenHeight);
    }
    auto toScreen = [&](Vector2 p) { return Vector2{p.x, screenH - p.y}; };
    Walk([&](GameObject& object, const Visit& ctx) {
        auto* rt = object.TransformAs<RectTransform>();
        if (!rt)
            return;
        for (auto* g : object.GetComponents<Graphic>()) {
            if (!g->enabled() || !g->Draws())
                continue;
            float alpha = g->color.a * ctx.alpha;
            // A fully transparent graphic makes no item, though its children are still walked.
            if (alpha <= 0)
                continue;
            DrawItem item;
            item.object = &object;
            item.color = g->color;
            item.color.a = alpha;
            Affine2 m = LocalToWorld(object);
            Rect r = rt->rect();
            // A negative determinant means the object is mirrored. The x axis is turned back
            // before the angle is taken, so a plain mirror (a = -1, d = 1) gives flipX with
            // rotation 0 instead of 180 degrees.
            float det = m.a * m.d - m.b * m.c;
            item.flipX = det < 0;
            float a = item.flipX ? -m.a : m.a, b = item.flipX ? -m.b : m.b;
            float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
            float angle = std::atan2(b, a) * 180.0f / std::numbers::pi_v<float>;
            // Negated because y points down on the screen, which reverses the sense of a turn.
            item.rotation = -angle;
            item.scale = {sx, sy};
            Vector2 pivotScreen = toScreen(m.Apply({0, 0}));
            float w = r.width * sx, h = r.height * sy;
            // Distances from the left and top edges to the local origin, after scaling. A rect of
            // x -50, y -20, 100 by 40 with scale 2, 1 gives px 100 and py 20; with the origin at
            // screen 300, 200 the unrotated rect starts at 200, 180.
            float px = -r.x * sx, py = (r.y + r.height) * sy;
            item.rect = {pivotScreen.x - px, pivotScreen.y - py, w, h};
            item.pivot = {px, py};
            auto corners = rt->WorldCorners();  // bl, tl, tr, br
            item.corners[0] = toScreen(corners[1]);
            item.corners[1] = toScreen(corners[2]);
            item.corners[2] = toScreen(corners[3]);
            item.corners[3] = toScreen(corners[0]);
            // The top edge in world space becomes the y of the screen rect: with a screen height
            // of 1000, a clip at y 100 and height 200 lands at 1000 - 300 = 700.
            if (ctx.clip)
                item.clip = Rect{ctx.clip->x, screenH - (ctx.clip->y + ctx.clip->height),
                                 ctx.clip->width, ctx.clip->height};
            if (auto* shadow = object.GetComponent<Shadow>(); shadow && shadow->enabled()) {
                Color sc = shadow->effectColor;
                // The shadow fades with its graphic: 0.5 of its own, 0.5 from the groups and 0.8
                // from the graphic give 0.2.
                sc.a *= ctx.alpha * g->color.a;
                item.shadowColor = sc;
                // The distance is a direction, so it is rotated and scaled with the object but not
                // translated.
                Vector2 d{m.a * shadow->effectDistance.x + m.c * shadow->effectDistance.y,
                          m.b * shadow->effectDistance.x + m.d * shadow->effectDistance.y};
                item.shadowOffset = {d.x, -d.y};
            }
            if (auto* image = dynamic_cast<Image*>(g)) {
                item.kind = DrawItem::Kind::Image;
                item.sprite = image->sprite;
                item.imageType = image->type;
                item.fillMethod = image->fillMethod;
                item.fillOrigin = image->fillOrigin;
                item.fillClockwise = image->fillClockwise;
                item.fillAmount = image->fillAmount();
                item.preserveAspect = image->preserveAspect;
            } else if (auto* raw = dynamic_cast<RawImage*>(g)) {
                item.kind = DrawItem::Kind::RawImage;
                item.texture = raw->texture;
                item.uvRect = raw->uvRect;
            } else if (auto* label = dynamic_cast<Label*>(g)) {
                item.kind = DrawItem::Kind::Label;
                item.layout = label->Layout();
                item.font = label->font ? label->font : defaultFont;
                // Runs carry their own colours, so the group alpha has to be applied to each of
                // them as well as to the item.
                for (auto& run : item.layout.runs)
                    run.style.color.a *= ctx.alpha;
            } else {
                item.kind = DrawItem::Kind::Fill;
            }
            items.push_back(std::move(item));
        }
    });
    // Added last and without a clip, so the fade covers every canvas.
    if (auto* fade = Services::Find<ScreenFade>(); fade && fade->color().a > 0) {
        DrawItem item;
        item.kind = DrawItem::Kind::Fill;
        item.color = fade->color();
        item.rect = {0, 0, screenW, screenH};
        item.corners[0] = {0, 0};
        item.corners[1] = {screenW, 0};
        item.corners[2] = {screenW, screenH};
        item.corners[3] = {0, screenH};
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace engine
