/*
 * Offers the way to the points screen when credits are short. The dialog answers later, so its
 * callback holds the screen weakly and keeps the category pointer as it is; the caller's string
 * must therefore live at least as long as the dialog, as a literal does.
 */
#include "lobby/tables/BuyCredits.h"

#include "foundation/BaseLocalizations.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"
#include "ui/Popup.h"
#include "ui/ScreenController.h"
#include "ui/ScreensNames.h"

namespace tables {

void OfferBuyCredits(ScreenController& screen, Popup& popup, Stats& stats, const char* category) {
    stats.LogEvent(category, "Buy credits attempt");
    // The stats service outlives the screens; the screen may be gone by the answer.
    popup.Dialog(Frontend::Text(BaseLocalizations::Headers::WARNING),
                 Frontend::Text(BaseLocalizations::Common::CONFIRM_GO_TO_BUY_SOFT),
                 Frontend::Text(BaseLocalizations::Buttons::NO_YES),
                 [weak = screen.WeakThis<ScreenController>(), stats = &stats, category](int index) {
                     auto self = weak.Lock();
                     // The buttons are no, then yes, so 0 declines and 1 accepts; a negative index
                     // counts as a refusal too.
                     if (!self || index <= 0)
                         return;
                     stats->LogEvent(category, "Buy credits confirm");
                     self->Screen(ScreensNames::POINTS);
                 });
}

}  // namespace tables
