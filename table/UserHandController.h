#pragma once
// The signed-in user's own tiles, face up, in rows in the bottom panel: takes tiles in, lays
// them out in insertion order in as many rows as the width needs, plays a tile to the table,
// returns the hand to the boneyard and marks the tiles that fit an end of the chain. Its next
// layout releases the local hold "WH" that a refused play puts into the command queue.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/OrderedDictionaryExtensions.h"
#include "table/TileUtils.h"

namespace engine {
class GameObject;
}
class ITableContext;
class TableController;
class TileController;

class UserHandController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/UserHand";
    static constexpr const char* WAIT_FOR_HAND = "WH";

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    void SetTable(engine::Weak<TableController> table) { _table = std::move(table); }
    void SetRandomSeed(unsigned seed) { _random.seed(seed); }

    void Init(engine::GameObject& tableContainer, engine::GameObject& deckContainer);
    void Add(engine::GameObject& tile, int value);
    TileController* Play(engine::Vector3 position, engine::Vector3 rotation, int value);
    void Drop(engine::Vector3 deck);
    void Remove(int value);
    // As long as the hand; a place whose tile is still arriving stays empty.
    std::vector<TileController*> Controllers() const;
    void Reverse(int value);
    void ReverseBack(int value);
    void Clear();
    void SwitchRefreshWaiter(bool value) { _isWait = value; }
    void Refresh();
    void RefreshProcess();
    int CalcMaxTilesInRow();
    void HighlightAvailableTiles(bool value);
    engine::Vector3 Position() const;

    int Count() const { return static_cast<int>(_tiles.Count()); }
    bool Contains(int value) const { return _tiles.Contains(value); }
    float Ratio() const { return _ratio; }

protected:
    void OnDestroy() override;

private:
    float Animation() const;

    std::weak_ptr<ITableContext> _context;
    engine::Weak<TableController> _table;
    OrderedDictionary<int, engine::Weak<engine::GameObject>> _tiles;
    OrderedDictionary<int, engine::Weak<TileController>> _tilesControllers;
    engine::Weak<engine::GameObject> _tableContainer;
    engine::Weak<engine::GameObject> _deckContainer;
    float _ratio = 1;
    float _realWidth = 0;
    int _maxRowCount = -1;
    float _tileWidth = -1;
    int _routineId = -1;
    bool _isWait = false;
    TileRandom _random{std::random_device{}()};
};
