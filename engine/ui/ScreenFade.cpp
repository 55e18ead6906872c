/*
 * Animates one stored colour by giving TweenManager a linear tween whose getter and setter reach
 * the service through a weak handle, so a tween outliving it touches nothing.
 */
#include "engine/ui/ScreenFade.h"

#include "engine/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace engine {

void ScreenFade::OnServiceCreate() {
    DontDestroyOnLoad(gameObject());
}

void ScreenFade::OnServiceDestroy() {
    Stop();
}

void ScreenFade::Stop() {
    if (_tween)
        _tween->Kill(false);
    _tween.reset();
}

void ScreenFade::Fade(Color from, Color to, float duration, std::function<void()> callback) {
    // Stopping first keeps two tweens from writing _color in turn; from is stored before the new
    // tween exists, so its getter finds the right start.
    Stop();
    _color = from;
    auto weak = WeakThis<ScreenFade>();
    auto tween = std::make_shared<ValueTween<Color>>(
        [weak] {
            auto self = weak.Lock();
            return self ? self->_color : Color{};
        },
        [weak](const Color& c) {
            if (auto self = weak.Lock())
                self->_color = c;
        },
        to, duration, std::weak_ptr<const Destroyable>(SharedFromBase()));
    tween->SetEase(Ease::Linear);
    tween->SetUnscaledTime(true);
    tween->SetTarget(this);
    if (callback)
        tween->OnComplete(std::move(callback));
    _tween = tween;
    Services::Get<TweenManager>()->Add(tween);
}

}  // namespace engine
