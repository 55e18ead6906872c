#pragma once
// The pointer handler on every tile: the user picks a tile of the own hand and plays it onto an
// end of the chain, by dragging it over a drop zone or by selecting it and touching a zone; the
// tile is turned into the chain's orientation, flies to its place and is sent to the table
// server as "t", and everything is undone when the server refuses. In the draw mode a touch on a
// boneyard tile draws it. The selection itself lives in the user panel, so every tile's handler
// and the drop zones see one choice.

#include <array>
#include <memory>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/input/PointerEvents.h"
#include "foundation/Json.h"

class DropZoneController;
class ITableContext;
class TableController;
class TileController;

class TilePlayer : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IDragHandler,
                   public engine::IPointerUpHandler {
public:
    static constexpr float MAX_RANGE = 10000;
    static constexpr float HAND_RANGE = 20000;
    static constexpr const char* TILE_TAG = "Tile";
    static constexpr const char* DROP_ZONE_TAG = "DropZone";
    // A release sooner than this after the press is a tap; moves from then on are a drag.
    static constexpr double DRAG_MODE_DELAY = 0.05;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    void SetTable(engine::Weak<TableController> table) { _table = std::move(table); }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    void DetectDropZone(const engine::PointerEventData& e);
    void DropZonesVisibility();
    // Plays the selected tile to the chosen end.
    void ThrowTile();
    bool CheckCanStep() const;
    void OnThrow(const Json& result);
    void ClearSelected();
    void ReleaseSelected();
    void SetDropZone(int index) { _selectedDropZone = index; }
    void SetTile(TileController* tile);

    int SelectedDropZone() const { return _selectedDropZone; }
    TileController* Selected() const;

protected:
    void Start() override { TakeZones(); }

private:
    void TakeZones();
    DropZoneController* Zone(int index);
    TileController* Self();
    bool HandContains(int value) const;
    void SendThrow(int direction, int value, engine::Weak<TileController> tile);
    static DropZoneController* ZoneUnder(const engine::PointerEventData& e);
    float PointerCanvasY(const engine::PointerEventData& e) const;

    std::weak_ptr<ITableContext> _context;
    engine::Weak<TableController> _table;
    std::array<engine::Weak<DropZoneController>, 2> _dropZones;
    engine::Weak<TileController> _selectedTile;
    double _tapTime = 0;
    int _selectedDropZone = -1;
    int _lastPlayedDirection = -1;
};
