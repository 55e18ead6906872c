#pragma once
// The hand of a seat other than the user's: a short row of face-down tiles beside the seat,
// keyed by placeholder numbers until a tile is played or the hands are shown. The row follows
// the map's slot order, so a tile drawn after a play takes the played tile's place.

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "table/SlotOrderedMap.h"
#include "table/TileUtils.h"

namespace engine {
class GameObject;
}
class DataBindContext;
class ITableContext;
class TableController;
class TileController;

class HandController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Hand";

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    void SetTable(engine::Weak<TableController> table) { _table = std::move(table); }
    void SetRandomSeed(unsigned seed) { _random.seed(seed); }

    void Init(engine::GameObject& tableContainer, engine::GameObject& deckContainer);
    void Add(engine::GameObject& tile, int value);
    void Remove(int value);
    std::vector<TileController*> Controllers() const;
    std::vector<int> Keys() const;
    void Set(const std::vector<int>& values);
    void ShowAll();
    // Plays the tile under value, or the first tile; refused on an empty hand.
    TileController* Play(engine::Vector3 position, engine::Vector3 rotation, int value);
    void Drop(engine::Vector3 deck);
    void Refresh();
    void RefreshProcess();
    void SetParent(TileController& tile, engine::GameObject& parent);

    int Count() const { return static_cast<int>(_tilesControllers.Count()); }
    float Ratio() const { return _ratio; }

protected:
    void OnDestroy() override;

private:
    float Animation() const;
    void SetCounter(const std::string& text);

    std::weak_ptr<ITableContext> _context;
    engine::Weak<TableController> _table;
    SlotOrderedMap<int, engine::Weak<engine::GameObject>> _tiles;
    SlotOrderedMap<int, engine::Weak<TileController>> _tilesControllers;
    engine::Weak<engine::GameObject> _tableContainer;
    engine::Weak<engine::GameObject> _deckContainer;
    DataBindContext* _bind = nullptr;
    float _ratio = 1;
    int _routineId = -1;
    TileRandom _random{std::random_device{}()};
};
