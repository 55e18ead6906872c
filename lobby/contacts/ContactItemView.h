#pragma once
// The layout of one contact row: the name and info labels make room for the row's visible
// buttons on the right.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"

class ContactItemView : public engine::Component {
public:
    static constexpr float TOP_OFFSET = 30;
    static constexpr float LEFT_OFFSET = 240;
    static constexpr float RIGHT_OFFSET = 48;
    static constexpr float HEIGHT = 64;
    static constexpr float BUTTON_OFFSET = 96;

    // The name label, anchored along the row's top edge, and the info label along its bottom.
    engine::Weak<engine::GameObject> Name;
    engine::Weak<engine::GameObject> Info;

    // Each of count buttons takes BUTTON_OFFSET of the labels' width.
    void SetNameOffset(int count);
    int NameOffset() const { return _count; }

private:
    int _count = 0;
};
