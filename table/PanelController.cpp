/*
 * Drives the user's own panel at the table: the profile, score, hand, turn timer, badges and
 * flying scores or gifts. Init finds the child components once and keeps them as weak handles, so
 * each later call checks what it uses. AddUser then fills the panel from the server's seat data
 * and subscribes to signals, which Hide and OnDestroy undo. The current mode, set by SetMode,
 * decides the drop zones, the highlighting and how SetTimer treats the ring. Text and flags reach
 * the screen through Store, and movement through the view, scaled by the table's animation factor.
 */
#include "table/PanelController.h"

#include <cstdlib>
#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LabelMarkup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Utils.h"
#include "platform/Vibro.h"
#include "table/BankController.h"
#include "table/HandSetup.h"
#include "table/PanelView.h"
#include "table/ScoreCount.h"
#include "table/SlotsManager.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TimerController.h"
#include "table/UIController.h"
#include "table/UserHandController.h"
#include "ui/AvatarController.h"
#include "ui/DataBindContext.h"
#include "ui/Popup.h"
#include "ui/PopupTransition.h"
#include "ui/Sounder.h"
#include "ui/Sounds.h"

namespace {

constexpr const char* SEND_SMILEYS_FLAG = "SEND_SMILEYS";
constexpr const char* POINTS_ICON = "bank-1-icon";

const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

// Player text is shown literally; only its emoji become sprite tags.
std::string NameText(const std::string& name) {
    // Escaping has to come first: done after the emoji step, it would also escape the sprite tags
    // just made.
    return EmojiHelper::ParseEmojiSequence(engine::EscapeMarkup(name));
}

void PlayTableSound(const char* name) {
    if (auto* sounder = engine::Services::Get<Sounder>())
        sounder->Play(name);
}

}  // namespace

// ---- helpers -----------------------------------------------------------------------------------

float PanelController::Animation() const {
    // Multiplies the panel's own durations; normal speed applies once the context is gone.
    auto context = Context();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

bool PanelController::IsUserStep() const {
    auto context = Context();
    return context && context->State().IsUserStep();
}

// Writes are dropped while no binding is known, that is before Init or after the bound object has
// gone.
void PanelController::Store(const std::string& key, const std::string& text) {
    if (auto* bind = _bind.Get())
        bind->Set(key, text);
}

// A string literal as second argument would pick this overload, since a pointer converts to bool
// before it converts to std::string. That is why empty texts are passed as std::string().
void PanelController::Store(const std::string& key, bool value) {
    if (auto* bind = _bind.Get())
        bind->Set(key, value);
}

// ---- set-up and visibility ---------------------------------------------------------------------

void PanelController::Init() {
    // Later calls do nothing, so components added after the first one are not picked up.
    if (_isInited)
        return;
    _isInited = true;
    _view = engine::Weak<PanelView>(GetComponent<PanelView>());
    _bind = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    // The panel's own binding wins; a child's is used only when the panel has none.
    if (!_bind)
        _bind = engine::Weak<DataBindContext>(GetComponentInChildren<DataBindContext>(true));
    _timer = engine::Weak<TimerController>(GetComponentInChildren<TimerController>(true));
    _hand = engine::Weak<UserHandController>(GetComponentInChildren<UserHandController>(true));
    _avatar = engine::Weak<AvatarController>(GetComponentInChildren<AvatarController>(true));
    if (auto* avatar = _avatar.Get())
        avatar->Prepare(ClientConfig().BigAvatar());
    // Context and table must be set before Init: the hand receives them here, and the guard above
    // prevents a second pass.
    PrepareHand(_hand.Get(), _context, _table);
}

void PanelController::Show() {
    // The small seat and the open panel show the same user, so one is hidden as the other appears;
    // Hide swaps them back.
    if (auto* slots = _slots.Get())
        slots->HideUserSlot();
    ShowRows(1);
    SetUserInfo();
    _isActive = true;
}

// Every count other than 1 or 2, zero included, gets the three-row position.
void PanelController::ShowRows(int rows) {
    float panel = THREE_ROWS_POSITION;
    float hand = HAND_THREE_ROWS_POSITION;
    if (rows == 1) {
        panel = OPEN_POSITION;
        hand = HAND_OPEN_POSITION;
    } else if (rows == 2) {
        panel = TWO_ROWS_POSITION;
        hand = HAND_TWO_ROWS_POSITION;
    }
    auto* view = _view.Get();
    if (!view)
        return;
    // Panel and hand move over the same time, so they arrive together.
    view->SetPosition(panel, DURATION * Animation());
    view->SetHandPosition(hand, DURATION * Animation());
}

void PanelController::Hide() {
    // The flag and the subscription are dropped before the view is checked, so both hold even when
    // there is nothing to animate.
    _isActive = false;
    Signals::Unsubscribe(this);
    auto* view = _view.Get();
    if (!view)
        return;
    view->SetPosition(HIDE_POSITION, DURATION * Animation());
    if (auto* slots = _slots.Get())
        slots->ShowUserSlot();
}

// Empties the hand and returns to waiting for a turn. Score and timer are left alone; Reset deals
// with those.
void PanelController::Clear() {
    _currentMode = PlayerModeState::WAIT_STEP;
    if (auto* hand = _hand.Get()) {
        hand->HighlightAvailableTiles(false);
        hand->Clear();
    }
}

void PanelController::Reset() {
    auto* bind = _bind.Get();
    if (!bind)
        return;
    Store("score", std::string());
    // The sprite goes straight to the binding, as Store takes only text and flags.
    bind->Set("points-icon",
              engine::Services::Get<Caches>()->GetSprite(POINTS_ICON, ClientConfig().GameAtlas));
    TimerOff();
}

// ---- seat data ---------------------------------------------------------------------------------

void PanelController::SetUserInfo() {
    // Reads the signed-in user, not the seat data, so User must be registered. A user without a
    // picture gets an empty photo address.
    auto* user = engine::Services::Get<User>();
    Store("name", NameText(user->Name()));
    if (auto* avatar = _avatar.Get()) {
        avatar->SetPhoto(user->Avatar().value_or(""));
        avatar->SetRating(user->Rating());
        avatar->SetFrame(user->Frame());
    }
}

// Ignores data about other players. A missing or mistyped name or photo is blanked, whereas a
// missing rating or frame keeps what is shown. The rating is read as a double and cut to a whole
// number, so 12.7 shows as 12.
void PanelController::UserInfo(std::int64_t id, Json data) {
    auto* user = engine::Services::Get<User>();
    if (!user || id != user->ID() || !_bind || !data.IsObject())
        return;
    Store("name", NameText(data.Has("n") && data["n"].IsString() ? data["n"].AsString() : ""));
    auto* avatar = _avatar.Get();
    if (!avatar)
        return;
    avatar->SetPhoto(data.Has("a") && data["a"].IsString() ? data["a"].AsString() : "");
    if (data.Has("r") && data["r"].IsNumber())
        avatar->SetRating(static_cast<long long>(data["r"].AsDouble()));
    if (data.Has("f") && data["f"].IsInt())
        avatar->SetFrame(data["f"].AsInt());
}

// Takes over the seat data: "m" is the mode, "s" the score and "h" the hand's tile values. The
// data is kept because DropHand later removes the hand from it.
void PanelController::AddUser(Json data) {
    _data = std::move(data);
    SetUserInfo();
    SetMode(_data["m"].AsInt());
    SetScore(_data["s"].AsInt(), false);
    // A missing hand counts as an empty one, so the panel then stays closed and no tile is added.
    const Json hand = _data.Has("h") ? _data["h"] : Json::Array();
    if (hand.IsArray() && hand.Size() > 0) {
        Store("ready-button", false);
        Show();
    }
    // The null tile makes AddToHand take one from the table for each value.
    for (std::size_t i = 0; hand.IsArray() && i < hand.Size(); ++i)
        AddToHand(hand[i].AsInt(), nullptr);
    auto context = Context();
    if (context && context->State().State() == GameState::STATE_OPEN)
        if (auto* hud = _hud.Get())
            hud->SwitchInviteButton(true);
    // Subscribing comes last, so no signal reaches a panel that is only partly filled.
    Signals::Subscribe(this);
}

// The drop zones go off first whatever the old mode was, so they are on only while the mode is
// STEP.
void PanelController::SetMode(int mode) {
    auto* table = _table.Get();
    if (table)
        table->SwitchDropZones(false);
    // The number is cast unchecked; one that matches no case falls to the default branch, which
    // only turns the highlighting off.
    _currentMode = static_cast<PlayerModeState>(mode);
    auto* hand = _hand.Get();
    switch (_currentMode) {
        case PlayerModeState::STEP:
            if (table)
                table->SwitchDropZones(true);
            // 0 means highlighting is on, and it is also the default, so a player who never
            // touched the setting gets it.
            if (hand && Settings::Load<int>(ClientConfig().SettingsHighlightKey, 0) == 0)
                hand->HighlightAvailableTiles(true);
            break;
        case PlayerModeState::WAIT_OTHERS:
            // Waiting for others also clears the moving score and the timer, then shares the
            // default branch.
            Store("moving-score", std::string());
            TimerOff();
            [[fallthrough]];
        default:
            if (hand)
                hand->HighlightAvailableTiles(false);
            break;
    }
}

void PanelController::SetScore(int score, bool isWinner) {
    // The score is kept even when blitz mode or a missing context leaves the text blank.
    _score = score;
    auto context = Context();
    if (!context || context->State().Blitz == 1) {
        Store("score", std::string());
    } else {
        const std::string total = std::to_string(context->State().GameScore);
        // With a game score of 100, a score of 40 reads "40/100" and -15 reads "0(+15)/100".
        // Widening before the minus sign keeps the smallest int from overflowing.
        Store("score", score < 0
                           ? Utils::Format("0(+{0})/{1}",
                                           {std::to_string(-static_cast<long long>(score)), total})
                           : Utils::Format("{0}/{1}", {std::to_string(score), total}));
    }
    if (!isWinner)
        return;
    Store("moving-score", std::string());
    if (auto* view = _view.Get())
        view->ShowWinnerScore();
}

// ---- hand --------------------------------------------------------------------------------------

std::stack<int> PanelController::GetHand() const {
    // The last tile of the hand ends up on top of the stack, so values are popped in reverse hand
    // order.
    std::stack<int> values;
    for (TileController* tile : Controllers())
        if (tile)
            values.push(tile->Value());
    return values;
}

UserHandController* PanelController::Hand() const {
    return _hand.Get();
}

std::vector<TileController*> PanelController::Controllers() const {
    auto* hand = _hand.Get();
    return hand ? hand->Controllers() : std::vector<TileController*>{};
}

// Uses the given tile, or takes one from the table when it is null. Without a hand, or without a
// table to take from, nothing is added.
void PanelController::AddToHand(int value, TileController* tile) {
    auto* hand = _hand.Get();
    if (!hand)
        return;
    if (!tile) {
        auto* table = _table.Get();
        if (!table)
            return;
        tile = table->GetTile();
    }
    hand->Add(*tile->gameObject(), value);
}

TileController* PanelController::Play(engine::Vector3 position, engine::Vector3 rotation,
                                      int value) {
    auto* hand = _hand.Get();
    return hand ? hand->Play(position, rotation, value) : nullptr;
}

void PanelController::DropHand(engine::Vector3 position) {
    // The stored seat data must not go on listing tiles that the user no longer holds.
    if (_data.IsObject() && _data.Has("h"))
        _data.Remove("h");
    if (auto* hand = _hand.Get())
        hand->Drop(position);
}

void PanelController::ReverseTile(int value, bool isReverseBack) {
    if (auto* hand = _hand.Get())
        isReverseBack ? hand->ReverseBack(value) : hand->Reverse(value);
}

void PanelController::RefreshHand() {
    if (auto* hand = _hand.Get())
        hand->Refresh();
}

// Falls back to the panel's own position, so the caller still gets a point on the screen.
engine::Vector3 PanelController::GetHandPosition() const {
    auto* hand = _hand.Get();
    return hand ? hand->Position() : gameObject()->transform().position();
}

void PanelController::SwitchRefreshWaiter(bool value) {
    if (auto* hand = _hand.Get())
        hand->SwitchRefreshWaiter(value);
}

// ---- timer -------------------------------------------------------------------------------------

void PanelController::SetTimer(int timer, float elapsed) {
    auto* ring = _timer.Get();
    switch (_currentMode) {
        case PlayerModeState::WAIT_READY: {
            // While waiting for ready, the small seat may still be visible. It then shows the
            // countdown and the panel's ring is left untouched.
            auto* slots = _slots.Get();
            if (slots && slots->UserSlotStatus())
                return;  // the small seat shows the timer
            if (ring)
                ring->Set(timer, elapsed, true);
            break;
        }
        case PlayerModeState::STEP:
        case PlayerModeState::TAKE:
        case PlayerModeState::SKIP:
            if (ring)
                ring->Set(timer, elapsed, true);
            break;
        default:
            // In all other modes the ring is switched off, whatever time was passed in.
            TimerOff();
            break;
    }
    // The deck opens only in TAKE mode and only above the limit: 2001 opens it, 2000 doesn't. The
    // elapsed time plays no part in this test.
    if (timer > 2000 && _currentMode == PlayerModeState::TAKE)
        if (auto* hud = _hud.Get())
            hud->ActivateDeck();
}

void PanelController::TimerOff() {
    // A time of -1 with a false flag is how this class switches the ring off.
    if (auto* ring = _timer.Get())
        ring->Set(-1, 0, false);
}

float PanelController::GetTimerPercent() const {
    auto* ring = _timer.Get();
    return ring ? ring->GetProcessPercent() : 0;
}

// Differs from EndTimer only in never vibrating.
void PanelController::HalfTimer() {
    PlayTimerSound(false);
}

void PanelController::EndTimer() {
    PlayTimerSound(true);
}

// Stays silent for someone without a seat, and outside the user's own turn unless the panel is
// waiting for ready.
void PanelController::PlayTimerSound(bool isLate) {
    auto context = Context();
    if (!context || context->UserSlot() < 0)
        return;
    if (!IsUserStep() && _currentMode != PlayerModeState::WAIT_READY)
        return;
    if (auto* sounds = engine::Services::Get<Sounds>())
        sounds->PlaySound("timer");
    // Only the late warning vibrates, and only while the setting is 0, which is also its default.
    if (isLate && Settings::Load<int>(ClientConfig().SettingsVibroKey, 0) == 0)
        Vibrate();
}

void PanelController::Vibrate() {
    Vibro::Vibrate(VibroType::DEFAULT);
}

// ---- results and badges ------------------------------------------------------------------------

void PanelController::StopCountUp() {
    // -1 means no count is running, so repeated calls do nothing. The scheduler is looked up with
    // Find and checked, as this also runs from OnDestroy.
    if (_countId >= 0)
        if (auto* exec = engine::Services::Find<Exec>())
            exec->Stop(_countId);
    _countId = -1;
}

void PanelController::ShowResult(int score) {
    TimerOff();
    // An earlier count must end first, or two would write the score at once. RunScoreCount is
    // given _countId, so that StopCountUp can end the new one.
    StopCountUp();
    RunScoreCount(*this, &PanelController::_countId, &PanelController::Store, score,
                  SCORE_COUNT_TIME * Animation());
}

void PanelController::ShowWinner(int value) {
    // A running count would write over the score text cleared below.
    StopCountUp();
    Store("score", std::string());
    Store("moving-score", std::string());
    auto context = Context();
    BankController* bank = context ? context->Bank() : nullptr;
    auto* target = WinnerPosition.Get();
    if (bank) {
        // The winner's sum appears at the marked spot, or at the panel itself when no spot is set;
        // the bank takes only x and y.
        const engine::Vector3 at =
            target ? target->transform().position() : gameObject()->transform().position();
        bank->ShowWinner({at.x, at.y}, value);
    }
    PlayTableSound("win");
    // A win equal to the threshold already counts. The flag is only ever set here, never cleared.
    if (value >= ClientConfig().WinScoreToRate)
        Settings::Save(ClientConfig().RateShowKey, true);
}

// Plays one of the view's badge animations and lowers the badge's flag when it ends. Callers must
// raise the flag first: without a view, done runs at once, and a flag raised later would stay up.
void PanelController::PlayBadge(const std::string& key,
                                void (PanelView::*show)(std::function<void()>)) {
    auto weak = WeakThis<PanelController>();
    auto done = [weak, key] {
        if (auto self = weak.Lock())
            self->Store(key, false);
    };
    if (auto* view = _view.Get())
        (view->*show)(done);
    else
        done();
}

void PanelController::ShowLoser(int value, bool isSounded) {
    // The sign of the input doesn't matter: 250 and -250 both show as a loss of 250. Widening
    // first keeps the smallest int valid for the absolute value.
    Store("loser-value", "-" + Utils::FormatNumber(std::llabs(static_cast<long long>(value))));
    Store("loser", true);
    if (isSounded)
        PlayTableSound("lose");
    PlayBadge("loser", &PanelView::ShowLoser);
}

// Shares the loser badge's fields and animation; only the missing minus sign and the sound differ.
void PanelController::ShowWin(int value) {
    Store("loser-value", Utils::FormatNumber(value));
    Store("loser", true);
    PlayTableSound("win");
    PlayBadge("loser", &PanelView::ShowLoser);
}

// The flag goes up before PlayBadge, which may lower it at once.
void PanelController::ShowGoat() {
    Store("goat", true);
    PlayTableSound("goat");
    PlayBadge("goat", &PanelView::ShowGoat);
}

void PanelController::ShowFish() {
    Store("fish", true);
    PlayTableSound("fish");
    PlayBadge("fish", &PanelView::ShowFish);
}

// Unlike the badges, this raises no flag, so nothing has to be lowered when the view is done.
void PanelController::ShowSkip() {
    Store("skip-text", engine::Services::Get<Localization>()->Get(Localizations::Game::SKIP_STEP));
    if (auto* view = _view.Get())
        view->ShowSkip();
    if (auto* sounder = engine::Services::Get<Sounder>())
        sounder->PlayRandom("check");
}

void PanelController::ShowSmile(std::shared_ptr<engine::Sprite> icon) {
    if (auto* view = _view.Get())
        view->ShowSmile(std::move(icon));
}

// The moving text is cleared when the flight ends, through a weak handle because the panel may be
// gone by then. Without a view nothing moves and the text stays.
void PanelController::MoveScore(engine::Vector3 position, float duration) {
    auto* view = _view.Get();
    if (!view)
        return;
    auto weak = WeakThis<PanelController>();
    view->MoveScore(position, duration, [weak] {
        if (auto self = weak.Lock())
            self->Store("moving-score", std::string());
    });
}

void PanelController::ClearMoveScore() {
    Store("moving-score", std::string());
}

// The third element is the asset id: 57 there puts "57" into the icon mask. If it is missing or
// not a whole number, the previous icon stays and the gift still flies.
void PanelController::MoveGift(const Json& data, engine::Vector3 position, float duration) {
    const auto& config = ClientConfig();
    // The asset id names a picture: only a number may go into the name.
    if (auto* bind = _bind.Get(); bind && data.Size() > 2 && data[2].IsInt())
        bind->Set("gift-icon",
                  engine::Services::Get<Caches>()->GetSprite(
                      Utils::Format(config.AssetIconMask, {std::to_string(data[2].AsInt64())}),
                      config.AssetsAtlas()));
    if (auto* view = _view.Get())
        view->MoveGift(position, duration, nullptr);
}

// Without a view the panel's own position serves as the target, so flying scores still have
// somewhere to go.
engine::Vector3 PanelController::ScorePositon() const {
    auto* view = _view.Get();
    return view ? view->ScorePositon() : gameObject()->transform().position();
}

engine::Vector3 PanelController::GiftPositon() const {
    auto* view = _view.Get();
    return view ? view->GiftPositon() : gameObject()->transform().position();
}

float PanelController::Top() const {
    auto* rect = gameObject()->TransformAs<engine::RectTransform>();
    auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    if (!rect || !canvas)
        return 0;
    // The top edge in canvas units: y 100 plus height 200 at scale 2 gives 150. A scale of zero or
    // less counts as 1, which avoids dividing by zero.
    const engine::Rect world = rect->WorldRect();
    const float scale = canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    return (world.y + world.height) / scale;
}

// ---- smiley button -----------------------------------------------------------------------------

void PanelController::SendSmile() {
    const auto& config = ClientConfig();
    // The settings key is built from the user flag mask and the smiley flag's name.
    const std::string flag = Utils::Format(config.UserFlagMask(), {SEND_SMILEYS_FLAG});
    if (Settings::Load<int>(flag, 0) != 0) {
        // With the flag set, the button asks for the user's own info instead of opening the smiley
        // popup.
        User::GetInfo(engine::Services::Get<User>()->ID(), nullptr);
        return;
    }
    engine::Services::Get<Popup>()->Custom(config.SmileysPopup, PopupTransition::BOTTOM, true,
                                           nullptr);
}

// The count and the signals would both otherwise call into a destroyed panel. This is needed even
// without a call to Hide, since AddUser subscribes whether or not the panel was opened.
void PanelController::OnDestroy() {
    StopCountUp();
    Signals::Unsubscribe(this);
}
