#pragma once
// "GNA" from creating or joining a table: too few credits for the stake.

class Popup;
class ScreenController;
class Stats;

namespace tables {
// Asks whether to buy credits and opens the points screen on yes; events go under category.
void OfferBuyCredits(ScreenController& screen, Popup& popup, Stats& stats, const char* category);
}  // namespace tables
