#pragma once
// A list screen answers its scroller's row sizes and fills its rows while it lives; the
// scroller may outlive it.

#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "ui/Scroller.h"

namespace lobby {
// Sets the scroller's OnHeight (fallbackHeight once the owner is gone) and adds an OnFill
// listener; the listener's id.
template <class Owner>
auto FeedRows(Scroller& list, const engine::Weak<Owner>& weak, int fallbackHeight) {
    list.OnHeight = [weak, fallbackHeight](int index) {
        auto self = weak.Lock();
        return self ? self->OnHeight(index) : fallbackHeight;
    };
    return list.OnFill.AddListener([weak](int index, engine::GameObject* view) {
        if (auto self = weak.Lock())
            self->OnFill(index, view);
    });
}

// Stops the scroller asking for rows (removes the OnFill listener fillListener and OnHeight)
// and takes its rows back into the pool; fillListener is 0 afterwards.
void StopRows(const engine::Weak<Scroller>& list, int& fillListener);
}  // namespace lobby
