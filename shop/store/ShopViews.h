#pragma once
// The views of the shop's rows and previews. They carry no members: the templates find the
// rows and popups by them, and the controllers bind through the data-binding context.

#include "engine/Component.h"
#include "ui/CustomPopupView.h"

class GroupItemView : public engine::Component {};
class ProductItemView : public engine::Component {};
class ProductAssetItemView : public engine::Component {};
class PreviewAssetPopupView : public CustomPopupView {};
class PreviewTablePopupView : public CustomPopupView {};
