#pragma once
// Fades and gates a whole subtree: its alpha multiplies every graphic below it; interactable and
// blocksRaycasts switch pointer events off for the subtree. A group with ignoreParentGroups
// starts afresh.

#include "engine/Component.h"

namespace engine {

class GameObject;

class AlphaGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Combined values of the enabled groups on object and its parents.
    static float AlphaAt(const GameObject& object);
    static bool RaycastsAllowedAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
};

}  // namespace engine
