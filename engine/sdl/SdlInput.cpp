/*
 * Sorts SDL events by type, queueing pointer, scroll, text and key input on the Input service or
 * calling quit, focus and pause on the engine. Positions go through ToScreen, which uses the
 * latest SetGeometry, so the geometry has to be current before an event is handled. The mouse has
 * pointer id -1; fingers get ids from 0, handed out by FingerIndex on touch down and released on
 * touch up. The last mouse position is kept because wheel events are queued at it.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/input/Input.h"

namespace engine {

// A size that is not positive falls back to the output size, which makes points and pixels equal
// in ToScreen.
void SdlInput::SetGeometry(int windowWidth, int windowHeight, const Letterbox& box) {
    _windowWidth = windowWidth > 0 ? windowWidth : box.outputWidth;
    _windowHeight = windowHeight > 0 ? windowHeight : box.outputHeight;
    _box = box;
}

// Goes from points to output pixels, then to logical pixels, then turns y over. With a 1280x720
// window and a 2560x1440 output, point (100, 50) is output pixel (200, 100); a logical y of 100 on
// a 1080 high screen comes out as 980.
Vector2 SdlInput::ToScreen(float windowX, float windowY) const {
    float px = _windowWidth > 0 ? static_cast<float>(_box.outputWidth) / _windowWidth : 1;
    float py = _windowHeight > 0 ? static_cast<float>(_box.outputHeight) / _windowHeight : 1;
    Vector2 logical = _box.ToLogical({windowX * px, windowY * py});
    return {logical.x, static_cast<float>(_box.logicalHeight) - logical.y};
}

// Returns -1 for an unknown finger unless allocate is set, so Handle drops a motion or release
// whose touch down it did not see.
int SdlInput::FingerIndex(long long fingerId, bool allocate) {
    if (auto it = _fingers.find(fingerId); it != _fingers.end())
        return it->second;
    if (!allocate)
        return -1;
    // The lowest free pointer id, as touch indices are on a phone.
    int id = 0;
    // The scan starts again after each raise of id, since a finger already passed may hold the new
    // value. With 0 and 2 taken, 0 is refused and 1 is returned.
    for (bool taken = true; taken;) {
        taken = false;
        for (auto& [finger, index] : _fingers)
            if (index == id) {
                taken = true;
                ++id;
                break;
            }
    }
    _fingers[fingerId] = id;
    return id;
}

void SdlInput::Handle(const SDL_Event& e) {
    Input* input = Services::Get<Input>();
    switch (e.type) {
        case SDL_QUIT:
            _engine.Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (reportFocus)
                        _engine.SetFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (reportFocus)
                        _engine.SetFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _engine.SetPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    _engine.SetPause(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            _engine.SetPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            _engine.SetPause(false);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;  // touches arrive as touches
            _mouse = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            input->QueuePointer(PointerAction::Move, -1, _mouse);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            _mouse = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input->QueuePointer(
                e.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up, -1,
                _mouse);
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input->QueueScroll(_mouse, {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool down = e.type == SDL_FINGERDOWN;
            int id = FingerIndex(static_cast<long long>(e.tfinger.fingerId), down);
            if (id < 0)
                break;
            // SDL gives finger positions as fractions of the window: 0.5 on a 1280 wide window is
            // point 640.
            Vector2 p = ToScreen(e.tfinger.x * static_cast<float>(_windowWidth),
                                 e.tfinger.y * static_cast<float>(_windowHeight));
            PointerAction action = down                         ? PointerAction::Down
                                   : e.type == SDL_FINGERMOTION ? PointerAction::Move
                                                                : PointerAction::Up;
            input->QueuePointer(action, id, p);
            // Released after the Up is queued, so that the event still carries the finger's id.
            if (e.type == SDL_FINGERUP)
                _fingers.erase(static_cast<long long>(e.tfinger.fingerId));
            break;
        }
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    // Holding the key counts as one back press; backspace below does repeat.
                    if (!e.key.repeat)
                        input->QueueBack();
                    break;
                case SDLK_BACKSPACE:
                    input->QueueBackspace();
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    input->QueueReturn();
                    break;
                default:
                    break;
            }
            break;
        case SDL_TEXTINPUT:
            input->QueueText(e.text.text);
            break;
        default:
            break;
    }
}

}  // namespace engine
