// "Splash": the ground, the logo (faded in by the controller) and the inactive terms overlay.

#include "app/scenes/Scenes.h"
#include "app/templates/Kit.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "foundation/Logger.h"
#include "ui/SplashController.h"
#include "ui/TosScreen.h"

namespace {

constexpr kit::TextStyle LOGO{160, Theme::TEXT_LIGHT};

}  // namespace

void BuildSplash(engine::Scene&) {
    engine::GameObject* canvas = CreateSceneCanvas();

    engine::Label* logo = kit::AddStretchedLabel("Logo", canvas, LOGO);
    logo->SetAlpha(0);  // the controller fades it in
    logo->SetText("ruveve");

    auto* controller = canvas->AddComponent<SplashController>();
    controller->LogoImage = engine::Weak<engine::Graphic>(static_cast<engine::Graphic*>(logo));

    auto tos = engine::Engine::Current().resources().LoadTemplate(TosScreen::TEMPLATE);
    if (tos)
        engine::Instantiate(tos, canvas);
    else
        Logger::Warn("Splash: no terms screen template");
}
