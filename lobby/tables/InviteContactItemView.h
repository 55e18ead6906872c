#pragma once
// The view of one friend in the invite-friends list: bindings only.

#include "engine/Component.h"

class InviteContactItemView : public engine::Component {};
