#pragma once
// A timeline of tweens and callbacks played as one tween. Append places after everything so far,
// Join at the start of the last appended tween, Insert at a given time. Tweens added to a sequence
// are no longer advanced on their own. The sequence's own ease defaults to Linear. A sequence
// without a target takes the target and the lifetime of the first tween placed in it (see
// Tweens::Kill).

#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Sequence : public Tween {
public:
    using SequencePtr = std::shared_ptr<Sequence>;
    Sequence() : Tween(0) { _ease = Ease::Linear; }

    SequencePtr Append(const Tween::Ptr& tween);
    SequencePtr Join(const Tween::Ptr& tween);
    SequencePtr Insert(float at, const Tween::Ptr& tween);
    SequencePtr AppendInterval(float seconds);
    SequencePtr PrependInterval(float seconds);
    SequencePtr AppendCallback(Callback callback);
    SequencePtr InsertCallback(float at, Callback callback);

protected:
    void Apply(float eased, int loop) override;
    void Rewind() override;

private:
    struct Item {
        Tween::Ptr tween;
        float start;
    };
    struct Call {
        float at;
        Callback callback;
        bool fired = false;
    };
    void Place(const Tween::Ptr& tween, float at);
    SequencePtr Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }
    std::vector<Item> _items;
    std::vector<Call> _calls;
    float _lastStart = 0;
    int _lastLoop = 0;
};

}  // namespace engine
