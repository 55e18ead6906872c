#include "app/templates/Templates.h"

#include "engine/Resources.h"
#include "foundation/Config.h"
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
