#pragma once
// The seats of the table scene: which seat stands at which of the four screen places, turned so
// that the user's own seat stands at the bottom; the one door through which the table commands
// reach a seat, routed to the user's panel for the user's own seat; the release of each command
// once the seats' part of it is done; the table skins of the seated players, gifts between seats
// and the seat-swap question of another player.

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine
class ITableContext;
class PanelController;
class SlotController;
class TableController;
class TileController;

class SlotsManager : public engine::Component {
public:
    static constexpr float SLOT_MOVE_DURATION = 0.3f;
    // Keys of an opponent's later draws: 10 to 59.
    static constexpr int RANDOM_MIN = 10;
    static constexpr int RANDOM_MAX = 60;

    // Set by the scene: the seat objects (each with a SlotController), the four places and the
    // four start places a seat slides in from.
    std::vector<engine::Weak<engine::GameObject>> Slots;
    std::vector<engine::Weak<engine::GameObject>> Placeholders;
    std::vector<engine::Weak<engine::GameObject>> InitPlaceholders;
    int UserPlaceholder = -1;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    void SetTable(engine::Weak<TableController> table) { _table = std::move(table); }
    void SetPanel(engine::Weak<PanelController> panel) { _panel = std::move(panel); }
    void SetRandomSeed(unsigned seed) { _random.seed(seed); }

    // Building and placing
    void Init();
    void SetPlayersSlots();

    // Players
    void AddPlayer(int slot, Json data);
    void AddUser(int slot, Json data);
    void RemovePlayer(int slot);
    void ConnectPlayer(int slot);
    void DisconnectPlayer(int slot);
    void SetPlayerMode(int slot, int mode);
    void SetModeAll(int mode);
    void ChangePlayersPlaces(int slot1, int slot2);
    void RequestChangeSlot(int slot);

    // Tiles and timers
    void AddTileToHand(int slot, int userValue);
    TileController* PlayTile(int slot, engine::Vector3 position, engine::Vector3 rotation,
                             int value);
    void SetTimer(int timer, float elapsed);
    void SkipStep(int slot);

    // Round and game results
    void ShowResults(const Json& data);
    void ShowFish(int slot);
    void SetScore(int slot, int value);
    void SetWinnerRound(int slot, int value, std::function<void()> callback);
    void SetRoundScore(int slot, int value);
    void ShowPlayed(const Json& data);
    void ShowSmile(int slot, std::shared_ptr<engine::Sprite> icon);
    void SendGift(const Json& result);

    // Lookups
    SlotController* GetSlot(int slot) const;
    int GetSlotPosition(int slot) const;
    int GetMaxLevelTable() const;
    int GetMaxLevelBone() const;
    static bool CheckOneWinner(const Json& data);

    // The user's seat, parked while the panel is up.
    void ShowUserSlot();
    void HideUserSlot();

    // Clearing
    void DropHands(engine::Vector3 position);
    void ClearMoveScore();
    void Reset();
    void Clear();

    int UserSlot() const { return _userSlot; }
    bool IsUserObserver() const { return _userSlot < 0; }
    bool UserSlotStatus() const { return _userSlotStatus; }
    bool IsInited() const { return _isInited; }

private:
    std::shared_ptr<ITableContext> Context() const { return _context.lock(); }
    int PlayersCount() const;
    float Animation() const;
    PanelController* Panel() const;
    SlotController* Seat(int slot) const;
    // A seat that a command names must be one of the table's seats.
    void CheckSlot(int slot, const char* command) const;
    engine::Vector3 PlaceOf(const std::vector<engine::Weak<engine::GameObject>>& places,
                            int index) const;
    void MoveSlot(int slot, int placeholder, float duration);
    // Puts the seat at once at the start place of that placeholder.
    void PutSlot(int slot, int placeholder);
    void RotateUserSlot();
    int RandomKey();
    int MaxLevelSkin(bool table) const;
    void After(float delay, std::function<void()> action);
    static void Release(const std::string& name);

    std::weak_ptr<ITableContext> _context;
    engine::Weak<TableController> _table;
    engine::Weak<PanelController> _panel;
    std::vector<engine::Weak<SlotController>> _slotControllers;
    std::map<int, int> _slotPositions;
    std::mt19937 _random{std::random_device{}()};
    int _userSlot = -1;
    int _userSlotCache = -1;
    bool _userSlotStatus = true;
    bool _isInited = false;
    int _generation = 0;  // bumped by Clear
};
