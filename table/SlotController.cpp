/*
 * Runs one seat of the table: its bound texts and pictures, hand, timer ring, badges and taps.
 * Init has to come first, since it finds the child components that the other methods reach through
 * weak references. AddPlayer fills the seat from the data passed in, AddUser takes the name and
 * picture from the user's own account, and RemovePlayer empties the seat again. Texts and flags go
 * through Store into the data binding, motions go to the view, and callbacks that touch the seat
 * hold it weakly. Profiles may arrive late, so they are matched against the id now in _data.
 */
#include "table/SlotController.h"

#include <cstdlib>
#include <string>

#include "account/AssetData.h"
#include "account/AssetInfo.h"
#include "account/Assets.h"
#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/LabelMarkup.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Utils.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/BankController.h"
#include "table/HandController.h"
#include "table/HandSetup.h"
#include "table/ScoreCount.h"
#include "table/SlotView.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TimerController.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Notice.h"
#include "ui/Popup.h"
#include "ui/PopupTransition.h"
#include "ui/Sounder.h"

namespace {

constexpr const char* SEND_SMILEYS_FLAG = "SEND_SMILEYS";

std::string Text(const char* key) {
    return engine::Services::Get<Localization>()->Get(key);
}

// "o" comes as a flag and is written back as 1 or 0.
bool IsOnline(const Json& value) {
    return value.IsBool() ? value.AsBool() : value.AsInt() != 0;
}

const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

}  // namespace

// ---- helpers -----------------------------------------------------------------------------------

bool SlotController::IsObserver() const {
    // A lost context counts as observing too, so taps and complaints then take their observer
    // paths.
    auto context = _context.lock();
    return !context || context->UserSlot() < 0;
}

GameState SlotController::State() const {
    auto context = _context.lock();
    // Without a context the game counts as over. AddPlayer then takes its score branch, and
    // ScoreText, which lacks the context as well, gives an empty text.
    return context ? context->State().State() : GameState::STATE_OVER;
}

float SlotController::Animation() const {
    auto context = _context.lock();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

DataBindContext* SlotController::Bind() const {
    return _bind.Get();
}

void SlotController::Store(const std::string& key, const std::string& text) {
    // With no binding the value is dropped silently and not kept for later.
    if (auto* bind = Bind())
        bind->Set(key, text);
}

// A bare string literal would pick this overload, because a pointer converts to bool more readily
// than to std::string. Texts therefore have to be passed as std::string, even empty ones.
void SlotController::Store(const std::string& key, bool value) {
    if (auto* bind = Bind())
        bind->Set(key, value);
}

void SlotController::StoreSprite(const std::string& key, const std::string& name) {
    auto* bind = Bind();
    if (!bind)
        return;
    // A missing atlas stores nothing, so the template's own picture stays.
    bind->Set(key, engine::Services::Get<Caches>()->GetSprite(name, ClientConfig().GameAtlas));
}

int SlotController::Placeholder() const {
    auto context = _context.lock();
    // The context decides where the seat is drawn; the place last given to SetPosition serves only
    // while there is no context. Badges and the winner's cup choose their side by this number, not
    // by Index.
    return context ? context->GetSlotPosition(Index) : _placeholderIndex;
}

std::string SlotController::ScoreText(int score) const {
    auto context = _context.lock();
    // A game with Blitz set to 1 shows no score text, though SetScore still records the number in
    // _score.
    if (!context || context->State().Blitz == 1)
        return "";
    const std::string total = std::to_string(context->State().GameScore);
    // A score below zero is shown as points still missing to reach zero: -25 in a game to 100
    // gives "0(+25)/100", while 25 gives "25/100". Widening before the minus sign keeps the lowest
    // int from overflowing.
    if (score < 0)
        return Utils::Format("0(+{0})/{1}",
                             {std::to_string(-static_cast<long long>(score)), total});
    return Utils::Format("{0}/{1}", {std::to_string(score), total});
}

// ---- set-up ------------------------------------------------------------------------------------

void SlotController::Init(int index) {
    Index = index;
    _view = engine::Weak<SlotView>(GetComponent<SlotView>());
    _bind = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
    _timer = engine::Weak<TimerController>(GetComponentInChildren<TimerController>(true));
    _hand = engine::Weak<HandController>(GetComponentInChildren<HandController>(true));
    _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));

    if (auto* avatar = _avatar.Get())
        avatar->Prepare(ClientConfig().BigAvatar());
    // The hand is prepared with the context and the table, so both have to be set on the seat
    // before Init runs.
    PrepareHand(_hand.Get(), _context, _table);
    engine::Services::Get<AssetInfo>()->Init();
    // Gives the new seat its empty look. It writes through the binding, the avatar and the timer
    // found above, so it can't move ahead of them.
    RemovePlayer();
}

void SlotController::SetPosition(int placehoder, engine::Vector3 position, float duration) {
    // The place is recorded even when there is no view to move, because Placeholder may fall back
    // on it.
    _placeholderIndex = placehoder;
    if (auto* view = _view.Get())
        view->SetPosition(position, duration);
}

// ---- players -----------------------------------------------------------------------------------

void SlotController::AddPlayer(Json data) {
    Signals::Subscribe(this);
    SwitchFree(false);
    _data = std::move(data);
    _isUserSlot = false;
    // Data without a player puts the free look back and stops before any of its keys are read.
    if (!HasData()) {
        SwitchFree(true);
        return;
    }
    // In the open state the score stays blank instead of reading, for example, "0/100", and _score
    // is left as it was.
    if (State() != GameState::STATE_OPEN)
        SetScore(_data["s"].AsInt(), false);
    else
        Store("score", std::string());
    SetPlayerInfo();
    // A missing "o" counts as disconnected, just like 0 or false; only a true or nonzero value
    // shows the player as connected. The second argument keeps _data as it was received.
    SetDisconnect(!(_data.Has("o") && IsOnline(_data["o"])), false);
    SetMode(_data["m"].AsInt());
    const int count = _data.Has("h") ? _data["h"].AsInt() : 0;
    // "h" gives only the number of tiles held. A count of 3 calls AddToHand with 0, 1 and 2,
    // running numbers rather than values read from the data.
    for (int i = 0; i < count; ++i)
        AddToHand(i);
}

void SlotController::AddUser(Json data) {
    Signals::Subscribe(this);
    SwitchFree(false);
    _data = std::move(data);
    // From here on AddToHand and SetHand do nothing for this seat, because the user's tiles are
    // shown in the panel. SetTimer and the taps also take their user branches.
    _isUserSlot = true;
    if (!HasData()) {
        SwitchFree(true);
        return;
    }
    SetUserInfo();
    SetMode(_data["m"].AsInt());
    SetDisconnect(false, false);
}

void SlotController::RemovePlayer() {
    Signals::Unsubscribe(this);
    if (HasData() && !_isUserSlot) {
        // The cached profile is cleared while _data still holds the id, so this has to come before
        // the reset. The user's own data skips the whole block.
        if (_data.Has("id"))
            engine::Services::Get<Caches>()->ClearUsersCache(_data["id"].AsInt64());
        _data = Json();
        _info = Json();
    }
    _isUserSlot = false;
    // The mark belongs to the player who left. Kept on, it would make OnInfo hide the name and
    // photo of the next one.
    _isAbused = false;
    _score = 0;
    Store("name", std::string());
    Store("moving-score", std::string());
    Store("score", std::string());
    Store("ready", false);
    Store("loser", false);
    StoreSprite("points-icon", GameConsts::BET_POINTS_ICON);
    if (auto* avatar = _avatar.Get()) {
        avatar->SetPhoto("");
        avatar->SetFrame(-1);
        // An empty seat gets a rating of -1, while ClearPlayerInfo gives 0 to a player whose
        // profile is still awaited.
        avatar->SetRating(-1);
    }
    TimerOff();
    SetDisconnect(false, false);
    SwitchFree(true);
}

void SlotController::SwitchFree(bool value) {
    Store("take-text", value);
    // The pictures come in pairs that differ only in their ending: a free seat takes
    // "slot-panel-off", an occupied one "slot-panel".
    const std::string suffix = value ? "-off" : "";
    StoreSprite("border", "slot-avatar-frame" + suffix);
    StoreSprite("panel", "slot-panel" + suffix);
    StoreSprite("name-input", "slot-name-input" + suffix);
}

void SlotController::SetDisconnect(bool state, bool isUpdate) {
    // Only an update is written back to _data, as the opposite flag: a lost connection stores 0 in
    // "o", a restored one 1. Set-up and removal pass false and change just the picture.
    if (HasData() && isUpdate)
        _data.Set("o", state ? 0 : 1);
    Store("disconnect", state);
}

void SlotController::SetMode(int mode) {
    _currentMode = static_cast<PlayerModeState>(mode);
    switch (_currentMode) {
        case PlayerModeState::WAIT_STEP:
        case PlayerModeState::WAIT_READY:
            Store("ready", false);
            break;
        case PlayerModeState::WAIT_OTHERS: {
            // A player who is ready no longer has time running, so the ring stops and the last
            // round's moving points are cleared before the ready mark appears.
            TimerOff();
            Store("moving-score", std::string());
            Store("ready", true);
            auto* view = _view.Get();
            auto context = _context.lock();
            BankController* bank = context ? context->Bank() : nullptr;
            if (!view || !bank)
                break;
            // In a game being played the pot already holds every seat's stake: a seat rebuilt
            // in this mode after a reconnect has paid it.
            if (context->State().State() == GameState::STATE_PLAYING)
                break;
            const engine::Vector2 pot = bank->Position();
            // The flight may outlast the table, so the context is held weakly and the bank is
            // looked up again when the callback runs. Neither callback touches the seat, so the
            // pot can still be updated after the seat is gone.
            std::weak_ptr<ITableContext> weakContext = _context;
            view->MovePoints(
                gameObject()->transform().position(), {pot.x, pot.y, 0},
                GameConsts::POINTS_DURATION,
                [weakContext] {
                    if (auto c = weakContext.lock())
                        if (auto* b = c->Bank())
                            b->Add();
                },
                [] {
                    if (auto* sounder = engine::Services::Get<Sounder>())
                        sounder->PlayRandom("bank");
                });
            break;
        }
        // The remaining modes change nothing on the seat by themselves; they are only recorded for
        // SetTimer to read.
        default:
            break;
    }
}

void SlotController::Reset() {
    // Clears the marks of a round but keeps the player: name, avatar, _data and _score stay as
    // they are.
    Store("loser", false);
    Store("score", std::string());
    StoreSprite("points-icon", GameConsts::BET_POINTS_ICON);
    Store("ready", false);
    TimerOff();
}

// ---- hand --------------------------------------------------------------------------------------

void SlotController::AddToHand(int value) {
    if (_isUserSlot)
        return;
    auto* table = _table.Get();
    auto* hand = _hand.Get();
    if (!table || !hand)
        return;
    // The tile is taken from the table only after both checks, so none is taken without a hand to
    // put it in.
    TileController* tile = table->GetTile();
    hand->Add(*tile->gameObject(), value);
}

std::stack<int> SlotController::GetHand() const {
    std::stack<int> values;
    if (auto* hand = _hand.Get())
        for (TileController* tile : hand->Controllers())
            if (tile)
                values.push(tile->Value());
    return values;
}

void SlotController::SetHand(const Json& values) {
    auto* hand = _hand.Get();
    if (_isUserSlot || !hand)
        return;
    // The values are gathered first and handed over in one call, so the hand gets the full list in
    // the order of the data.
    std::vector<int> list;
    for (std::size_t i = 0; i < values.Size(); ++i)
        list.push_back(values[i].AsInt());
    hand->Set(list);
}

void SlotController::ShowHand() {
    if (auto* hand = _hand.Get())
        hand->ShowAll();
}

void SlotController::DropHand(engine::Vector3 position) {
    // The stored count goes together with the tiles; otherwise _data would still claim a hand that
    // has been dropped.
    if (HasData() && _data.Has("h"))
        _data.Remove("h");
    if (auto* hand = _hand.Get())
        hand->Drop(position);
}

TileController* SlotController::Play(engine::Vector3 position, engine::Vector3 rotation,
                                     int value) {
    auto* hand = _hand.Get();
    // The result is null when the seat has no hand, so callers have to check it before using the
    // tile.
    return hand ? hand->Play(position, rotation, value) : nullptr;
}

// ---- timer -------------------------------------------------------------------------------------

void SlotController::SetTimer(int timer, float elapsed) {
    auto* ring = _timer.Get();
    if (!ring)
        return;
    if (_isUserSlot) {
        auto context = _context.lock();
        // The user's seat runs its ring only in WAIT_READY and only while PanelStatus is false. In
        // other cases the call leaves the ring as it is.
        if (_currentMode == PlayerModeState::WAIT_READY && context && !context->PanelStatus())
            ring->Set(timer, elapsed, true);
        return;
    }
    // The choice rests on the mode stored by SetMode, so a new mode has to be set before its
    // timer. In a mode not listed here, such as WAIT_OTHERS, the call stops a ring that is still
    // running.
    switch (_currentMode) {
        case PlayerModeState::WAIT_READY:
        case PlayerModeState::STEP:
        case PlayerModeState::TAKE:
        case PlayerModeState::SKIP:
            ring->Set(timer, elapsed, false);
            break;
        default:
            TimerOff();
            break;
    }
}

void SlotController::TimerOff() {
    // A time of -1 is the value this class passes to switch the ring off.
    if (auto* ring = _timer.Get())
        ring->Set(-1, 0, false);
}

// ---- scores and badges -------------------------------------------------------------------------

void SlotController::SetScore(int score, bool isWinner) {
    _score = score;
    Store("score", ScoreText(score));
    if (!isWinner)
        return;
    // For a winner, the points still shown as moving are removed before the total starts to pulse.
    Store("moving-score", std::string());
    if (auto* view = _view.Get())
        view->ShowWinnerScore();
}

void SlotController::ShowResult(int score) {
    TimerOff();
    // A count-up still running goes on to its own end.
    RunScoreCount(*this, &SlotController::_countId, &SlotController::Store, score,
                  SCORE_COUNT_TIME * Animation());
}

void SlotController::MoveScore(engine::Vector3 position, float duration) {
    auto* view = _view.Get();
    if (!view)
        return;
    auto weak = WeakThis<SlotController>();
    // The points stay in their key during the flight and are cleared when the view calls back. The
    // seat may be gone by then, hence the weak reference.
    view->MoveScore(position, duration, [weak] {
        if (auto self = weak.Lock())
            self->Store("moving-score", std::string());
    });
}

void SlotController::ClearMoveScore() {
    Store("moving-score", std::string());
}

void SlotController::ShowWinner(int value) {
    Store("score", std::string());
    Store("moving-score", std::string());
    auto context = _context.lock();
    BankController* bank = context ? context->Bank() : nullptr;
    // The seat drawn at place 0 sends the cup to WinnerTopPosition, a seat at another place to
    // WinnerBottomPosition. Without a bank or a target the cup is skipped, but the texts are
    // already cleared.
    auto* target = (Placeholder() != 0 ? WinnerBottomPosition : WinnerTopPosition).Get();
    if (bank && target) {
        const engine::Vector3 at = target->transform().position();
        bank->ShowWinner({at.x, at.y}, value);
    }
    // The sound is played from here only for observers; a seated user gets none from this method.
    if (IsObserver())
        if (auto* sounder = engine::Services::Get<Sounder>())
            sounder->Play("win");
}

void SlotController::PlayBadge(const std::string& key,
                               void (SlotView::*show)(bool, std::function<void()>), bool side) {
    auto* view = _view.Get();
    if (!view)
        return;
    // The caller sets the key to true before this call, and the end of the motion sets it back to
    // false. The key is captured as a copy, because the string behind the reference can be a
    // temporary that is gone by then.
    auto weak = WeakThis<SlotController>();
    (view->*show)(side, [weak, key] {
        if (auto self = weak.Lock())
            self->Store(key, false);
    });
}

void SlotController::ShowLoser(int value) {
    // The sign of the argument doesn't matter: both 40 and -40 show a minus sign before 40.
    // Widening to long long first lets even the lowest int be turned positive.
    Store("loser-value", "-" + Utils::FormatNumber(std::llabs(static_cast<long long>(value))));
    Store("loser", true);
    PlayBadge("loser", &SlotView::ShowLoser, Placeholder() == 0);
}

void SlotController::ShowWin(int value) {
    // A win uses the same badge and the same keys as a loss; only the missing minus sign in the
    // text tells them apart.
    Store("loser-value", Utils::FormatNumber(value));
    Store("loser", true);
    PlayBadge("loser", &SlotView::ShowLoser, Placeholder() == 0);
}

void SlotController::ShowGoat() {
    Store("goat", true);
    if (auto* sounder = engine::Services::Get<Sounder>())
        sounder->Play("goat");
    // The goat switches sides at place 3, whereas the loser and fish badges do so at place 0.
    PlayBadge("goat", &SlotView::ShowGoat, Placeholder() == 3);
}

void SlotController::ShowFish() {
    Store("fish", true);
    if (auto* sounder = engine::Services::Get<Sounder>())
        sounder->Play("fish");
    PlayBadge("fish", &SlotView::ShowFish, Placeholder() == 0);
}

void SlotController::ShowSkip() {
    // The text is stored before the view starts, so the badge opens with it already in place.
    Store("skip-text", Text(Localizations::Game::SKIP_STEP));
    if (auto* view = _view.Get())
        view->ShowSkip();
    if (auto* sounder = engine::Services::Get<Sounder>())
        sounder->PlayRandom("check");
}

void SlotController::ShowSmile(std::shared_ptr<engine::Sprite> icon) {
    if (auto* view = _view.Get())
        view->ShowSmile(std::move(icon));
}

void SlotController::MoveGift(const Json& data, engine::Vector3 position, float duration) {
    const auto& config = ClientConfig();
    // The picture is stored before the flight starts, so that the flying gift shows the right one.
    // Element 2 of data is the name put into the icon mask.
    if (auto* bind = Bind())
        bind->Set("gift-icon", engine::Services::Get<Caches>()->GetSprite(
                                   Utils::Format(config.AssetIconMask, {data[2].AsString()}),
                                   config.AssetsAtlas()));
    auto* view = _view.Get();
    if (!view)
        return;
    // A copy is needed because the caller's data may be gone when the gift lands. The callback
    // uses only this copy and services, so it does not depend on the seat.
    Json gift = data;
    view->MoveGift(position, duration, [gift] {
        auto* user = engine::Services::Get<User>();
        // Element 1 holds a player's id. Only when it is the user's own does the landing go on to
        // open the gift; for other ids the flight is all there is to see.
        if (!user || gift[1].AsInt64() != user->ID())
            return;
        user->SetAssetsList(Json::Array());
        engine::Services::Get<Assets>()->Show(gift, AssetTransition::GIFT);
    });
}

engine::Vector3 SlotController::ScorePositon() const {
    auto* view = _view.Get();
    // Without a view the seat's own position is returned, so flights still have a point to start
    // from or head for.
    return view ? view->ScorePositon() : gameObject()->transform().position();
}

engine::Vector3 SlotController::GiftPositon() const {
    auto* view = _view.Get();
    return view ? view->GiftPositon() : gameObject()->transform().position();
}

// ---- player data -------------------------------------------------------------------------------

int SlotController::GetPlayerID() const {
    return HasData() && _data.Has("id") ? _data["id"].AsInt() : 0;
}

int SlotController::GetBoneLevel() const {
    // The level comes from the profile in _info, so it is 0 while that is empty or lacks "b".
    // GetTableLevel works the same way with "t".
    if (_info.IsAbsent() || _info.IsNull() || !_info.Has("b"))
        return 0;
    return engine::Services::Get<AssetInfo>()->GetLevel(_info["b"].AsString());
}

int SlotController::GetTableLevel() const {
    if (_info.IsAbsent() || _info.IsNull() || !_info.Has("t"))
        return 0;
    return engine::Services::Get<AssetInfo>()->GetLevel(_info["t"].AsString());
}

// ---- player info -------------------------------------------------------------------------------

void SlotController::SetPlayerInfo() {
    // Clearing has to come before the request: the cache may answer at once, and clearing
    // afterwards would wipe out the name just set.
    ClearPlayerInfo();
    if (HasData() && _data.Has("id"))
        GetInfo(_data["id"].AsInt64(), true);
}

void SlotController::ClearPlayerInfo() {
    if (!Bind())
        return;
    Store("name", std::string(UNKNOWN_NAME));
    if (auto* avatar = _avatar.Get()) {
        avatar->SetPhoto("");
        avatar->SetRating(0);
        avatar->SetFrame(-1);
    }
}

void SlotController::GetInfo(std::int64_t id, bool mayAskAgain) {
    auto weak = WeakThis<SlotController>();
    // The id travels with the request so that OnInfo can tell whether the same player still sits
    // here when the answer comes.
    engine::Services::Get<Caches>()->GetUserInfo(id, [weak, id, mayAskAgain](Json info) {
        if (auto self = weak.Lock())
            self->OnInfo(id, std::move(info), mayAskAgain);
    });
}

void SlotController::OnInfo(std::int64_t id, Json info, bool mayAskAgain) {
    // An answer for a player who has left the seat since would name the wrong player.
    if (!Bind() || !HasData() || !_data.Has("id") || _data["id"].AsInt64() != id)
        return;
    // An answer that isn't an object leaves the unknown name and the empty photo in place.
    if (!info.IsObject())
        return;
    if (!info.Has("id") || info["id"].AsInt64() != id) {
        // A cached entry under the wrong id answers at once every time: asking without end
        // would never return.
        if (mayAskAgain)
            GetInfo(id, false);
        return;
    }
    // The profile is kept even for a player the user has complained about, so the bone and table
    // levels still work.
    _info = info;
    auto* avatar = _avatar.Get();
    if (_isAbused) {
        Store("name", std::string(ABUSED_NAME));
    } else {
        // Escaping comes before the emoji step, so that brackets in a name are shown as plain
        // text. Done the other way round, it would also escape any markup the emoji step adds.
        Store("name", EmojiHelper::ParseEmojiSequence(
                          engine::EscapeMarkup(info.Has("n") ? info["n"].AsString() : "")));
        if (avatar)
            avatar->SetPhoto(info.Has("a") && info["a"].IsString() ? info["a"].AsString() : "");
    }
    if (avatar) {
        if (info.Has("r"))
            avatar->SetRating(info["r"].AsInt64());
        if (info.Has("f"))
            avatar->SetFrame(info["f"].AsInt());
    }
    // GetBoneLevel and GetTableLevel read the profile just stored, so the skins are applied again
    // only after _info has been set.
    if (auto* table = _table.Get()) {
        table->ApplyBonesSkin();
        table->ApplyTableSkin();
    }
}

void SlotController::SetUserInfo() {
    if (!Bind())
        return;
    auto* user = engine::Services::Get<User>();
    Store("name", EmojiHelper::ParseEmojiSequence(engine::EscapeMarkup(user->Name())));
    if (auto* avatar = _avatar.Get()) {
        avatar->SetPhoto(user->Avatar().value_or(""));
        avatar->SetRating(user->Rating());
        avatar->SetFrame(user->Frame());
    }
    // With the account's data in _info, the level methods answer for the user's seat just as they
    // do for other players.
    _info = user->Data();
}

void SlotController::UserInfo(std::int64_t id, Json /*data*/) {
    // The signal's data is ignored; a matching id only tells the seat to reload, from the account
    // for the user or through the cache for another player.
    if (!HasData() || !_data.Has("id") || _data["id"].AsInt64() != id)
        return;
    if (_isUserSlot)
        SetUserInfo();
    else
        SetPlayerInfo();
}

void SlotController::ComplaintSent(std::int64_t id) {
    if (!HasData() || !_data.Has("id") || _data["id"].AsInt64() != id || IsObserver())
        return;
    if (auto* avatar = _avatar.Get())
        avatar->SetPhoto("");
    Store("name", std::string(ABUSED_NAME));
    // The flag keeps the name and photo hidden when a later profile reaches OnInfo. It lasts until
    // RemovePlayer.
    _isAbused = true;
}

// ---- taps --------------------------------------------------------------------------------------

void SlotController::SlotAction() {
    const GameState state = State();
    if (_isUserSlot) {
        const std::string flag = Utils::Format(ClientConfig().UserFlagMask(), {SEND_SMILEYS_FLAG});
        // A nonzero stored flag makes a tap on the user's own seat ask for the user's profile; 0
        // or no stored value opens the smileys instead.
        if (Settings::Load<int>(flag, 0) != 0) {
            if (HasData() && _data.Has("id"))
                User::GetInfo(_data["id"].AsInt64(), nullptr);
        } else {
            engine::Services::Get<Popup>()->Custom(ClientConfig().SmileysPopup,
                                                   PopupTransition::BOTTOM, true, nullptr);
        }
        return;
    }
    // On an occupied seat, observers and players in a ready or running game get the profile at
    // once. In the open state a seated user is first asked to choose between profile and swap.
    if (HasData()) {
        if (IsObserver() || state == GameState::STATE_READY || state == GameState::STATE_PLAYING)
            ShowUserInfo();
        else if (state == GameState::STATE_OPEN)
            SelectSwapOrGetInfo();
        return;
    }
    // On a free seat an observer asks to take it, whatever the state, while a seated user can ask
    // for a swap only in the open state.
    if (IsObserver())
        SendSeatRequest(TAKE_SLOT);
    else if (state == GameState::STATE_OPEN)
        MakeSwap();
}

void SlotController::ShowUserInfo() {
    if (HasData() && _data.Has("id"))
        User::GetInfo(_data["id"].AsInt64(), nullptr);
}

void SlotController::SelectSwapOrGetInfo() {
    auto weak = WeakThis<SlotController>();
    engine::Services::Get<Popup>()->Dialog(
        Text(BaseLocalizations::Headers::CONFIRM), Text(Localizations::Game::INFO_OR_SWAP_CONFIRM),
        Text(Localizations::Game::SWAP_INFO_BUTTONS), [weak](int index) {
            auto self = weak.Lock();
            if (!self)
                return;
            // An index above 0 asks for the profile and ends there; index 0 goes on to the swap.
            if (index > 0) {
                self->ShowUserInfo();
                return;
            }
            engine::Services::Get<Notice>()->Info(Text(Localizations::Game::SWAP_SENT), nullptr);
            self->MakeSwap();
        });
}

void SlotController::MakeSwap() {
    SendSeatRequest(SWAP);
}

// The reply callbacks keep code as a bare pointer, so it must stay valid until the answer arrives;
// a temporary string's buffer would not do.
void SlotController::SendSeatRequest(const char* code) {
    auto* loader = engine::Services::Get<Loader>();
    loader->Request(
        Text(BaseLocalizations::Common::WAIT),
        [] {
            // The loader is looked up again and checked for null, because it may no longer exist
            // when this runs.
            if (auto* l = engine::Services::Find<Loader>())
                l->Hide(nullptr);
        },
        false);
    auto weak = WeakThis<SlotController>();
    engine::Services::Get<Connector>()
        ->Use(Connector::GAME)
        ->SendRequest(
            code, Json::Array({Json(Index)}),
            [weak, code](Json result) {
                if (auto self = weak.Lock())
                    self->OnSeatReply(code, result);
            },
            true);
}

void SlotController::OnSeatReply(const char* code, const Json& result) {
    // The waiting screen goes away first, whatever the reply holds, so an error popup doesn't open
    // while it is still shown.
    engine::Services::Get<Loader>()->Hide(nullptr);
    auto weak = WeakThis<SlotController>();
    auto check = engine::Services::Get<Connector>()->IsRequestValidated(
        result,
        [weak, code](Json again) {
            // The check may deliver another reply later, which then passes through this same
            // method from the start.
            if (auto self = weak.Lock())
                self->OnSeatReply(code, again);
        },
        false);
    if (check != RequestCheck::ERROR)
        return;
    // The error code is the first element if it is a string. A reply of another shape gives an
    // empty code, so the text is still looked up, with nothing in that part of the mask.
    const std::string error = result.IsArray() && result.Size() > 0 && result[0].IsString()
                                  ? result[0].AsString()
                                  : std::string();
    engine::Services::Get<Popup>()->Error(
        engine::Services::Get<Localization>()->Get(
            Utils::Format(BaseLocalizations::Common::ERROR_MASK, {Connector::GAME, error})),
        nullptr);
}

void SlotController::OnDestroy() {
    // A seat can be destroyed without RemovePlayer, and a signal must not reach it after that.
    Signals::Unsubscribe(this);
}
