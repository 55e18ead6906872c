#pragma once
// A drop shadow under the graphic on the same object: the graphic drawn again in effectColor,
// moved by effectDistance (local units, before the object's rotation).

#include "engine/Component.h"
#include "engine/Transform.h"

namespace engine {

class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
};

}  // namespace engine
