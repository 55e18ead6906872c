#pragma once
// The view of one open table in the list: bindings only.

#include "engine/Component.h"

class GameItemView : public engine::Component {};
