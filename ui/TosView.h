#pragma once
// The terms overlay's view: it marks the overlay object and holds nothing of its own.

#include "engine/Component.h"

class TosView : public engine::Component {};
