#pragma once
// The view of one search result; the row's look is all in its template.

#include "engine/Component.h"

class ContactFindItemView : public engine::Component {};
