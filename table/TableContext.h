#pragma once
// What a table component needs of the rest of the table, through one seam: the game manager
// fills it from the seats, the user panel and the HUD; tests fake it. Components hold it weakly,
// since the manager outlives the table scene. Pointers handed out here are valid for the call
// only.

#include <memory>
#include <vector>

#include "engine/Transform.h"
#include "table/TableState.h"

namespace engine {
struct Sprite;
}
class BankController;
class TileController;

class ITableContext {
public:
    virtual ~ITableContext() = default;

    virtual TableState& State() = 0;
    virtual bool IsTablet() const = 0;
    // The game manager drops the table connection, so the server's table state is loaded anew
    // when it reconnects.
    virtual void Restore() = 0;
    // Leaves the table for the menu (the HUD's back action).
    virtual void Exit() = 0;

    // Seats: the user's seat (-1 for an observer), the placeholder a seat stands at, and the
    // skins of the seated player with the highest level.
    virtual int UserSlot() const = 0;
    virtual int GetSlotPosition(int slot) const = 0;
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
    virtual TileController* SelectedTile() const = 0;
    virtual void SetSelectedTile(TileController* tile) = 0;
    virtual engine::Vector3 PreviousSelectedPosition() const = 0;
    virtual void SetPreviousSelectedPosition(engine::Vector3 position) = 0;
    // The panel's top edge in canvas units above the canvas's bottom edge.
    virtual float PanelTop() const = 0;
    // The panel is up.
    virtual bool PanelStatus() const = 0;
    // The share of the user's turn time already used, in per cent; 0 without a timer.
    virtual float GetTimerPercent() const = 0;
    // The user's hand: its position, a new layout, a tile re-keyed under its turned value (or
    // back), a tile played to the table, a tile taken in (a new pool tile when tile is null), and
    // the flag that makes the next layout release the command queue's hold.
    virtual engine::Vector3 GetHandPosition() const = 0;
    virtual void RefreshHand() = 0;
    virtual void ReverseTile(int value, bool isReverseBack) = 0;
    virtual TileController* Play(engine::Vector3 position, engine::Vector3 rotation, int value) = 0;
    virtual void AddToHand(int value, TileController* tile) = 0;
    virtual void SwitchRefreshWaiter(bool value) = 0;

    // The HUD: shows the table skin's frame and material, faded in when animated; the pot.
    virtual void ApplyTable(std::shared_ptr<engine::Sprite> frame,
                            std::shared_ptr<engine::Sprite> material, bool animated) = 0;
    virtual BankController* Bank() = 0;
};
