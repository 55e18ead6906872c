/*
 * Computes the edges of a row's two labels from the number of buttons beside them.
 */
#include "lobby/contacts/ContactItemView.h"

#include "engine/ui/RectTransform.h"

namespace {

engine::RectTransform* RectOf(const engine::Weak<engine::GameObject>& object) {
    auto* target = object.Get();
    return target ? target->TransformAs<engine::RectTransform>() : nullptr;
}

}  // namespace

void ContactItemView::SetNameOffset(int count) {
    _count = count;
    // Three buttons give -48 - 96 * 3 = -336, so the labels end 336 units before the right edge.
    const float right = -RIGHT_OFFSET - BUTTON_OFFSET * static_cast<float>(count);
    if (auto* name = RectOf(Name)) {
        // The name spans from 94 to 30 units below the top edge.
        name->SetOffsetMin({LEFT_OFFSET, -HEIGHT - TOP_OFFSET});
        name->SetOffsetMax({right, -TOP_OFFSET});
    }
    if (auto* info = RectOf(Info)) {
        info->SetOffsetMin({LEFT_OFFSET, TOP_OFFSET});
        info->SetOffsetMax({right, HEIGHT + TOP_OFFSET});
    }
}
