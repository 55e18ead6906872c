#pragma once
// The boneyard panel: the face-down tiles not yet dealt, laid out in a grid when the panel slides
// in, the counter of tiles left ("counter", "count") and the user's draw, which sends "ta".

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class DataBindContext;
class ITableContext;
class TileController;

class DeckController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Deck";
    static constexpr float CLOSED_POSITION = 288;
    static constexpr float OPENED_POSITION = -352;
    static constexpr float OPENED_POSITION_HALF = -96;
    static constexpr float DURATION = 0.2f;

    // The tile the user chose in the latest draw; the hand takes it when the drawn value comes.
    engine::Weak<engine::GameObject> TileToGet;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    // The table's scale factor, for the grid.
    void SetScaleFactor(float factor) { _scaleFactor = factor; }

    void SetCount(int count);
    void Open();
    void OffUserMode();
    void Activate();
    bool CanTake() const { return _isEnableToTake; }
    void SetToGrid();
    void Set(TileController& tile);
    void Take(engine::GameObject& tile);
    void OnTake(const Json& result);

    int Count() const { return _count; }

protected:
    void Awake() override;

private:
    float Animation() const;
    int PlayersCount() const;
    engine::RectTransform* Rect() const;

    std::weak_ptr<ITableContext> _context;
    DataBindContext* _bind = nullptr;
    float _scaleFactor = 1;
    bool _isEnableToTake = false;
    bool _isGrided = false;
    int _count = 0;
    int _activateId = -1;
};
