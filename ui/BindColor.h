#pragma once
// The colour of the graphic assigned as Target (an image or a label anywhere in the view).

#include "engine/Weak.h"
#include "ui/BindComponent.h"

namespace engine {
class Graphic;
}

class BindColor : public BindComponent {
public:
    engine::Weak<engine::Graphic> Target;
    void Bind(const DataContext& context) override;
};
