#pragma once
// The views of the gems store's row and popups. They carry no members: the templates find the
// row and the popups by them, and the controllers bind through the data-binding context.

#include "engine/Component.h"
#include "ui/CustomPopupView.h"

class GemItemView : public engine::Component {};
class PaywallPopupView : public CustomPopupView {};
class PaymentSelectPopupView : public CustomPopupView {};
