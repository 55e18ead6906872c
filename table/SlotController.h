#pragma once
// One seat of the table: its player's name, avatar, score, ready and online marks, turn timer,
// face-down hand and badges, or the look of a free seat. The seats manager places the seats and
// routes the table commands to them; the seat keeps its player's seat data, fetches the player's
// public info, answers taps (take a free seat, ask for a swap, open a profile, send a smiley from
// the user's own seat) and drives its view, timer and hand.

#include <cstdint>
#include <functional>
#include <memory>
#include <stack>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"
#include "table/TableState.h"

namespace engine {
class GameObject;
struct Sprite;
}  // namespace engine
class AvatarController;
class DataBindContext;
class HandController;
class ITableContext;
class SlotView;
class TableController;
class TileController;
class TimerController;

class SlotController : public engine::Component, public IUserInfo, public IProfileAction {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Slot";
    static constexpr const char* TAKE_SLOT = "T";
    static constexpr const char* SWAP = "S";
    static constexpr const char* ABUSED_NAME = ".....";
    static constexpr const char* UNKNOWN_NAME = "Unknown";
    static constexpr float SCORE_COUNT_TIME = 0.3f;

    int Index = -1;
    // Set by the template: where the pot's cup flies for this seat.
    engine::Weak<engine::GameObject> WinnerTopPosition;
    engine::Weak<engine::GameObject> WinnerBottomPosition;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    void SetTable(engine::Weak<TableController> table) { _table = std::move(table); }

    // Set-up
    void Init(int index);
    void SetPosition(int placehoder, engine::Vector3 position, float duration);

    // Players
    void AddPlayer(Json data);
    void AddUser(Json data);
    void RemovePlayer();
    void SetDisconnect(bool state, bool isUpdate);
    void SetMode(int mode);
    void Reset();

    // Hand
    void AddToHand(int value);
    std::stack<int> GetHand() const;
    void SetHand(const Json& values);
    void ShowHand();
    void DropHand(engine::Vector3 position);
    TileController* Play(engine::Vector3 position, engine::Vector3 rotation, int value);

    // Timer
    void SetTimer(int timer, float elapsed);
    void TimerOff();

    // Scores and badges
    void SetScore(int score, bool isWinner);
    void ShowResult(int score);
    void MoveScore(engine::Vector3 position, float duration);
    void ClearMoveScore();
    void ShowWinner(int value);
    void ShowLoser(int value);
    void ShowWin(int value);
    void ShowGoat();
    void ShowFish();
    void ShowSkip();
    void ShowSmile(std::shared_ptr<engine::Sprite> icon);
    void MoveGift(const Json& data, engine::Vector3 position, float duration);

    // Player data
    int GetPlayerID() const;
    int GetBoneLevel() const;
    int GetTableLevel() const;
    Json GetPlayerData() const { return _data; }
    Json GetPlayerInfo() const { return _info; }
    int Score() const { return _score; }
    PlayerModeState CurrentMode() const { return _currentMode; }
    bool IsUserSlot() const { return _isUserSlot; }
    engine::Vector3 ScorePositon() const;
    engine::Vector3 GiftPositon() const;

    // The tap on the seat.
    void SlotAction();

    // Signals
    void UserInfo(std::int64_t id, Json data) override;
    void ComplaintSent(std::int64_t id) override;

protected:
    void OnDestroy() override;

private:
    bool HasData() const { return !_data.IsAbsent() && !_data.IsNull(); }
    bool IsObserver() const;
    GameState State() const;
    float Animation() const;
    DataBindContext* Bind() const;
    void Store(const std::string& key, const std::string& text);
    void Store(const std::string& key, bool value);
    // Plays a badge on the view, on the side given, and clears its key when it ends.
    void PlayBadge(const std::string& key, void (SlotView::*show)(bool, std::function<void()>),
                   bool side);
    void StoreSprite(const std::string& key, const std::string& name);
    std::string ScoreText(int score) const;
    int Placeholder() const;

    void SwitchFree(bool value);
    void SetPlayerInfo();
    void ClearPlayerInfo();
    void GetInfo(std::int64_t id, bool mayAskAgain);
    void OnInfo(std::int64_t id, Json info, bool mayAskAgain);
    void SetUserInfo();
    void ShowUserInfo();
    void SelectSwapOrGetInfo();
    void MakeSwap();
    void SendSeatRequest(const char* code);
    void OnSeatReply(const char* code, const Json& result);

    std::weak_ptr<ITableContext> _context;
    engine::Weak<TableController> _table;
    engine::Weak<SlotView> _view;
    engine::Weak<DataBindContext> _bind;
    engine::Weak<TimerController> _timer;
    engine::Weak<HandController> _hand;
    engine::Weak<AvatarController> _avatar;
    Json _data;
    Json _info;
    bool _isUserSlot = false;
    int _placeholderIndex = -1;
    int _countId = -1;
    PlayerModeState _currentMode = PlayerModeState::WAIT_STEP;
    bool _isAbused = false;
    int _score = 0;
};
