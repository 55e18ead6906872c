#pragma once
// The client's scenes built in code: "Splash" (the first scene) and "Menu".

namespace engine {
class GameObject;
class SceneManager;
}  // namespace engine

void RegisterScenes(engine::SceneManager& scenes);
void RegisterSplashScene(engine::SceneManager& scenes);
void RegisterMenuScene(engine::SceneManager& scenes);

// The scene's canvas with the theme's ground stretched over it, drawn first.
engine::GameObject* CreateSceneCanvas();
