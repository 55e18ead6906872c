#pragma once
// Lookups by object name below one root, for tests that read what a template built.

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/ui/Label.h"

namespace testsupport {

// The first object of that name below root (root included, inactive ones too), in hierarchy
// order; null when none or without a root.
inline engine::GameObject* FindInTree(engine::GameObject* root, std::string_view name) {
    engine::GameObject* found = nullptr;
    if (root)
        root->VisitTree(true, [&](const engine::GameObject& o) {
            if (o.name() == name)
                found = const_cast<engine::GameObject*>(&o);
            return found == nullptr;
        });
    return found;
}

// The text of the label on that object below root; missing when there is no such label.
inline std::string LabelTextInTree(engine::GameObject* root, std::string_view name,
                                   const std::string& missing) {
    engine::GameObject* object = FindInTree(root, name);
    auto* label = object ? object->GetComponent<engine::Label>() : nullptr;
    return label ? label->text() : missing;
}

}  // namespace testsupport
