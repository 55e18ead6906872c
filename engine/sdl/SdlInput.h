#pragma once
// Turns SDL events into the engine's input: mouse and touches become pointer events (window
// points through the letterbox to logical screen pixels, y up), the wheel scrolls, Escape and the
// Android back button are the back key, typed text and the editing keys go to the focused text
// input, and window and app state become the engine's quit, focus and pause.

#include <map>

#include "engine/Transform.h"
#include "engine/sdl/Letterbox.h"

union SDL_Event;

namespace engine {

class Engine;

class SdlInput {
public:
    explicit SdlInput(Engine& engine) : _engine(engine) {}

    // The window's size in points and the letterbox of its output (pixels may be finer than
    // points on high-density screens).
    void SetGeometry(int windowWidth, int windowHeight, const Letterbox& box);
    // Window focus goes to Engine::SetFocus unless switched off.
    bool reportFocus = true;

    void Handle(const SDL_Event& event);

    // Window point (y from the top) to the engine's screen position (logical pixels, y up).
    Vector2 ToScreen(float windowX, float windowY) const;

private:
    int FingerIndex(long long fingerId, bool allocate);

    Engine& _engine;
    int _windowWidth = 1920, _windowHeight = 1080;
    Letterbox _box;
    Vector2 _mouse;
    std::map<long long, int> _fingers;  // SDL finger id -> pointer id 0..
};

}  // namespace engine
