/*
 * Works out what a graphic takes from its surroundings: the rectangle for hit tests and the
 * combined effect of the alpha groups on its object and parents. The three group queries share
 * ForGroups, which climbs from the object towards the root and hands enabled groups to a callback
 * until the callback or a group ends the walk.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->TransformAs<RectTransform>() : nullptr;
}

bool Graphic::HitTest(Vector2 world) const {
    auto* rt = rectTransform();
    return rt && rt->ContainsWorldPoint(world);
}

float Graphic::EffectiveAlpha() const {
    return gameObject() ? color.a * AlphaGroup::AlphaAt(*gameObject()) : color.a;
}

void Image::SetFillAmount(float value) {
    _fillAmount = std::clamp(value, 0.0f, 1.0f);
}

namespace {
// f returns false to end the walk at once. A disabled group is skipped whole, its
// ignoreParentGroups included.
template <class F>
void ForGroups(const GameObject& object, F&& f) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<AlphaGroup>()) {
            if (!g->enabled())
                continue;
            if (!f(*g))
                return;
            // Only marks the stop, so other groups on the same object still count.
            if (g->ignoreParentGroups)
                stop = true;
        }
        if (stop)
            return;
    }
}
}  // namespace

float AlphaGroup::AlphaAt(const GameObject& object) {
    float a = 1;
    ForGroups(object, [&](const AlphaGroup& g) {
        // Alpha 0.5 on the object and 0.5 on its parent give 0.25.
        a *= g.alpha;
        return true;
    });
    return a;
}

bool AlphaGroup::RaycastsAllowedAt(const GameObject& object) {
    bool allowed = true;
    ForGroups(object, [&](const AlphaGroup& g) {
        if (!g.blocksRaycasts)
            allowed = false;
        // One refusing group settles the answer, so the walk ends there.
        return allowed;
    });
    return allowed;
}

bool AlphaGroup::InteractableAt(const GameObject& object) {
    bool allowed = true;
    ForGroups(object, [&](const AlphaGroup& g) {
        if (!g.interactable)
            allowed = false;
        return allowed;
    });
    return allowed;
}

}  // namespace engine
