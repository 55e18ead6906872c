#pragma once
// The view of one points history row: it tints the row's icon.

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/ui/Image.h"

class HistoryItemView : public engine::Component {
public:
    engine::Weak<engine::Image> Icon;

    void SetColor(engine::Color color);
};
