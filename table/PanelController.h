#pragma once
// The user's own panel at the bottom of the table: name, avatar, score, turn timer, the user's
// hand in one to three rows, and the badges and flights that the other seats show in their
// small views. The seats manager routes every operation for the user's seat here; the tile
// input and the user's hand share its selected tile.

#include <cstdint>
#include <functional>
#include <memory>
#include <stack>
#include <vector>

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
class ITableContext;
class PanelView;
class SlotsManager;
class TableController;
class TileController;
class TimerController;
class UIController;
class UserHandController;

class PanelController : public engine::Component, public ITimerAction, public IUserInfo {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Panel";
    static constexpr float OPEN_POSITION = -440;
    static constexpr float TWO_ROWS_POSITION = -276;
    static constexpr float THREE_ROWS_POSITION = -92;
    static constexpr float HAND_OPEN_POSITION = 192;
    static constexpr float HAND_TWO_ROWS_POSITION = 24;
    static constexpr float HAND_THREE_ROWS_POSITION = -160;
    static constexpr float HIDE_POSITION = -1024;
    static constexpr float DURATION = 0.15f;
    static constexpr float SCORE_COUNT_TIME = 0.3f;

    // Shared with the tile input, the drop zones and the user's hand.
    engine::Weak<TileController> SelectedTile;
    engine::Vector3 PreviousSelectedPosition;
    // Set by the template: where the pot's cup flies for the user.
    engine::Weak<engine::GameObject> WinnerPosition;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }
    void SetTable(engine::Weak<TableController> table) { _table = std::move(table); }
    void SetSlots(engine::Weak<SlotsManager> slots) { _slots = std::move(slots); }
    void SetHud(engine::Weak<UIController> hud) { _hud = std::move(hud); }

    // Set-up and visibility
    void Init();
    void Show();
    void ShowRows(int rows);
    void Hide();
    void Clear();
    void Reset();

    // Seat data
    void AddUser(Json data);
    void SetMode(int mode);
    void SetScore(int score, bool isWinner);
    void SetUserInfo();

    // Hand
    std::stack<int> GetHand() const;
    std::vector<TileController*> Controllers() const;
    void AddToHand(int value, TileController* tile);
    TileController* Play(engine::Vector3 position, engine::Vector3 rotation, int value);
    void DropHand(engine::Vector3 position);
    void ReverseTile(int value, bool isReverseBack);
    void RefreshHand();
    engine::Vector3 GetHandPosition() const;
    void SwitchRefreshWaiter(bool value);
    UserHandController* Hand() const;

    // Timer
    void SetTimer(int timer, float elapsed);
    void TimerOff();
    float GetTimerPercent() const;
    void HalfTimer() override;
    void EndTimer() override;

    // Results and badges
    void ShowResult(int score);
    void ShowWinner(int value);
    void ShowLoser(int value, bool isSounded);
    void ShowWin(int value);
    void ShowGoat();
    void ShowFish();
    void ShowSkip();
    void ShowSmile(std::shared_ptr<engine::Sprite> icon);
    void MoveScore(engine::Vector3 position, float duration);
    void ClearMoveScore();
    void MoveGift(const Json& data, engine::Vector3 position, float duration);

    engine::Vector3 ScorePositon() const;
    engine::Vector3 GiftPositon() const;
    // The panel's top edge in canvas units above its parent's bottom edge.
    float Top() const;

    // The panel's smiley button.
    void SendSmile();

    void UserInfo(std::int64_t id, Json data) override;

    bool Status() const { return _isActive; }
    int Score() const { return _score; }
    PlayerModeState CurrentMode() const { return _currentMode; }

protected:
    void OnDestroy() override;
    // The device's default vibration; tests count it.
    virtual void Vibrate();

private:
    std::shared_ptr<ITableContext> Context() const { return _context.lock(); }
    float Animation() const;
    bool IsUserStep() const;
    void Store(const std::string& key, const std::string& text);
    void Store(const std::string& key, bool value);
    // Plays a badge on the view and clears its key when it ends, at once without a view.
    void PlayBadge(const std::string& key, void (PanelView::*show)(std::function<void()>));
    void PlayTimerSound(bool isLate);
    void StopCountUp();

    std::weak_ptr<ITableContext> _context;
    engine::Weak<TableController> _table;
    engine::Weak<SlotsManager> _slots;
    engine::Weak<UIController> _hud;
    engine::Weak<PanelView> _view;
    engine::Weak<DataBindContext> _bind;
    engine::Weak<TimerController> _timer;
    engine::Weak<UserHandController> _hand;
    engine::Weak<AvatarController> _avatar;
    Json _data;
    PlayerModeState _currentMode = PlayerModeState::WAIT_STEP;
    bool _isInited = false;
    bool _isActive = false;
    int _score = 0;
    int _countId = -1;
};
