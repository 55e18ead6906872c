/*
 * Places the seats of a table and carries out the table's commands on them. A command names a seat
 * by index; hand, score and result commands for the user's own seat go to the panel, the rest to
 * the seat's controller. Three things are shared by the methods: the map from seat to place, the
 * user's seat index (-1 when there is none) and a generation number that cancels delayed work.
 * Many commands end by releasing their name to the action queue, some after a delay that lets the
 * motion finish. Init must run first, then SetPlayersSlots, and only then can the seats be turned
 * to bring the user to the user's place.
 */
#include "table/SlotsManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stack>
#include <stdexcept>
#include <string>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/LabelMarkup.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/Localizations.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/DeckController.h"
#include "table/PanelController.h"
#include "table/SlotController.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TableState.h"
#include "table/TileController.h"
#include "ui/Popup.h"
#include "ui/Sounder.h"

namespace {

std::string Text(const char* key) {
    return engine::Services::Get<Localization>()->Get(key);
}

const Config& ClientConfig() {
    return engine::Services::Get<Client>()->Config();
}

// A skin id out of another player's info; only a number names a skin.
int SkinId(const Json& info, const char* key, int fallback) {
    // The info comes from outside, so a missing key, a value of another type and a number out of
    // range all end in the fallback.
    if (info.IsAbsent() || !info.IsObject() || !info.Has(key))
        return fallback;
    const Json value = info[key];
    if (!value.IsInt())
        return fallback;
    // Read as 64 bits so that the range can be checked before narrowing: 3000000000 gives the
    // fallback instead of wrapping to some other id.
    const std::int64_t id = value.AsInt64();
    return id < 0 || id > INT32_MAX ? fallback : static_cast<int>(id);
}

}  // namespace

// ---- helpers -----------------------------------------------------------------------------------

int SlotsManager::PlayersCount() const {
    // Capped by the controllers that exist, so loops up to this count stay inside the list: a
    // state with 4 players over 3 controllers gives 3. Without a context, or before Init and after
    // Clear, it is 0.
    auto context = Context();
    const int count = context ? context->State().PlayersCount : 0;
    return std::min(count, static_cast<int>(_slotControllers.size()));
}

// The factor that stretches or shortens delays and flights; without a context the normal speed
// applies.
float SlotsManager::Animation() const {
    auto context = Context();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

PanelController* SlotsManager::Panel() const {
    return _panel.Get();
}

// Returns null both for an index out of range, such as the -1 of an absent user, and for a seat
// whose object is missing or gone. Callers rely on this and test the result instead of the index.
SlotController* SlotsManager::Seat(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(_slotControllers.size()))
        return nullptr;
    return _slotControllers[static_cast<std::size_t>(slot)].Get();
}

// For commands that would leave the seat map or the user's index wrong if they went on with a bad
// seat. It is called before anything changes, so a throw leaves the seats as they were.
void SlotsManager::CheckSlot(int slot, const char* command) const {
    if (slot < 0 || slot >= PlayersCount())
        throw std::out_of_range(std::string("[SLOTS MANAGER] ") + command + " for seat " +
                                std::to_string(slot) + " of a table with " +
                                std::to_string(PlayersCount()) + " seats");
}

// An index out of range or a missing place object gives the zero vector, so a seat sent there
// lands at its parent's origin.
engine::Vector3 SlotsManager::PlaceOf(const std::vector<engine::Weak<engine::GameObject>>& places,
                                      int index) const {
    if (index < 0 || index >= static_cast<int>(places.size()))
        return {};
    auto* place = places[static_cast<std::size_t>(index)].Get();
    return place ? place->transform().localPosition : engine::Vector3{};
}

void SlotsManager::MoveSlot(int slot, int placeholder, float duration) {
    if (auto* seat = Seat(slot))
        seat->SetPosition(placeholder, PlaceOf(Placeholders, placeholder), duration);
}

void SlotsManager::PutSlot(int slot, int placeholder) {
    auto* seat = Seat(slot);
    if (!seat)
        return;
    const engine::Vector3 start = PlaceOf(InitPlaceholders, placeholder);
    seat->SetPosition(placeholder, start, 0);
    // The slide that follows at once starts from here, not from where the seat stood before.
    seat->gameObject()->transform().localPosition = start;
}

void SlotsManager::After(float delay, std::function<void()> action) {
    auto weak = WeakThis<SlotsManager>();
    // What was under way when the seats were cleared belongs to a table that is gone.
    engine::Services::Get<Exec>()->RunAfterDelay(
        delay, [weak, generation = _generation, action = std::move(action)] {
            auto self = weak.Lock();
            if (self && self->_generation == generation)
                action();
        });
}

void SlotsManager::Release(const std::string& name) {
    Signals::Send<IQueueAction>([&](IQueueAction& s) { s.Finish(name); });
}

int SlotsManager::RandomKey() {
    // The distribution includes both of its ends, hence the minus one: RANDOM_MAX itself is not
    // drawn.
    std::uniform_int_distribution<int> range(RANDOM_MIN, RANDOM_MAX - 1);
    return range(_random);
}

// ---- building and placing ----------------------------------------------------------------------

void SlotsManager::Init() {
    const int count = ClientConfig().PlayersMaxCount;
    // The list is sized for the largest table and starts with empty references. A seat without an
    // object or controller keeps its empty entry, so the indexes of the others do not shift.
    _slotControllers.assign(static_cast<std::size_t>(count), {});
    _slotPositions.clear();
    for (int i = 0; i < count; ++i) {
        auto* object =
            i < static_cast<int>(Slots.size()) ? Slots[static_cast<std::size_t>(i)].Get() : nullptr;
        auto* seat = object ? object->GetComponent<SlotController>() : nullptr;
        // Every seat starts on the place of its own index, even one without a controller, because
        // RotateUserSlot turns the whole map and needs an entry for each seat in play.
        _slotPositions[i] = i;
        if (!seat)
            continue;
        _slotControllers[static_cast<std::size_t>(i)] = engine::Weak<SlotController>(seat);
        seat->SetContext(_context);
        seat->SetTable(_table);
        seat->Init(i);
        PutSlot(i, i);
        // Seats stay hidden until SetPlayersSlots knows how many are in play.
        object->SetActive(false);
    }
    _isInited = true;
}

void SlotsManager::SetPlayersSlots() {
    const int count = PlayersCount();
    // Smaller tables skip a place: two players use places 0 and 2, three use 0, 1 and 3. This
    // counts on the map as Init left it. On a map already turned to {2, 0}, setting seat 1 to 2
    // would put both seats on place 2.
    if (count == 2)
        _slotPositions[1] = 2;
    else if (count == 3)
        _slotPositions[2] = 3;
    if (count == 2 || count == 3) {
        const int moved = count - 1;
        // The last seat was put at the start point of its old place by Init, so it is moved to the
        // start point of its new place before the slide below begins.
        PutSlot(moved, _slotPositions[moved]);
    }
    for (int i = 0; i < count; ++i) {
        MoveSlot(i, _slotPositions[i], SLOT_MOVE_DURATION);
        if (auto* seat = Seat(i))
            seat->gameObject()->SetActive(true);
    }
}

// Turns the seats as a ring, keeping their order, until the user's seat lies on the user's place,
// then slides them there. With places 0, 1, 2, 3, the user on seat 2 and the user's place 0, the
// first pass gives 1, 2, 3, 0 and the second 2, 3, 0, 1, where seat 2 has place 0.
void SlotsManager::RotateUserSlot() {
    const int count = PlayersCount();
    if (_userSlot < 0 || _userSlot >= count)
        throw std::out_of_range("[SLOTS MANAGER] the user's seat " + std::to_string(_userSlot) +
                                " is not a seat of the table");
    // The user's seat meets every used place within count passes; a place that no seat uses
    // (an unset user place among them) would otherwise turn the seats for ever.
    int passes = 0;
    while (_slotPositions[_userSlot] != UserPlaceholder) {
        // After count passes the ring is back where it began, so this throw leaves the map
        // unchanged.
        if (passes++ >= count)
            throw std::logic_error("[SLOTS MANAGER] no seat turns to the user's place " +
                                   std::to_string(UserPlaceholder));
        // Kept aside because the first step of the loop overwrites it, while the last seat still
        // needs it.
        const int first = _slotPositions[0];
        for (int k = 0; k < count; ++k)
            _slotPositions[k] = k < count - 1 ? _slotPositions[k + 1] : first;
    }
    for (int k = 0; k < count; ++k)
        MoveSlot(k, _slotPositions[k], SLOT_MOVE_DURATION);
}

// ---- players -----------------------------------------------------------------------------------

void SlotsManager::AddPlayer(int slot, Json data) {
    if (auto* seat = Seat(slot))
        seat->AddPlayer(std::move(data));
    Release("PO");
}

void SlotsManager::AddUser(int slot, Json data) {
    // Both checks come before the seat or the user's index is touched, so a bad seat or an unset
    // user place changes nothing.
    CheckSlot(slot, "PS");
    if (UserPlaceholder < 0 || UserPlaceholder >= static_cast<int>(Placeholders.size()))
        throw std::logic_error("[SLOTS MANAGER] the user's place is not set");
    if (auto* seat = Seat(slot))
        seat->AddUser(data);
    // The index must be set before the turn, which reads it. The second copy outlives RemovePlayer
    // and lets ShowUserSlot find the seat later.
    _userSlot = _userSlotCache = slot;
    RotateUserSlot();
    if (auto* panel = Panel())
        panel->AddUser(data);
    auto context = Context();
    // Outside play nothing waits for the slide, so the command is released at once. During play
    // the release comes after the delay below, together with the drop zones.
    if (!context || context->State().State() != GameState::STATE_PLAYING) {
        Release("PS");
        return;
    }
    std::weak_ptr<ITableContext> weakContext = _context;
    auto table = _table;
    After(SLOT_MOVE_DURATION * Animation(), [weakContext, table] {
        auto c = weakContext.lock();
        // Asked when the delay ends and not when the command came, since the turn may have passed
        // to another player meanwhile.
        if (c && c->State().IsUserStep())
            if (auto* t = table.Get())
                t->SwitchDropZones(true);
        Release("PS");
    });
}

void SlotsManager::RemovePlayer(int slot) {
    if (auto* seat = Seat(slot))
        seat->RemovePlayer();
    // Only the live index is dropped. The cached one stays until the next AddUser, swap or Clear.
    if (slot == _userSlot)
        _userSlot = -1;
}

void SlotsManager::ConnectPlayer(int slot) {
    if (auto* seat = Seat(slot))
        seat->SetDisconnect(false, true);
}

void SlotsManager::DisconnectPlayer(int slot) {
    if (auto* seat = Seat(slot))
        seat->SetDisconnect(true, true);
}

void SlotsManager::SetPlayerMode(int slot, int mode) {
    // A step belongs to one player, so the timers of all seats and of the panel are stopped before
    // the new mode is set. In the other order the player whose turn begins could have a timer
    // stopped that the mode had just started.
    if (static_cast<PlayerModeState>(mode) == PlayerModeState::STEP) {
        for (int i = 0; i < PlayersCount(); ++i)
            if (auto* seat = Seat(i))
                seat->TimerOff();
        if (auto* panel = Panel())
            panel->TimerOff();
    }
    if (auto* seat = Seat(slot))
        seat->SetMode(mode);
    // The user's mode is kept in two places, the seat and the panel, and both must be told.
    if (slot == _userSlot && slot >= 0)
        if (auto* panel = Panel())
            panel->SetMode(mode);
    Release("M");
}

void SlotsManager::SetModeAll(int mode) {
    for (int i = 0; i < PlayersCount(); ++i)
        if (auto* seat = Seat(i))
            seat->SetMode(mode);
    if (auto* panel = Panel())
        panel->SetMode(mode);
    Release("MA");
}

// Swaps the players of two seats. If one of them is the user, the user's index moves along and the
// seats are turned again, so that the user stays on the user's place. With the user on seat 1 and
// a swap of 1 and 3, seat 3 gets the user's data through AddUser, seat 1 gets the other player,
// and the index becomes 3.
void SlotsManager::ChangePlayersPlaces(int slot1, int slot2) {
    // A swap of a seat with itself is logged and released without touching the seats, so the queue
    // can go on.
    if (slot1 == slot2) {
        const std::string text =
            Utils::Format("[SLOTS MANAGER] Change players place error: slot1 = {0}, slot2 = {1}",
                          {std::to_string(slot1), std::to_string(slot2)});
        engine::Services::Get<Stats>()->LogException(text, std::runtime_error(text));
        Release("PCP");
        return;
    }
    CheckSlot(slot1, "PCP");
    CheckSlot(slot2, "PCP");
    auto* first = Seat(slot1);
    auto* second = Seat(slot2);
    // Both players' data are copied before either seat is emptied, because each seat is then
    // filled with the other's.
    const Json data1 = first ? first->GetPlayerData() : Json();
    const Json data2 = second ? second->GetPlayerData() : Json();
    if (first)
        first->RemovePlayer();
    if (second)
        second->RemovePlayer();
    if (slot1 == _userSlot) {
        _userSlot = slot2;
        if (first)
            first->AddPlayer(data2);
        if (second)
            second->AddUser(data1);
        RotateUserSlot();
    } else if (slot2 == _userSlot) {
        _userSlot = slot1;
        if (first)
            first->AddUser(data2);
        if (second)
            second->AddPlayer(data1);
        RotateUserSlot();
    } else {
        if (first)
            first->AddPlayer(data2);
        if (second)
            second->AddPlayer(data1);
    }
    // Both copies must agree after a swap, or ShowUserSlot would move the seat the user has left.
    _userSlotCache = _userSlot;
    Release("PCP");
}

// Asks the user to agree to a swap with the player of this seat. The command "S" stays open while
// the player info is fetched and the dialog is shown, so each way out of the callbacks has to
// release it.
void SlotsManager::RequestChangeSlot(int slot) {
    auto* seat = Seat(slot);
    if (!seat) {
        Release("S");
        return;
    }
    auto weak = WeakThis<SlotsManager>();
    engine::Services::Get<Caches>()->GetUserInfo(seat->GetPlayerID(), [weak, slot](Json info) {
        if (!weak.Lock()) {
            Release("S");
            return;
        }
        // Info without a text name still opens the dialog, with an empty name in the question.
        const std::string name =
            info.IsObject() && info.Has("n") && info["n"].IsString() ? info["n"].AsString() : "";
        engine::Services::Get<Popup>()->Dialog(
            Text(BaseLocalizations::Headers::CONFIRM),
            Utils::Format(Text(Localizations::Game::SWAP_REQUEST_MASK),
                          {engine::EscapeMarkup(name)}),
            Text(Localizations::Game::CANCEL_AGREE), [slot](int index) {
                // An answer index of zero or less sends nothing to the server; the command is
                // released for either answer.
                if (index > 0)
                    engine::Services::Get<Connector>()
                        ->Use(Connector::GAME)
                        ->SendCommand("S", Json::Array({Json(slot)}));
                Release("S");
            });
    });
}

// ---- tiles and timers --------------------------------------------------------------------------

void SlotsManager::AddTileToHand(int slot, int userValue) {
    // "ta" comes with no value and "tt" with the drawn one; each releases its own command.
    const std::string command = userValue < 0 ? "ta" : "tt";
    if (userValue < 0)
        userValue = RandomKey();
    if (slot >= 0 && slot == _userSlot) {
        TileController* picked = nullptr;
        auto* table = _table.Get();
        if (auto* deck = table ? table->GetDeckController() : nullptr) {
            auto* object = deck->TileToGet.Get();
            picked = object ? object->GetComponent<TileController>() : nullptr;
            // The picked tile goes to the hand once; a later draw without a pick takes a fresh
            // tile of the pool.
            deck->TileToGet = {};
        }
        if (auto* panel = Panel())
            panel->AddToHand(userValue, picked);
    } else if (auto* seat = Seat(slot)) {
        // GetHand returns a copy, so emptying it here leaves the seat's hand as it is.
        std::stack<int> hand = seat->GetHand();
        std::vector<int> held;
        for (; !hand.empty(); hand.pop())
            held.push_back(hand.top());
        // Keys tell the tiles of an opponent's hand apart, so a key already held is drawn again:
        // with 7 and 12 in the hand, another 7 is replaced until a different key comes up or the
        // tries run out.
        auto taken = [&held](int key) {
            return std::find(held.begin(), held.end(), key) != held.end();
        };
        // At most fifty keys exist; a hand holding them all keeps the last one drawn.
        for (int tries = 0; taken(userValue) && tries < 1000; ++tries)
            userValue = RandomKey();
        seat->AddToHand(userValue);
    }
    After(GameConsts::TILE_MOVE_TIME * Animation(), [command] { Release(command); });
}

// The result is null when the panel or the seat is missing, so the caller must test it.
TileController* SlotsManager::PlayTile(int slot, engine::Vector3 position, engine::Vector3 rotation,
                                       int value) {
    if (slot >= 0 && slot == _userSlot) {
        auto* panel = Panel();
        return panel ? panel->Play(position, rotation, value) : nullptr;
    }
    auto* seat = Seat(slot);
    return seat ? seat->Play(position, rotation, value) : nullptr;
}

void SlotsManager::SetTimer(int timer, float elapsed) {
    for (int i = 0; i < PlayersCount(); ++i)
        if (auto* seat = Seat(i))
            seat->SetTimer(timer, elapsed);
    if (auto* panel = Panel())
        panel->SetTimer(timer, elapsed);
    Release("T");
}

void SlotsManager::SkipStep(int slot) {
    if (slot >= 0 && slot == _userSlot) {
        if (auto* panel = Panel())
            panel->ShowSkip();
    } else if (auto* seat = Seat(slot)) {
        seat->ShowSkip();
    }
    Release("p");
}

// ---- results -----------------------------------------------------------------------------------

void SlotsManager::ShowResults(const Json& data) {
    const float animation = Animation();
    const Json entries = data;
    auto weak = WeakThis<SlotsManager>();
    After(GameConsts::TILE_MOVE_TIME * animation, [weak, entries] {
        auto self = weak.Lock();
        if (!self || !entries.IsArray())
            return;
        // One entry per seat is expected; a shorter array shows what it has.
        const std::size_t count =
            std::min(entries.Size(), static_cast<std::size_t>(self->PlayersCount()));
        for (std::size_t i = 0; i < count; ++i) {
            const Json entry = entries[i];
            const int slot = entry["p"].AsInt();
            const int value = entry["v"].AsInt();
            if (slot >= 0 && slot == self->_userSlot) {
                if (auto* panel = self->Panel())
                    panel->ShowResult(value);
            } else if (auto* seat = self->Seat(slot)) {
                // An opponent's tiles get their real values before they are shown, as the hand may
                // so far hold random keys from AddTileToHand. The user's own entry needs only the
                // result.
                seat->SetHand(entry["h"]);
                seat->ShowHand();
                seat->ShowResult(value);
            }
        }
    });
    // Released on its own timer, so a malformed entry never holds the queue.
    After((GameConsts::TILE_MOVE_TIME + GameConsts::SCORE_MOVE_TIME) * animation,
          [] { Release("r"); });
}

void SlotsManager::ShowFish(int slot) {
    if (slot >= 0 && slot == _userSlot) {
        if (auto* panel = Panel())
            panel->ShowFish();
    } else if (auto* seat = Seat(slot)) {
        seat->ShowFish();
    }
}

void SlotsManager::SetScore(int slot, int value) {
    if (slot >= 0 && slot == _userSlot) {
        if (auto* panel = Panel())
            panel->SetScore(value, true);
    } else if (auto* seat = Seat(slot)) {
        seat->SetScore(value, true);
    }
}

// Flies the other players' points to the winner and then sets the winner's score. With four seats,
// the user on 0 and the winner on 2, seats 1 and 3 and the panel fly to seat 2. If the user wins,
// the target is the panel's score and the panel itself does not fly.
void SlotsManager::SetWinnerRound(int slot, int value, std::function<void()> callback) {
    const bool userSeated = _userSlot >= 0;
    const bool userWins = userSeated && slot == _userSlot;
    engine::Vector3 target;
    if (userWins) {
        if (auto* panel = Panel())
            target = panel->ScorePositon();
    } else if (auto* seat = Seat(slot)) {
        target = seat->ScorePositon();
    }
    // Read once and carried into the delayed steps, so the delay and the flight use the same speed
    // even if the setting changes between them.
    const float animation = Animation();
    auto weak = WeakThis<SlotsManager>();
    After(GameConsts::SCORE_MOVE_DELAY * animation,
          [weak, slot, value, target, animation, userSeated, userWins, callback] {
              auto self = weak.Lock();
              if (!self)
                  return;
              const float flight = GameConsts::SCORE_MOVE_TIME * animation;
              for (int i = 0; i < self->PlayersCount(); ++i) {
                  // The winner keeps its points in place, and the user's fly from the panel below,
                  // not from the seat.
                  if (i == slot || (userSeated && i == self->_userSlot))
                      continue;
                  if (auto* seat = self->Seat(i))
                      seat->MoveScore(target, flight);
              }
              if (userSeated && !userWins)
                  if (auto* panel = self->Panel())
                      panel->MoveScore(target, flight);
              // Started inside the first delay, so the score, the sound and the callback come
              // after the flight. If the manager is gone or the seats were cleared by then, none
              // of them happens, the callback included.
              self->After(flight, [weak, slot, value, callback] {
                  auto me = weak.Lock();
                  if (!me)
                      return;
                  me->SetScore(slot, value);
                  if (auto* sounder = engine::Services::Get<Sounder>())
                      sounder->Play("round");
                  if (callback)
                      callback();
              });
          });
}

// Works like SetWinnerRound but for one player: the points move to a spot SCORE_OFFSET below that
// player's own score, and the score is set when the flight time is over. No other seat moves.
void SlotsManager::SetRoundScore(int slot, int value) {
    const bool isUser = slot >= 0 && slot == _userSlot;
    engine::Vector3 target;
    if (isUser) {
        if (auto* panel = Panel())
            target = panel->ScorePositon();
    } else if (auto* seat = Seat(slot)) {
        target = seat->ScorePositon();
    }
    target.y -= GameConsts::SCORE_OFFSET;
    const float animation = Animation();
    auto weak = WeakThis<SlotsManager>();
    After(GameConsts::SCORE_MOVE_DELAY * animation, [weak, slot, value, target, animation, isUser] {
        auto self = weak.Lock();
        if (!self)
            return;
        const float flight = GameConsts::SCORE_MOVE_TIME * animation;
        if (isUser) {
            if (auto* panel = self->Panel())
                panel->MoveScore(target, flight);
        } else if (auto* seat = self->Seat(slot)) {
            seat->MoveScore(target, flight);
        }
        self->After(flight, [weak, slot, value] {
            if (auto me = weak.Lock())
                me->SetScore(slot, value);
        });
    });
}

// Shows the end of the game for one player, with the seat in "p" and the points in "c". Zero
// counts as a loss. In a goat game, a loser whose score has reached the game's limit gets the goat
// badge as well.
void SlotsManager::ShowPlayed(const Json& data) {
    auto context = Context();
    const int slot = data["p"].AsInt();
    const int points = data["c"].AsInt();
    const bool isUser = slot >= 0 && slot == _userSlot;
    const bool isGoat = context && context->State().TypeOfGame == static_cast<int>(GameType::GOAT);
    const int gameScore = context ? context->State().GameScore : 0;
    auto* panel = Panel();
    auto* seat = Seat(slot);
    if (points <= 0) {
        if (isUser && panel) {
            panel->ShowLoser(points, !isGoat);
            if (isGoat && panel->Score() >= gameScore)
                panel->ShowGoat();
        } else if (!isUser && seat) {
            seat->ShowLoser(points);
            if (isGoat && seat->Score() >= gameScore)
                seat->ShowGoat();
        }
    } else {
        // The winner's badge adds the table's bet to the points: 90 points with a bet of 10 show
        // 100. Without a context the bet counts as 0.
        const int value = points + (context ? context->State().Bet : 0);
        if (isUser && panel)
            panel->ShowWinner(value);
        else if (!isUser && seat)
            seat->ShowWinner(value);
    }
    // A win holds the queue longer than a loss, 2.5 against 1 before the speed factor.
    After((points <= 0 ? 1.0f : 2.5f) * Animation(), [] { Release("Pd"); });
}

void SlotsManager::ShowSmile(int slot, std::shared_ptr<engine::Sprite> icon) {
    if (auto* seat = Seat(slot))
        seat->ShowSmile(icon);
    if (slot >= 0 && slot == _userSlot)
        if (auto* panel = Panel())
            panel->ShowSmile(icon);
}

// Flies a gift from the sender's seat to the receiver's. The first two values are player ids, not
// seat indexes, so they are looked up among the seated players: for ids 11 and 42 at a table
// seating 42, 7 and 11, the gift goes from seat 2 to seat 0.
void SlotsManager::SendGift(const Json& result) {
    if (!result.IsArray() || result.Size() < 3 || !result[0].IsInt() || !result[1].IsInt())
        return;
    const std::int64_t sender = result[0].AsInt64();
    const std::int64_t receiver = result[1].AsInt64();
    int from = -1;
    int to = -1;
    for (int i = 0; i < PlayersCount(); ++i) {
        auto* seat = Seat(i);
        const Json data = seat ? seat->GetPlayerData() : Json();
        // A free seat has no player data and is passed over here.
        if (data.IsAbsent() || !data.IsObject() || !data.Has("id") || !data["id"].IsInt())
            continue;
        const std::int64_t id = data["id"].AsInt64();
        if (id == sender && from < 0)
            from = i;
        if (id == receiver && to < 0)
            to = i;
    }
    // Nothing flies if either player is not seated or the gift is sent to oneself.
    if (from < 0 || to < 0 || from == to)
        return;
    engine::Vector3 target;
    if (to == _userSlot) {
        if (auto* panel = Panel())
            target = panel->GiftPositon();
    } else if (auto* seat = Seat(to)) {
        target = seat->GiftPositon();
    }
    const float flight = GameConsts::GIFT_MOVE_TIME * Animation();
    if (from == _userSlot) {
        if (auto* panel = Panel())
            panel->MoveGift(result, target, flight);
    } else if (auto* seat = Seat(from)) {
        seat->MoveGift(result, target, flight);
    }
}

// ---- lookups -----------------------------------------------------------------------------------

SlotController* SlotsManager::GetSlot(int slot) const {
    return Seat(slot);
}

int SlotsManager::GetSlotPosition(int slot) const {
    auto found = _slotPositions.find(slot);
    return found == _slotPositions.end() ? -1 : found->second;
}

// Picks the table or bone skin of the player with the highest level. On a tie the lower seat wins:
// levels 2, 5, 5 choose seat 1. If no level is above 0, seat 0 is used, and if that player's info
// names no valid skin, the configured default applies.
int SlotsManager::MaxLevelSkin(bool table) const {
    int best = 0;
    int bestLevel = 0;
    for (int i = 0; i < PlayersCount(); ++i) {
        auto* seat = Seat(i);
        if (!seat)
            continue;
        const int level = table ? seat->GetTableLevel() : seat->GetBoneLevel();
        if (level > bestLevel) {
            bestLevel = level;
            best = i;
        }
    }
    const auto& config = ClientConfig();
    const int fallback = table ? config.DefaultTable : config.DefaultBone;
    auto* seat = Seat(best);
    return seat ? SkinId(seat->GetPlayerInfo(), table ? "t" : "b", fallback) : fallback;
}

int SlotsManager::GetMaxLevelTable() const {
    return MaxLevelSkin(true);
}

int SlotsManager::GetMaxLevelBone() const {
    return MaxLevelSkin(false);
}

// True when exactly one entry has points above zero: 40, -10, -30 pass, while 20, 20, -40 do not.
// Data that is not an array, or entries without a number in "c", count as no winner.
bool SlotsManager::CheckOneWinner(const Json& data) {
    int winners = 0;
    for (std::size_t i = 0; data.IsArray() && i < data.Size(); ++i)
        if (data[i].IsObject() && data[i].Has("c") && data[i]["c"].IsNumber() &&
            data[i]["c"].AsDouble() > 0)
            ++winners;
    return winners == 1;
}

// ---- the user's parked seat --------------------------------------------------------------------

void SlotsManager::HideUserSlot() {
    if (auto* seat = Seat(_userSlot))
        seat->SetPosition(GetSlotPosition(_userSlot), PlaceOf(InitPlaceholders, 0),
                          SLOT_MOVE_DURATION);
    _userSlotStatus = false;
}

void SlotsManager::ShowUserSlot() {
    // Uses the cached index because the live one is already -1 if the player was removed while the
    // seat was parked.
    if (_userSlotCache < 0)
        return;
    _userSlotStatus = true;
    MoveSlot(_userSlotCache, GetSlotPosition(_userSlotCache), SLOT_MOVE_DURATION * Animation());
}

// ---- clearing ----------------------------------------------------------------------------------

void SlotsManager::DropHands(engine::Vector3 position) {
    if (!_isInited)
        return;
    for (int i = 0; i < PlayersCount(); ++i)
        if (auto* seat = Seat(i))
            seat->DropHand(position);
    if (auto* panel = Panel())
        panel->DropHand(position);
}

void SlotsManager::ClearMoveScore() {
    // Goes through the whole list and not just the seats in play. After Clear the list is empty,
    // so no check for Init is needed.
    for (auto& weak : _slotControllers)
        if (auto* seat = weak.Get())
            seat->ClearMoveScore();
    if (auto* panel = Panel())
        panel->ClearMoveScore();
}

void SlotsManager::Reset() {
    if (!_isInited)
        return;
    for (int i = 0; i < PlayersCount(); ++i)
        if (auto* seat = Seat(i))
            seat->Reset();
    if (auto* panel = Panel())
        panel->Reset();
}

void SlotsManager::Clear() {
    if (_isInited) {
        if (auto* panel = Panel())
            panel->Hide();
        // The seats must be emptied while the list still exists: once it is cleared, PlayersCount
        // is 0 and this loop would reach none of them.
        for (int i = 0; i < PlayersCount(); ++i)
            if (auto* seat = Seat(i))
                seat->RemovePlayer();
    }
    _userSlot = _userSlotCache = -1;
    _slotPositions.clear();
    _slotControllers.clear();
    _isInited = false;
    // Raised even if Init never ran. From here on, actions still waiting in After find another
    // number and are dropped; the seats need a new Init before use.
    ++_generation;
}
