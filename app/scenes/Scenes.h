#pragma once
// The client's scenes built in code: "Splash" (the first scene) and "Menu".

namespace engine {
class SceneManager;
}

void RegisterScenes(engine::SceneManager& scenes);
void RegisterSplashScene(engine::SceneManager& scenes);
void RegisterMenuScene(engine::SceneManager& scenes);
