/*
 * Puts the scene builders into the scene manager under the names the config gives, and makes the
 * canvas the builders start from. The game scene's registration stands beside its builder instead.
 */
#include "app/scenes/Scenes.h"

#include "app/templates/Kit.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "foundation/Config.h"

// The names are those the controllers load the scenes by.
void RegisterScenes(engine::SceneManager& scenes) {
    RegisterSplashScene(scenes);
    RegisterMenuScene(scenes);
    RegisterGameScene(scenes);
}

void RegisterSplashScene(engine::SceneManager& scenes) {
    scenes.Register(Config().SplashScene(), BuildSplash);
}

void RegisterMenuScene(engine::SceneManager& scenes) {
    scenes.Register(Config().MenuScene(), BuildMenu);
}

engine::GameObject* CreateSceneCanvas() {
    engine::GameObject* canvas = engine::CreateCanvas("Canvas");
    // Takes no raycasts, so the ground is not a target for taps.
    kit::AddFill(kit::AddStretched("Background", canvas), Theme::BACKGROUND)->raycastTarget = false;
    return canvas;
}
