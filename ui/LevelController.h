#pragma once
// The level badge of a player: the league of the rating as a sprite and the progress within
// that league, in percent, written on it.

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

private:
    engine::Weak<engine::Image> _levelImage;
    engine::Weak<engine::Label> _ratingText;
    bool _prepared = false;
};
