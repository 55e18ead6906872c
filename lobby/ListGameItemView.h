#pragma once
// The view of one row of the other-games list; the row has no behaviour of its own.

#include "engine/Component.h"

class ListGameItemView : public engine::Component {};
