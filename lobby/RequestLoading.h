#pragma once
// The busy loader shown while a list request is out. Its cancel button reaches the owner only
// while the owner lives: the loader outlives any screen.

#include "engine/Weak.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "ui/Loader.h"

namespace lobby {
// Shows the loading text after the loader's delay; its cancel button calls cancel on the owner.
template <class Owner>
void RequestLoading(Loader& loader, const engine::Weak<Owner>& weak, void (Owner::*cancel)()) {
    loader.Request(
        Frontend::Text(BaseLocalizations::Common::LOADING),
        [weak, cancel] {
            if (auto self = weak.Lock())
                ((*self).*cancel)();
        },
        false);
}
}  // namespace lobby
