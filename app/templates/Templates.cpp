#include "app/templates/Templates.h"

#include "engine/Resources.h"
#include "foundation/Config.h"
#include "lobby/ChatScreen.h"
#include "table/BankController.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/HandController.h"
#include "table/SlotController.h"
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
    RegisterChatTemplates(resources);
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
    resources.RegisterTemplate(SlotController::TEMPLATE, BuildSlot);
    resources.RegisterTemplate(BankController::TEMPLATE, BuildBank);
}

void RegisterChatTemplates(engine::Resources& resources) {
    resources.RegisterTemplate(ChatScreen::ROW_TEMPLATE, BuildChatItem);
    resources.RegisterTemplate(ChatScreen::TEMPLATE, BuildChatScreen);
    resources.RegisterTemplate(Config().ImageSelectPopup(), BuildImageSelectPopup);
    resources.RegisterTemplate(Config().PreviewImagePopup, BuildPreviewImagePopup);
}
