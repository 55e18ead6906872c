/*
 * Every state request is first turned into a valid index, then stored and shown as an icon.
 */
#include "ui/ToggleButton.h"

int ToggleButton::Normalise(int state) const {
    // With two sprites and index 1, -1 becomes 2, which wraps to 0.
    if (state < 0)
        state = _index + 1;
    if (state >= static_cast<int>(Targets.size()))
        state = 0;
    return state;
}

void ToggleButton::SetState(int state, bool isChanging) {
    state = Normalise(state);
    _index = state;
    if (auto icon = IconImage.Lock())
        if (state < static_cast<int>(Targets.size()))
            icon->sprite = Targets[static_cast<std::size_t>(state)];
    if (isChanging)
        OnStateChange.Invoke(state);
}

void ToggleButton::ChangeState(int state) {
    state = Normalise(state);
    OnStateChange.Invoke(state);
    SetState(state, true);
}

void ToggleButton::OnPointerClick(engine::PointerEventData&) {
    SetState(-1, true);
}
