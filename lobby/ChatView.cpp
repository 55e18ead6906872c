/*
 * Lays out the chat's input box, the list area above it and the price hint. The box's lower edge
 * sits at the stored keyboard height, and its upper edge depends on the text lines; both methods
 * that move it also reset the list's lower edge so the two meet. The hint runs on tweens and does
 * not touch this layout.
 */
#include "lobby/ChatView.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

engine::RectTransform* RectOf(const engine::Weak<engine::GameObject>& object) {
    auto found = object.Lock();
    return found ? found->TransformAs<engine::RectTransform>() : nullptr;
}

}  // namespace

void ChatView::SetInputBoxLines(int lines) {
    // Two lines of text add one step, capped at five lines: 1 line gives k = 0 and a top of 178, 5
    // lines give k = 2 and 258, both with the keyboard down.
    int k = std::min(lines, MAX_LINES_COUNT) / 2;
    float top = static_cast<float>(k) * LINE_HEIGHT + _currentHeight + MIN_INPUT_HEIGHT;
    if (auto* input = RectOf(InputRect)) {
        input->SetOffsetMax({0, top});
        input->SetOffsetMin({0, _currentHeight});
    }
    if (auto* container = RectOf(ContainerRect)) {
        float x = container->offsetMin().x;
        container->SetOffsetMin({x, top > 0 ? top : MIN_INPUT_HEIGHT});
    }
}

void ChatView::MoveInputBox(float height) {
    _currentHeight = height;
    auto* input = RectOf(InputRect);
    if (!input)
        return;
    // The box keeps its present height while it moves: 258 high over a 300 keyboard, it spans 300
    // to 558 and the list starts at 558.
    float boxHeight = input->offsetMax().y - input->offsetMin().y;
    input->SetOffsetMax({0, boxHeight + height});
    input->SetOffsetMin({0, height});
    if (auto* container = RectOf(ContainerRect)) {
        float x = container->offsetMin().x;
        container->SetOffsetMin({x, height > 0 ? boxHeight + height : MIN_INPUT_HEIGHT});
    }
}

void ChatView::ShowImagePrice() {
    auto* price = RectOf(ImagePrice);
    if (!price)
        return;
    if (!_group.Lock()) {
        auto* group = price->gameObject()->GetComponent<engine::AlphaGroup>();
        if (!group)
            group = price->gameObject()->AddComponent<engine::AlphaGroup>();
        _group = engine::Weak<engine::AlphaGroup>(group);
    }
    auto group = _group.Lock();
    // The tweens finish later than this call, so the callback holds weak references and skips
    // whichever object is gone by then.
    engine::Weak<engine::GameObject> weakPrice = ImagePrice;
    engine::Weak<engine::AlphaGroup> weakGroup = _group;
    engine::Tweens::Fade(*group, 1, DURATION)->OnComplete([weakPrice, weakGroup] {
        if (auto* rect = RectOf(weakPrice))
            engine::Tweens::AnchorMoveY(*rect, OFFSET_PRICE, DURATION)->SetDelay(HIDE_DELAY);
        if (auto fade = weakGroup.Lock())
            engine::Tweens::Fade(*fade, 0, DURATION)->SetDelay(HIDE_DELAY);
    });
}
