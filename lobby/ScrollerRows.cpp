/*
 * Undoes what FeedRows set up, if the scroller still exists.
 */
#include "lobby/ScrollerRows.h"

#include "engine/ui/ScrollView.h"

namespace lobby {

void StopRows(const engine::Weak<Scroller>& list, int& fillListener) {
    if (auto scroller = list.Lock()) {
        if (fillListener)
            scroller->OnFill.RemoveListener(fillListener);
        scroller->OnHeight = nullptr;
        scroller->RecycleAll();
    }
    // Cleared in either case, so a repeated call removes no listener twice.
    fillListener = 0;
}

}  // namespace lobby
