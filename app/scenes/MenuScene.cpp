// "Menu": the screens under the screens manager, the background picture behind them and the
// menu's controller. The lobby's screens are not part of the package yet: until they are, a
// plain "Main" screen stands in so that the menu opens.

#include "app/scenes/Scenes.h"
#include "app/templates/Kit.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "lobby/ChatScreen.h"
#include "ui/MenuController.h"
#include "ui/ScreenController.h"
#include "ui/ScreenView.h"
#include "ui/ScreensManager.h"
#include "ui/ScreensNames.h"

namespace {

class MainStandInView : public ScreenView {
public:
    std::string Name() const override { return ScreensNames::MAIN; }
};

constexpr kit::TextStyle TITLE{32, Theme::TEXT_LIGHT};

}  // namespace

void BuildMenu(engine::Scene&) {
    engine::GameObject* canvas = CreateSceneCanvas();

    engine::Image* picture =
        kit::AddFill(kit::AddStretched("MainBackground", canvas), Theme::BACKGROUND_LIGHT);
    picture->SetAlpha(0);
    picture->raycastTarget = false;

    engine::GameObject* main = kit::AddStretched(ScreensNames::MAIN, canvas);
    main->SetActive(false);
    main->AddComponent<MainStandInView>();
    main->AddComponent<ScreenController>();
    kit::AddStretchedLabel("Title", main, TITLE)->SetText(ScreensNames::MAIN);

    // The chat screen.
    if (auto chat = engine::Engine::Current().resources().LoadTemplate(ChatScreen::TEMPLATE))
        engine::Instantiate(chat, canvas);

    canvas->AddComponent<ScreensManager>();
    auto* controller = canvas->AddComponent<MenuController>();
    controller->MainBackgroundImage =
        engine::Weak<engine::Graphic>(static_cast<engine::Graphic*>(picture));
}
