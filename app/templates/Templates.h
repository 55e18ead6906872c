#pragma once
// The UI templates of the application, built in code. Templates.cpp registers every one under
// its path; each *Template.cpp file holds one builder, made of the pieces in Kit.h.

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
// "Prefabs/Slot", "Prefabs/Bank".
void RegisterTableTemplates(engine::Resources& resources);
// "Prefabs/ChatItem", "Prefabs/ChatScreen", "Prefabs/ImageSelectPopup",
// "Prefabs/PreviewImagePopup".
void RegisterChatTemplates(engine::Resources& resources);

// The builders.
void BuildPopup(engine::GameObject& root);            // the standard dialog
void BuildNotice(engine::GameObject& root);           // one notice card
void BuildLoader(engine::GameObject& root);           // the busy overlay
void BuildSignInPopup(engine::GameObject& root);      // the sign-in popup
void BuildAppleErrorPopup(engine::GameObject& root);  // the Apple sign-in error popup
void BuildDebugger(engine::GameObject& root);         // the debug overlay (Config.Debugger)
void BuildTosScreen(engine::GameObject& root);        // the splash scene's terms overlay
void BuildTile(engine::GameObject& root);             // one tile of the table
void BuildDeck(engine::GameObject& root);             // the boneyard panel
void BuildDropZone(engine::GameObject& root);         // a drop zone at a chain end
void BuildHand(engine::GameObject& root);             // an opponent's hand
void BuildUserHand(engine::GameObject& root);         // the user's own hand
void BuildSlot(engine::GameObject& root);             // one seat of the table
void BuildBank(engine::GameObject& root);             // the pot

// The chat's builders.
void BuildChatScreen(engine::GameObject& root);         // the screen "Chat"
void BuildChatItem(engine::GameObject& root);           // one chat message row
void BuildImageSelectPopup(engine::GameObject& root);   // camera or gallery
void BuildPreviewImagePopup(engine::GameObject& root);  // a chat picture at full size
