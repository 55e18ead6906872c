#pragma once
// The UI templates of the application, built in code. Templates.cpp registers every one under
// its path; each *Template.cpp file holds one builder, made of the pieces in Kit.h.

#include <string>

namespace engine {
class GameObject;
class Resources;
}  // namespace engine

// Every template below, under its path.
void RegisterUiTemplates(engine::Resources& resources);
// One template each, for tests that need no other.
void RegisterPopupTemplate(engine::Resources& resources);            // "Prefabs/Popup"
void RegisterNoticeTemplate(engine::Resources& resources);           // "Prefabs/Notice"
void RegisterLoaderTemplate(engine::Resources& resources);           // "Prefabs/Loader"
void RegisterSignInPopupTemplate(engine::Resources& resources);      // "Prefabs/SignInPopup"
void RegisterAppleErrorPopupTemplate(engine::Resources& resources);  // "Prefabs/AppleErrorPopup"
void RegisterDebuggerTemplate(engine::Resources& resources);         // "Prefabs/Debugger"
void RegisterTosScreenTemplate(engine::Resources& resources);        // "Prefabs/TosScreen"
// "Prefabs/Tile", "Prefabs/Deck", "Prefabs/DropZone", "Prefabs/Hand", "Prefabs/UserHand",
// "Prefabs/Slot", "Prefabs/Bank", "Prefabs/Panel", "Prefabs/Hud", "SmileysPopup".
void RegisterTableTemplates(engine::Resources& resources);
// "Screens/Main", "Screens/News", "Screens/Rules", "Screens/ListGames", "Prefabs/ListGameItem".
void RegisterLobbyPagesTemplates(engine::Resources& resources);
// The lobby's screens "Screens/Games" and "Screens/Create", their rows "Prefabs/GameItem" and
// "Prefabs/InviteContactItem", and the popups "Prefabs/FiltersPopup", "Prefabs/PasswordPopup",
// "Prefabs/InviteToGamePopup" and "InvitesListPopup".
void RegisterLobbyTemplates(engine::Resources& resources);
// "Prefabs/ChatItem", "Prefabs/ChatScreen", "Prefabs/ImageSelectPopup",
// "Prefabs/PreviewImagePopup".
void RegisterChatTemplates(engine::Resources& resources);

// The builders.
void BuildPopup(engine::GameObject& root);              // the standard dialog
void BuildNotice(engine::GameObject& root);             // one notice card
void BuildLoader(engine::GameObject& root);             // the busy overlay
void BuildSignInPopup(engine::GameObject& root);        // the sign-in popup
void BuildAppleErrorPopup(engine::GameObject& root);    // the Apple sign-in error popup
void BuildDebugger(engine::GameObject& root);           // the debug overlay (Config.Debugger)
void BuildTosScreen(engine::GameObject& root);          // the splash scene's terms overlay
void BuildTile(engine::GameObject& root);               // one tile of the table
void BuildDeck(engine::GameObject& root);               // the boneyard panel
void BuildDropZone(engine::GameObject& root);           // a drop zone at a chain end
void BuildHand(engine::GameObject& root);               // an opponent's hand
void BuildUserHand(engine::GameObject& root);           // the user's own hand
void BuildSlot(engine::GameObject& root);               // one seat of the table
void BuildBank(engine::GameObject& root);               // the pot
void BuildGamesScreen(engine::GameObject& root);        // the open-table list
void BuildGameItem(engine::GameObject& root);           // one open table
void BuildCreateScreen(engine::GameObject& root);       // table creation
void BuildFiltersPopup(engine::GameObject& root);       // the table filters
void BuildPasswordPopup(engine::GameObject& root);      // the table code keypad
void BuildInviteToGamePopup(engine::GameObject& root);  // a received invitation
void BuildInvitesListPopup(engine::GameObject& root);   // the invite-friends list
void BuildInviteContactItem(engine::GameObject& root);  // one friend to invite
void BuildMainScreen(engine::GameObject& root);         // the main screen of the menu
void BuildNewsScreen(engine::GameObject& root);         // the news page
void BuildRulesScreen(engine::GameObject& root);        // the rules page
void BuildListGamesScreen(engine::GameObject& root);    // the other games list
void BuildListGameItem(engine::GameObject& root);       // one row of it
// A menu screen whose own screen is not built yet, titled "screens.{kebab-case name}".
void BuildPlainScreen(engine::GameObject& root, const std::string& name);
std::string ScreenTitleKey(const std::string& name);
// "Prefabs/Screens/Leaders", "Prefabs/LeaderItem", "Prefabs/Screens/History",
// "Prefabs/HistoryItem".
void RegisterLeadersTemplates(engine::Resources& resources);
void BuildLeadersScreen(engine::GameObject& root);                      // the leaderboards screen
void BuildLeaderItem(engine::GameObject& root);                         // one leaderboard row
void BuildHistoryScreen(engine::GameObject& root);                      // the points history screen
void BuildHistoryItem(engine::GameObject& root);                        // one points history row
void BuildPanel(engine::GameObject& root);                              // the user's panel
void BuildHud(engine::GameObject& root, engine::Resources& resources);  // the table's HUD
void BuildSmileysPopup(engine::GameObject& root);                       // the smileys popup

// The shop's templates and screens (ShopTemplates.cpp).
namespace ShopPaths {
inline constexpr const char* GROUP_ITEM = "Prefabs/GroupItem";
inline constexpr const char* PRODUCT_ITEM = "Prefabs/ProductItem";
inline constexpr const char* PRODUCT_BUNDLE_ITEM = "Prefabs/ProductBundleItem";
inline constexpr const char* PRODUCT_ASSET_ITEM = "Prefabs/ProductAssetItem";
inline constexpr const char* INVENTORY_ITEM = "Prefabs/InventoryItem";
}  // namespace ShopPaths
// The rows above and the popups "Prefabs/PreviewAssetPopup", "Prefabs/PreviewTablePopup",
// "Prefabs/ConfirmPayPopup" and "Prefabs/GiftPopup".
void RegisterShopTemplates(engine::Resources& resources);
void BuildGroupItem(engine::GameObject& root);          // a group row
void BuildProductItem(engine::GameObject& root);        // a single product row
void BuildProductBundleItem(engine::GameObject& root);  // a bundle row with its strip
void BuildProductAssetItem(engine::GameObject& root);   // one cell of a bundle's strip
void BuildInventoryItem(engine::GameObject& root);      // an inventory item row
void BuildPreviewAssetPopup(engine::GameObject& root);
void BuildPreviewTablePopup(engine::GameObject& root);
void BuildConfirmPayPopup(engine::GameObject& root);
void BuildGiftPopup(engine::GameObject& root);
// The announcement cards "Prefabs/Asset", "Prefabs/Gift" and "Prefabs/Achievement".
void RegisterCardTemplates(engine::Resources& resources);
void BuildAssetCard(engine::GameObject& root);
void BuildGiftCard(engine::GameObject& root);
void BuildAchievementCard(engine::GameObject& root);
// "Prefabs/Screens/Achievements", "Prefabs/AchievementItem", "Prefabs/StageItem",
// "Prefabs/ProfilePopup", "Prefabs/ProfileAssetItem", "Prefabs/ProfileAchievementItem".
void RegisterProfileTemplates(engine::Resources& resources);
// The menu screens "Shop" and "Inventory", built on the given screen object.
void BuildShopScreen(engine::GameObject* screen);
void BuildInventoryScreen(engine::GameObject* screen);

// The contacts screens, their rows, "Prefabs/ComplaintPopup" and "Prefabs/CaptchaPopup".
void RegisterContactsTemplates(engine::Resources& resources);
// The settings screen "Prefabs/Screens/Settings", "Prefabs/LanguagesPopup" with its rows
// "Prefabs/LanguageItem", and "Prefabs/RatePopup" (SettingsTemplates.cpp).
void RegisterSettingsTemplates(engine::Resources& resources);
// The points store (PointsTemplates.cpp): "Prefabs/Screens/Points" and "Prefabs/PointItem".
void RegisterPointsTemplates(engine::Resources& resources);
void BuildPointsScreen(engine::GameObject& root);  // the screen "Points"
void BuildPointItem(engine::GameObject& root);     // one row: the ad item or a points pack

// The chat's builders.
void BuildChatScreen(engine::GameObject& root);         // the screen "Chat"
void BuildChatItem(engine::GameObject& root);           // one chat message row
void BuildImageSelectPopup(engine::GameObject& root);   // camera or gallery
void BuildPreviewImagePopup(engine::GameObject& root);  // a chat picture at full size

// The gems store: its screen, row, paywall and payment choice (app/templates/GemsTemplates.cpp).
void RegisterGemsTemplates(engine::Resources& resources);
