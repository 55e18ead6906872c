// "Menu": the screens under the screens manager, the background picture behind them and the
// menu's controller. The lobby's screens are not part of the package yet: until they are, a
// plain "Main" screen stands in so that the menu opens.

#include "app/scenes/Scenes.h"
#include "app/ui/Theme.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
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

void BuildMenu(engine::Scene&) {
    engine::GameObject* canvas = CreateSceneCanvas();

    engine::GameObject* picture = engine::CreateUIObject("MainBackground", canvas);
    picture->TransformAs<engine::RectTransform>()->StretchToParent();
    auto* pictureImage = picture->AddComponent<engine::Image>();
    pictureImage->color = Theme::BACKGROUND_LIGHT;
    pictureImage->SetAlpha(0);
    pictureImage->raycastTarget = false;

    engine::GameObject* main = engine::CreateUIObject(ScreensNames::MAIN, canvas);
    main->TransformAs<engine::RectTransform>()->StretchToParent();
    main->SetActive(false);
    main->AddComponent<MainStandInView>();
    main->AddComponent<ScreenController>();
    engine::GameObject* title = engine::CreateUIObject("Title", main);
    title->TransformAs<engine::RectTransform>()->StretchToParent();
    auto* label = title->AddComponent<engine::Label>();
    label->alignment = engine::TextAlignment::Center;
    label->raycastTarget = false;
    label->color = Theme::TEXT_LIGHT;
    label->SetText(ScreensNames::MAIN);

    canvas->AddComponent<ScreensManager>();
    auto* controller = canvas->AddComponent<MenuController>();
    controller->MainBackgroundImage =
        engine::Weak<engine::Graphic>(static_cast<engine::Graphic*>(pictureImage));
}

}  // namespace

void RegisterMenuScene(engine::SceneManager& scenes) {
    scenes.Register("Menu", BuildMenu);
}
