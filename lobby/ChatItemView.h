#pragma once
// The layout of one chat row: the bubble hangs from the top right for the player's own
// messages and from the top left for the partner's, the date sits under it with a side's
// offset, and the bubble is as wide as its text (a picture a fixed width) up to a maximum.

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class HorizontalLayoutGroup;
class Label;
class LayoutElement;
class VerticalLayoutGroup;
class RectTransform;
}  // namespace engine

enum class ChatMessageSide { MY = 0, OPPONENT = 1 };
enum class ChatType { TEXT = 1, ASSET = 2, PICTURE = 3 };

class ChatItemView : public engine::Component {
public:
    static constexpr float OFFSET_DATE_MY = 16.0f;
    static constexpr float OFFSET_DATE_OPPONENT = 64.0f;
    static constexpr float MAX_WIDTH = 640.0f;
    static constexpr float PICTURE_WIDTH = 384.0f;
    const engine::Vector2 OPPONENT_ANCHOR{0, 1};

    engine::Weak<engine::GameObject> Content;
    engine::Weak<engine::GameObject> Message;
    engine::Weak<engine::GameObject> Date;
    engine::Weak<engine::LayoutElement> Layout;
    engine::Weak<engine::HorizontalLayoutGroup> Bubble;
    // The column of the bubble and its date: its children keep to the side's edge.
    engine::Weak<engine::VerticalLayoutGroup> Column;

    void SetOffsets(ChatMessageSide side);
    void SetMaxSizes(ChatType type, int height);
};
