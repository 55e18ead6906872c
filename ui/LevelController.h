#pragma once
// The level badge of a player: the league of the rating as a sprite and the progress within
// that league, in percent, written on it.

#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class LevelController : public engine::Component {
public:
    static constexpr const char* LEVEL_MASK = "level-{0}";

    void Prepare();
    // A negative rating hides the badge.
    void Set(double rating);

    // League index and percent within it for the league limits (the game utilities' level
    // computation): the first league whose upper limit is at least the rating, else the last;
    // above the last limit the percent passes 100.
    static std::pair<int, double> CalcLevel(double rating, const std::vector<int>& limits,
                                            int leaguesCount);

private:
    engine::Weak<engine::Image> _levelImage;
    engine::Weak<engine::Label> _ratingText;
    bool _prepared = false;
};
