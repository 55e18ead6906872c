// A plain menu screen for a name whose own screen is not built yet: the top bar with the back
// control and the screen's title ("screens.{name in lower case, words joined by '-'}").

#include <cctype>
#include <string>

#include "app/templates/Kit.h"
#include "app/templates/ScreenParts.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "lobby/PlainScreen.h"
#include "ui/ScreenController.h"

std::string ScreenTitleKey(const std::string& name) {
    std::string key = "screens.";
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (std::isupper(c) && i > 0)
            key += '-';
        key += static_cast<char>(std::tolower(c));
    }
    return key;
}

void BuildPlainScreen(engine::GameObject& root, const std::string& name) {
    screenkit::ScreenRoot(root);
    root.AddComponent<PlainScreenView>(name);
    auto* screen = root.AddComponent<ScreenController>();
    screenkit::AddTopBar(&root, ScreenTitleKey(name), kit::Call(screen, &ScreenController::Back));
    screenkit::AddContent(&root);
}
