/*
 * Places a chat row's bubble and date for a side and sets its size, in two independent steps. A
 * part whose weak reference is gone is skipped, but without the layout element no size is set at
 * all. The text width is read from the label at the time of the call, so the message must already
 * be in it.
 */
#include "lobby/ChatItemView.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

engine::RectTransform* RectOf(const engine::Weak<engine::GameObject>& object) {
    auto found = object.Lock();
    return found ? found->TransformAs<engine::RectTransform>() : nullptr;
}

}  // namespace

void ChatItemView::SetOffsets(ChatMessageSide side) {
    bool opponent = side == ChatMessageSide::OPPONENT;
    if (auto* date = RectOf(Date)) {
        float y = date->offsetMax().y;
        date->SetOffsetMax({opponent ? -OFFSET_DATE_OPPONENT : -OFFSET_DATE_MY, y});
    }
    if (auto* content = RectOf(Content)) {
        engine::Vector2 anchor = opponent ? OPPONENT_ANCHOR : engine::Vector2{1, 1};
        // Anchor and pivot share one corner, so the width set later in SetMaxSizes grows the
        // bubble away from that corner.
        content->SetAnchors(anchor, anchor);
        content->SetPivot(anchor);
    }
    if (auto column = Column.Lock()) {
        column->childAlignment =
            opponent ? engine::ChildAlignment::UpperLeft : engine::ChildAlignment::UpperRight;
        column->SetDirty();
    }
    if (auto* date = RectOf(Date))
        if (auto* label = date->gameObject()->GetComponent<engine::Label>())
            label->alignment =
                opponent ? engine::TextAlignment::Left : engine::TextAlignment::Right;
}

void ChatItemView::SetMaxSizes(ChatType type, int height) {
    auto layout = Layout.Lock();
    if (!layout)
        return;
    float width = PICTURE_WIDTH;
    if (type != ChatType::PICTURE) {
        float text = 0;
        if (auto* message = RectOf(Message))
            if (auto* label = message->gameObject()->GetComponent<engine::Label>())
                text = label->preferredWidth();
        float padding = 0;
        if (auto bubble = Bubble.Lock())
            padding = bubble->padding.left + bubble->padding.right;
        width = text + padding;
    }
    // A text 700 wide with 20 of padding on both sides asks for 740 and is held to 640; one 100
    // wide gets 140.
    layout->preferredWidth = std::min(width, MAX_WIDTH);
    // The bubble's column is as wide as the bubble, so it hangs from its side's edge.
    if (auto* content = RectOf(Content))
        content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                           layout->preferredWidth);
    layout->preferredHeight = static_cast<float>(height);
    if (auto column = Column.Lock())
        column->SetDirty();
}
