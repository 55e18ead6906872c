#pragma once
// What a table component needs of the rest of the table, through one seam: the game manager
// fills it from the seats, the user panel and the HUD; tests fake it. Components hold it weakly,
// since the manager outlives the table scene.

#include <memory>
#include <vector>

#include "table/TableState.h"

namespace engine {
struct Sprite;
}

class ITableContext {
public:
    virtual ~ITableContext() = default;

    virtual TableState& State() = 0;
    virtual bool IsTablet() const = 0;

    // Seats: the user's seat (-1 for an observer) and the skins of the seated player with the
    // highest level.
    virtual int UserSlot() const = 0;
    virtual int GetMaxLevelTable() const = 0;
    virtual int GetMaxLevelBone() const = 0;

    // The user panel: the values of the tiles in the user's hand (empty places left out), the
    // rows it shows, and its selected tile.
    virtual std::vector<int> UserHandValues() const = 0;
    virtual void ShowRows(int rows) = 0;
    // Plays the selected tile to that end; false when no tile is selected.
    virtual bool ThrowSelectedTile(int end) = 0;
    // Lets go of the selected tile when it is the tile value (in either orientation).
    virtual void ReleaseSelectedTile(int value) = 0;

    // The HUD: shows the table skin's frame and material, faded in when animated.
    virtual void ApplyTable(std::shared_ptr<engine::Sprite> frame,
                            std::shared_ptr<engine::Sprite> material, bool animated) = 0;
};
