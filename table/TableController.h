#pragma once
// The table of a table scene: the pool of tile objects, the chain of played tiles from end 0
// (the head, element 0) to end 1 (the tail), its layout on the table rectangle (ChainLayout) and
// the rebuild of the chain from the server's table state.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "table/ChainLayout.h"
#include "table/TableContext.h"
#include "table/TileUtils.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class DeckController;
class DropZoneController;
class TileController;

struct TileInfo {
    engine::Vector3 position;
    engine::Vector3 rotation;
};

class TableController : public engine::Component {
public:
    // Set by the scene: the table area, the boneyard container and the tile template's path.
    engine::Weak<engine::GameObject> TableView;
    engine::Weak<engine::GameObject> Deck;
    std::string Tile = "Prefabs/Tile";
    std::string DropZone = "Prefabs/DropZone";

    static constexpr const char* TABLE_MASK_FRAME = "table-{0}-frame";
    static constexpr const char* TABLE_MASK_MATERIAL = "Tables/table-{0}-material";
    static constexpr float TABLE_APPLY_DELAY = 1;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    // Seeds the jitter of tiles going back to the pile.
    void SetRandomSeed(unsigned seed) { _random.seed(seed); }

    // Table start: the canvas scale, the table's centre, the skins, the 28 tiles in the boneyard
    // and the two drop zones.
    void StartTable();

    // Skins: the table's frame and material, and the bones of every tile.
    void LoadAsset(int asset, bool isAnimated);
    void ApplyTableSkin();
    void ApplyBonesSkin();
    int CurrentBone() const { return _currentBone; }
    int CurrentTable() const { return _currentTable; }

    // Pool
    TileController* GetTile();
    // The user chose this boneyard tile to draw: it takes the next hand-out's place.
    void Swap(engine::GameObject& tile);
    int TilesInGame() const { return _tilesInGame; }
    const std::vector<engine::Weak<TileController>>& AllTiles() const { return _allTiles; }

    // Chain layout
    bool IsInsideTable(float x, float y) const;
    engine::Vector3 CalculateTilePosition(int value1, int value2, engine::Vector3 position,
                                          engine::Vector3 rotation, bool isDouble,
                                          bool isPreviousDouble, int direction,
                                          engine::Vector3& angle, bool isForFake);
    // Where the value would go at that end; advances the counters, so call it once for each tile
    // that really goes into the chain.
    TileInfo GetNextTileInfo(int value, int direction);
    // Puts a tile into the chain at once: custom, or the next pool tile.
    void AddTileToTable(int value, int direction, TileController* custom = nullptr);
    bool CheckTable();
    void MoveTableTiles();
    // After each announced tile: the shift, then the shrink of a long chain, which finishes "t".
    void CheckAndCorrect();
    void RestoreScaleCoef();
    void ReturnCountersFromCache() { ChainLayout::ReturnCountersFromCache(_layout); }
    float ScaleCoef() const { return _layout.scaleCoef; }
    float ScaleFactor() const { return _layout.scaleFactor; }
    const ChainLayoutState& Layout() const { return _layout; }
    engine::Vector3 CenterPosition() const { return _centerPosition; }

    // Chain list
    void ThrowTile(int direction, TileController* tile);
    TileController* GetTileFromDirection(int direction) const;
    void RemoveTileFromDirection(int direction);
    // (x, y) of the first (0) or last (1) tile; (-1, -1) on an empty chain.
    std::pair<int, int> GetTileValuesFromDirection(int direction) const;
    std::vector<TileController*> TilesOnTable() const;
    int FirstTile() const { return _firstTile; }
    // Rebuilds the chain from the table state's values (end 0 to end 1) outward from its first
    // tile, then finishes "GI".
    void Restore(const Json& values, int first);
    // Whether x:y fits end 0 and end 1; (-1, -1) asks the user's hand.
    std::pair<bool, bool> CheckDropAvailable(int x, int y) const;

    void SetParent(TileController& tile, engine::GameObject& parent);

    // End of a round: the chain's tiles go back to the boneyard; the chain list is empty at once.
    void DropTiles(std::function<void()> callback = {});
    // Counters and pool back to the start of a round; the chain list is DropTiles'.
    void Clear();

    // Places the drop zones at the chain's ends and, with value and a seated user, shows those
    // that the user's hand fits after a short delay; otherwise hides both.
    void SwitchDropZones(bool value);
    void SetDropZoneToCenter();
    DropZoneController* GetDropZone(int index) const;
    DeckController* GetDeckController() const;
    engine::GameObject* DeckContainer() const { return Deck.Get(); }
    engine::GameObject* TableContainer() const { return gameObject(); }

protected:
    void OnDestroy() override;

private:
    static engine::Routine CorrectTableScale(engine::Weak<TableController> self, float delay);
    static void FinishCommand(const std::string& name);
    void CountHandOut();
    // The index of first in values, else the last index (false).
    static std::pair<std::size_t, bool> FindFirst(const std::vector<int>& values, int first);
    // Lays values into the chain outward from values[first]: its own tiles, or pool tiles.
    void PlaceOutward(const std::vector<int>& values, std::size_t first,
                      const std::vector<TileController*>& tiles);
    void TakeFromDrop(TileController& tile);
    void ReportFailure(const std::string& what, const std::exception& error) const;
    std::shared_ptr<ITableContext> Context() const { return _context.lock(); }
    engine::RectTransform* TableRect() const;
    float Animation() const;
    bool IsUserStep() const;
    bool IsTablet() const;

    std::weak_ptr<ITableContext> _context;
    ChainLayoutState _layout;
    engine::Vector3 _centerPosition;
    std::vector<engine::Weak<TileController>> _tiles;  // the pool in hand-out order
    std::vector<engine::Weak<TileController>> _allTiles;
    std::vector<engine::Weak<TileController>> _tilesOnTable;
    int _tilesInGame = 0;
    int _firstTile = -1;
    int _routineId = -1;
    engine::Weak<DeckController> _deck;
    std::array<engine::Weak<DropZoneController>, 2> _dropZones;
    int _currentBone = -1;
    int _currentTable = -1;
    int _tableRoutine = -1;
    int _routineDropsId = -1;
    // Tiles of the latest DropTiles still on their way back, and who waits for them.
    struct Drop {
        std::vector<engine::Weak<TileController>> flying;
        std::function<void()> callback;
    };
    std::shared_ptr<Drop> _drop;
    void Landed(Drop& drop, TileController& tile);
    TileRandom _random{std::random_device{}()};
};
