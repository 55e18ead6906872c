#pragma once
// The client's scenes built in code. Scenes.cpp registers every one under its name; each
// *Scene.cpp file holds one builder.

namespace engine {
class GameObject;
class Scene;
class SceneManager;
}  // namespace engine

// Every scene below, under its name.
void RegisterScenes(engine::SceneManager& scenes);
// One scene each, for tests that need no other.
void RegisterSplashScene(engine::SceneManager& scenes);  // "Splash", the first scene
void RegisterMenuScene(engine::SceneManager& scenes);    // "Menu"
void RegisterGameScene(engine::SceneManager& scenes);    // "Game", the table

// The builders.
void BuildSplash(engine::Scene& scene);  // the ground, the logo and the inactive terms overlay
void BuildMenu(engine::Scene& scene);    // the screens under the screens manager
void BuildGame(engine::Scene& scene);    // the HUD, the table and its bootstrap

// The scene's canvas with the theme's ground stretched over it, drawn first.
engine::GameObject* CreateSceneCanvas();
