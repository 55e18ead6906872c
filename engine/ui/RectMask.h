#pragma once
// Clips everything below its object to the object's rectangle, in drawing and in hit testing
// (scroll view viewports).

#include "engine/Component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
