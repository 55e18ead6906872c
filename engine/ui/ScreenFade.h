#pragma once
// One colour drawn over the whole screen, above every canvas, going from a start colour to an end
// colour over a time and then calling back (scene changes fade through black). It runs on real
// time, so a paused game still fades. A new fade replaces the running one, whose callback is
// dropped. The overlay does not take pointer events.

#include <functional>

#include "engine/Services.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

class ScreenFade : public Service<ScreenFade> {
public:
    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    void Fade(Color from, Color to, float duration, std::function<void()> callback = {});
    void Stop();  // keeps the current colour, drops the callback
    bool IsFading() const { return _tween && _tween->IsActive(); }
    Color color() const { return _color; }
    void SetColor(Color c) { _color = c; }

private:
    Color _color{0, 0, 0, 0};
    Tween::Ptr _tween;
};

}  // namespace engine
