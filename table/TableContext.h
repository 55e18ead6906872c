#pragma once
// What a table component needs of the rest of the table, through one narrow seam: the game
// manager fills it, tests fake it. Components hold it weakly; the manager outlives the scene.

#include <vector>

#include "table/TableState.h"

class ITableContext {
public:
    virtual ~ITableContext() = default;

    virtual TableState& State() = 0;
    // The user's seat, -1 for an observer.
    virtual int UserSlot() const = 0;
    virtual bool IsTablet() const = 0;
    // The values of the tiles in the user's hand; empty places are left out.
    virtual std::vector<int> UserHandValues() const = 0;
    // The boneyard's counter of tiles left; -1 hides it.
    virtual void SetDeckCount(int count) = 0;
};
