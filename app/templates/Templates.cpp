#include "app/templates/Templates.h"

#include "account/Assets.h"
#include "engine/Resources.h"
#include "foundation/Config.h"
#include "shop/inventory/ConfirmPayPopupController.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/HandController.h"
#include "table/TileController.h"
#include "table/UserHandController.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/TosScreen.h"

void RegisterUiTemplates(engine::Resources& resources) {
    RegisterPopupTemplate(resources);
    RegisterNoticeTemplate(resources);
    RegisterLoaderTemplate(resources);
    RegisterSignInPopupTemplate(resources);
    RegisterAppleErrorPopupTemplate(resources);
    RegisterDebuggerTemplate(resources);
    RegisterTosScreenTemplate(resources);
    RegisterTableTemplates(resources);
    RegisterShopTemplates(resources);
    RegisterCardTemplates(resources);
}

void RegisterPopupTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Popup::TEMPLATE, BuildPopup);
}

void RegisterNoticeTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Notice::TEMPLATE, BuildNotice);
}

void RegisterLoaderTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Loader::TEMPLATE, BuildLoader);
}

void RegisterSignInPopupTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Config().SignInPopup(), BuildSignInPopup);
}

void RegisterAppleErrorPopupTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Config().AppleErrorPopup, BuildAppleErrorPopup);
}

void RegisterDebuggerTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Config().Debugger(), BuildDebugger);
}

void RegisterTosScreenTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(TosScreen::TEMPLATE, BuildTosScreen);
}

void RegisterTableTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(TileController::TEMPLATE, BuildTile);
    resources.RegisterTemplate(DeckController::TEMPLATE, BuildDeck);
    resources.RegisterTemplate(DropZoneController::TEMPLATE, BuildDropZone);
    resources.RegisterTemplate(HandController::TEMPLATE, BuildHand);
    resources.RegisterTemplate(UserHandController::TEMPLATE, BuildUserHand);
}

void RegisterShopTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(ShopPaths::GROUP_ITEM, BuildGroupItem);
    resources.RegisterTemplate(ShopPaths::PRODUCT_ITEM, BuildProductItem);
    resources.RegisterTemplate(ShopPaths::PRODUCT_BUNDLE_ITEM, BuildProductBundleItem);
    resources.RegisterTemplate(ShopPaths::PRODUCT_ASSET_ITEM, BuildProductAssetItem);
    resources.RegisterTemplate(ShopPaths::INVENTORY_ITEM, BuildInventoryItem);
    resources.RegisterTemplate(Config().PreviewAssetPopup, BuildPreviewAssetPopup);
    resources.RegisterTemplate(Config().PreviewTablePopup, BuildPreviewTablePopup);
    resources.RegisterTemplate(ConfirmPayPopupController::TEMPLATE, BuildConfirmPayPopup);
    resources.RegisterTemplate(Config().GiftPopup, BuildGiftPopup);
}

void RegisterCardTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(Assets::TEMPLATE_ASSET, BuildAssetCard);
    resources.RegisterTemplate(Assets::TEMPLATE_GIFT, BuildGiftCard);
    resources.RegisterTemplate(Assets::TEMPLATE_ACHIEVEMENT, BuildAchievementCard);
}
