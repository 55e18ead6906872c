// "Splash": the ground, the logo (faded in by the controller) and the inactive terms overlay.

#include "app/scenes/Scenes.h"
#include "app/ui/Theme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Logger.h"
#include "ui/SplashController.h"
#include "ui/TosScreen.h"

namespace {

constexpr float LOGO_FONT_SIZE = 160;

void BuildSplash(engine::Scene&) {
    engine::GameObject* canvas = CreateSceneCanvas();

    engine::GameObject* logo = engine::CreateUIObject("Logo", canvas);
    logo->TransformAs<engine::RectTransform>()->StretchToParent();
    auto* label = logo->AddComponent<engine::Label>();
    label->fontSize = LOGO_FONT_SIZE;
    label->alignment = engine::TextAlignment::Center;
    label->raycastTarget = false;
    label->color = Theme::TEXT_LIGHT;
    label->SetAlpha(0);  // the controller fades it in
    label->SetText("ruveve");

    auto* controller = canvas->AddComponent<SplashController>();
    controller->LogoImage = engine::Weak<engine::Graphic>(static_cast<engine::Graphic*>(label));

    auto tos = engine::Engine::Current().resources().LoadTemplate(TosScreen::TEMPLATE);
    if (tos)
        engine::Instantiate(tos, canvas);
    else
        Logger::Warn("Splash: no terms screen template");
}

}  // namespace

void RegisterSplashScene(engine::SceneManager& scenes) {
    scenes.Register("Splash", BuildSplash);
}

engine::GameObject* CreateSceneCanvas() {
    engine::GameObject* canvas = engine::CreateCanvas("Canvas");
    engine::GameObject* ground = engine::CreateUIObject("Background", canvas);
    ground->TransformAs<engine::RectTransform>()->StretchToParent();
    auto* groundImage = ground->AddComponent<engine::Image>();
    groundImage->color = Theme::BACKGROUND;
    groundImage->raycastTarget = false;
    return canvas;
}

void RegisterScenes(engine::SceneManager& scenes) {
    RegisterSplashScene(scenes);
    RegisterMenuScene(scenes);
}
