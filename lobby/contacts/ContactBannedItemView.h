#pragma once
// The view of one blocked player; the row's look is all in its template.

#include "engine/Component.h"

class ContactBannedItemView : public engine::Component {};
