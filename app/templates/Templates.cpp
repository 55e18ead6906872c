/*
 * Connects template paths to the functions that build them. RegisterUiTemplates runs the groups
 * one after another, and each group hands path and builder pairs to the same engine::Resources.
 * Builders are passed as functions that take the root object and aren't called here. The paths
 * come from constants of the owning classes, from ShopPaths or from a Config, so a path is changed
 * at its source and not in this list.
 */
#include "app/templates/Templates.h"

#include "account/Assets.h"
#include "engine/Resources.h"
#include "foundation/Config.h"
#include "lobby/ChatScreen.h"
#include "lobby/ListGameItemController.h"
#include "lobby/ListGamesScreen.h"
#include "lobby/MainScreen.h"
#include "lobby/NewsScreen.h"
#include "lobby/RulesScreen.h"
#include "lobby/menu/HistoryItemController.h"
#include "lobby/menu/HistoryScreen.h"
#include "lobby/menu/LeaderItemController.h"
#include "lobby/menu/LeadersScreen.h"
#include "lobby/tables/CreateScreen.h"
#include "lobby/tables/GameItemController.h"
#include "lobby/tables/GamesScreen.h"
#include "lobby/tables/InviteContactItemController.h"
#include "shop/inventory/ConfirmPayPopupController.h"
#include "table/BankController.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/HandController.h"
#include "table/PanelController.h"
#include "table/SlotController.h"
#include "table/TileController.h"
#include "table/UIController.h"
#include "table/UserHandController.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/TosScreen.h"

// The single call that covers all groups. Each group needs only the resources object and takes
// nothing from another, so a new group has to be added here to be registered along with the rest.
void RegisterUiTemplates(engine::Resources& resources) {
    RegisterPopupTemplate(resources);
    RegisterNoticeTemplate(resources);
    RegisterLoaderTemplate(resources);
    RegisterSignInPopupTemplate(resources);
    RegisterAppleErrorPopupTemplate(resources);
    RegisterDebuggerTemplate(resources);
    RegisterTosScreenTemplate(resources);
    RegisterTableTemplates(resources);
    RegisterLobbyTemplates(resources);
    RegisterLobbyPagesTemplates(resources);
    RegisterLeadersTemplates(resources);
    RegisterShopTemplates(resources);
    RegisterGemsTemplates(resources);
    RegisterCardTemplates(resources);
    RegisterChatTemplates(resources);
    RegisterContactsTemplates(resources);
    RegisterSettingsTemplates(resources);
    RegisterPointsTemplates(resources);
    RegisterProfileTemplates(resources);
}

// The path is the constant of the Popup class, so registration and the class can't drift apart
// when it changes. Notice, Loader and TosScreen follow the same scheme.
void RegisterPopupTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Popup::TEMPLATE, BuildPopup);
}

void RegisterNoticeTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Notice::TEMPLATE, BuildNotice);
}

void RegisterLoaderTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(Loader::TEMPLATE, BuildLoader);
}

// SignInPopup is a method of Config, while AppleErrorPopup below is a plain member, hence the
// differing parentheses. The temporary Config lives until the end of the statement, so the path is
// valid throughout the call.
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

// Covers the pieces of the table along with its HUD and the smileys popup. All but the popup take
// their path from their controller class.
void RegisterTableTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(TileController::TEMPLATE, BuildTile);
    resources.RegisterTemplate(DeckController::TEMPLATE, BuildDeck);
    resources.RegisterTemplate(DropZoneController::TEMPLATE, BuildDropZone);
    resources.RegisterTemplate(HandController::TEMPLATE, BuildHand);
    resources.RegisterTemplate(UserHandController::TEMPLATE, BuildUserHand);
    resources.RegisterTemplate(SlotController::TEMPLATE, BuildSlot);
    resources.RegisterTemplate(BankController::TEMPLATE, BuildBank);
    resources.RegisterTemplate(PanelController::TEMPLATE, BuildPanel);
    // BuildHud needs the resources besides the root, so a lambda adapts it to the one-argument
    // form of the other builders. It captures resources by reference, which means that object must
    // still exist at the same address whenever the HUD is built.
    resources.RegisterTemplate(UIController::TEMPLATE, [&resources](engine::GameObject& root) {
        BuildHud(root, resources);
    });
    resources.RegisterTemplate(Config().SmileysPopup, BuildSmileysPopup);
}

// One Config serves the four popup paths of this group, where other groups make a temporary for
// each. Items and screens use their class constants instead.
void RegisterLobbyTemplates(engine::Resources& resources) {
    Config config;
    resources.RegisterTemplate(GameItemController::TEMPLATE, BuildGameItem);
    resources.RegisterTemplate(InviteContactItemController::TEMPLATE, BuildInviteContactItem);
    resources.RegisterTemplate(GamesScreen::TEMPLATE, BuildGamesScreen);
    resources.RegisterTemplate(CreateScreen::TEMPLATE, BuildCreateScreen);
    resources.RegisterTemplate(config.FiltersPopup, BuildFiltersPopup);
    resources.RegisterTemplate(config.PasswordPopup(), BuildPasswordPopup);
    resources.RegisterTemplate(config.InviteToGamePopup, BuildInviteToGamePopup);
    resources.RegisterTemplate(config.InvitesListPopup, BuildInvitesListPopup);
}

// The game row is registered under a path of its own, apart from the screens, so it can be built
// separately from any of them.
void RegisterLobbyPagesTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(ListGameItemController::TEMPLATE, BuildListGameItem);
    resources.RegisterTemplate(MainScreen::TEMPLATE, BuildMainScreen);
    resources.RegisterTemplate(NewsScreen::TEMPLATE, BuildNewsScreen);
    resources.RegisterTemplate(RulesScreen::TEMPLATE, BuildRulesScreen);
    resources.RegisterTemplate(ListGamesScreen::TEMPLATE, BuildListGamesScreen);
}

// Leaders and history each have a pair, one item and one screen. The item path belongs to the
// item's controller and the screen path to the screen, so the two must not be swapped.
void RegisterLeadersTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(LeaderItemController::TEMPLATE, BuildLeaderItem);
    resources.RegisterTemplate(LeadersScreen::TEMPLATE, BuildLeadersScreen);
    resources.RegisterTemplate(HistoryItemController::TEMPLATE, BuildHistoryItem);
    resources.RegisterTemplate(HistoryScreen::TEMPLATE, BuildHistoryScreen);
}

// Mixes all three sources of paths: ShopPaths for the items, Config for the preview and gift
// popups, and the controller's own constant for the payment confirmation. Look up the right one
// before renaming a path.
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

// The three card paths are constants of Assets and not of a controller class, and each has its own
// builder.
void RegisterCardTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(Assets::TEMPLATE_ASSET, BuildAssetCard);
    resources.RegisterTemplate(Assets::TEMPLATE_GIFT, BuildGiftCard);
    resources.RegisterTemplate(Assets::TEMPLATE_ACHIEVEMENT, BuildAchievementCard);
}

// ChatScreen owns two paths: ROW_TEMPLATE for a single message row and TEMPLATE for the whole
// screen. Exchanging them would compile, since both builders have the same form, but would build
// the wrong object.
void RegisterChatTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(ChatScreen::ROW_TEMPLATE, BuildChatItem);
    resources.RegisterTemplate(ChatScreen::TEMPLATE, BuildChatScreen);
    resources.RegisterTemplate(Config().ImageSelectPopup(), BuildImageSelectPopup);
    resources.RegisterTemplate(Config().PreviewImagePopup, BuildPreviewImagePopup);
}
