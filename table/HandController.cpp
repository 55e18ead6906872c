/*
 * Runs the row of tiles at another player's seat: tiles fly in, spread around the seat, turn over,
 * and leave for the table or the deck pile. Two maps under the same keys hold weak handles to the
 * tile objects and their controllers, and both must change together. Init has to come before the
 * other calls, since it supplies the containers, the counter's binding and the screen ratio.
 * Changes to the row end in Refresh, which schedules RefreshProcess to lay the tiles out again.
 * Motions finish later through callbacks, which look up the hand and tile again through weak
 * handles.
 */
#include "table/HandController.h"

#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TileMotions.h"
#include "ui/DataBindContext.h"
#include "ui/Sounder.h"

namespace {

using engine::Vector3;

}  // namespace

// This factor multiplies the durations and delays here, so one setting speeds up or slows down the
// whole hand. Normal speed applies once the context is gone.
float HandController::Animation() const {
    auto context = _context.lock();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

// The binding is null before Init, or when the object has none; the text is then dropped.
void HandController::SetCounter(const std::string& text) {
    if (_bind)
        (*_bind)["counter"] = text;
}

void HandController::Init(engine::GameObject& tableContainer, engine::GameObject& deckContainer) {
    _tableContainer = tableContainer.WeakThis();
    _deckContainer = deckContainer.WeakThis();
    _bind = GetComponent<DataBindContext>();
    float width = 0;
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        if (auto* rect = canvas->gameObject()->TransformAs<engine::RectTransform>())
            width = rect->rect().width;
    // Screen pixels per canvas unit: a 1080 pixel screen over a canvas 540 wide gives 2. Without a
    // usable canvas width the ratio stays 1, which also avoids dividing by zero.
    const float screen = static_cast<float>(engine::Engine::Current().device().screenWidth);
    _ratio = width > 0 ? screen / width : 1.0f;
}

// Refuses a tile without a controller before either map is touched, so a failed call leaves the
// hand as it was.
void HandController::Add(engine::GameObject& tile, int value) {
    auto* controller = tile.GetComponent<TileController>();
    if (!controller)
        throw std::logic_error("a hand tile needs its tile controller");
    _tiles.Set(value, tile.WeakThis());
    controller->SetValue(value);  // a placeholder, never shown
    _tilesControllers.Set(value, engine::Weak<TileController>(controller));
    const float a = Animation();
    controller->Scale(GameConsts::TILE_HAND_SCALE_SIZE, GameConsts::TILE_SCALE_TIME * a);
    controller->Rotate({0, 0, 0}, GameConsts::TILE_ROTATE_TIME * a);
    auto weak = WeakThis<HandController>();
    // The tile first flies to the middle of the hand; only on landing does Refresh spread the row.
    // The weak handle covers a hand destroyed during the flight.
    controller->Move(gameObject()->transform().position(), GameConsts::TILE_MOVE_TIME * a,
                     a * TileUtils::GetDelay(_random), [weak] {
                         if (auto self = weak.Lock())
                             self->Refresh();
                     });
    controller->HideDots();
    controller->IsTaken = true;
}

// Only forgets the tile; the object lives on, which Play relies on while the tile is still moving.
void HandController::Remove(int value) {
    _tiles.Remove(value);
    _tilesControllers.Remove(value);
}

// Tiles that are gone stay in the list as null, so positions match Keys() and callers must check
// each pointer.
std::vector<TileController*> HandController::Controllers() const {
    std::vector<TileController*> controllers;
    for (auto& [key, weak] : _tilesControllers.Entries())
        controllers.push_back(weak.Get());
    return controllers;
}

std::vector<int> HandController::Keys() const {
    std::vector<int> keys;
    for (auto& [key, weak] : _tilesControllers.Entries())
        keys.push_back(key);
    return keys;
}

// Pairs values with tiles by position, not by key: with three tiles and values {5, 9}, the first
// two get 5 and 9 and the third keeps its value. The map keys don't change, so Play and Remove
// still go by the old ones.
void HandController::Set(const std::vector<int>& values) {
    auto tiles = Controllers();
    for (std::size_t i = 0; i < tiles.size() && i < values.size(); ++i)
        if (tiles[i])
            tiles[i]->SetValue(values[i]);
}

// Turns over whatever values the tiles hold, so Set must replace the placeholders first.
void HandController::ShowAll() {
    const float a = Animation();
    for (TileController* tile : Controllers())
        if (tile)
            tile->Flip(true, GameConsts::TILE_FLIP_TIME * a);
}

TileController* HandController::Play(Vector3 position, Vector3 rotation, int value) {
    auto entries = _tilesControllers.Entries();
    if (entries.empty())
        throw std::logic_error("the hand has no tile to play");
    // Keys are usually placeholders, so the played value is often not among them: with keys 0, 1,
    // 2 and value 14, the tile under 0 is played and becomes 14.
    int key = entries.front().first;
    if (_tilesControllers.Contains(value))
        key = value;
    TileController* tile = _tilesControllers.Get(key).Get();
    if (!tile)
        throw std::logic_error("a hand tile is gone");
    const float a = Animation();
    // Drawn once and shared by the sound and the move, so that the two stay in time.
    const float delay = a * TileUtils::GetDelay(_random);
    auto* table = _table.Get();
    const float coef = table ? table->ScaleCoef() : 1.0f;
    engine::Weak<TileController> weakTile(tile);
    auto weak = WeakThis<HandController>();
    // Puts the real value over the placeholder. It is handed to Flip, not run here, so the value
    // changes as part of the turn.
    auto half = [weakTile, value] {
        if (auto* t = weakTile.Get())
            t->SetValue(value);
    };
    auto turned = [weak, weakTile, position, rotation, delay, a, coef] {
        auto self = weak.Lock();
        auto* t = weakTile.Get();
        if (!self || !t)
            return;
        // Times the sound to the middle of the flight: a delay of 0.2 and a scaled move time of
        // 0.4 give 0.4. It captures nothing, so it plays even if the hand has gone.
        engine::Services::Get<Exec>()->RunAfterDelay(
            delay + 0.5f * GameConsts::TILE_MOVE_TIME * a, [] {
                if (auto* sounder = engine::Services::Get<Sounder>())
                    sounder->PlayRandom("table");
            });
        t->Scale(GameConsts::TILE_TABLE_SCALE_SIZE * coef, GameConsts::TILE_SCALE_TIME * a);
        t->Rotate(rotation, GameConsts::TILE_ROTATE_TIME * a);
        t->Move(position, GameConsts::TILE_MOVE_TIME * a, delay, [weak, weakTile] {
            auto hand = weak.Lock();
            auto* landed = weakTile.Get();
            if (!hand || !landed)
                return;
            // The tile joins the table's container and counts as played only after landing, not
            // when Play returns.
            if (auto* container = hand->_tableContainer.Get())
                landed->gameObject()->SetParent(container, true);
            landed->IsPlayed = true;
        });
    };
    tile->Flip(true, GameConsts::TILE_FLIP_TIME * a, 0, turned, half);
    // The tile leaves the maps at once, while it is still turning, so Count and the new layout no
    // longer include it. The local key is needed here, as it may differ from value.
    Remove(key);
    Refresh();
    return tile;
}

// The tiles stay in the maps while they turn and fly to the deck pile; Count falls to zero only
// when the delayed clear below runs.
void HandController::Drop(Vector3 deck) {
    SetCounter("");
    const float a = Animation();
    auto weak = WeakThis<HandController>();
    for (TileController* tile : Controllers()) {
        if (!tile)
            continue;
        // Unlike the chain's tiles, these wait a random moment that the table's factor leaves
        // as it is.
        TurnFaceDown(*tile, GameConsts::TILE_FLIP_TIME * a, [weak, deck, a](TileController& t) {
            auto self = weak.Lock();
            if (!self)
                return;
            PileMotion motion{a, 0, TileUtils::GetDelay(self->_random)};
            SendToPile(t, deck, motion, self->_random, self->_deckContainer);
        });
    }
    // Clears whatever the maps hold by then, so new tiles should be added only after twice the
    // scaled move time has passed.
    engine::Services::Get<Exec>()->RunAfterDelay(2 * GameConsts::TILE_MOVE_TIME * a, [weak] {
        if (auto self = weak.Lock()) {
            self->_tiles.Clear();
            self->_tilesControllers.Clear();
        }
    });
}

// Only schedules the layout; the id kept in _routineId lets OnDestroy stop it.
void HandController::Refresh() {
    ScheduleHandRefresh(*this, &HandController::_routineId, &HandController::RefreshProcess,
                        Animation());
}

void HandController::RefreshProcess() {
    auto tiles = Controllers();
    const int n = static_cast<int>(tiles.size());
    const Vector3 p = gameObject()->transform().position();
    float step;
    float startX;
    // A short row needs no counter. Its spacing follows the screen ratio, and a single tile sits
    // exactly on the hand's position, without the start offset.
    if (n <= GameConsts::HAND_TILES_ROW_MAX) {
        SetCounter("");
        step = GameConsts::HAND_TILE_BETWEEN_OFFSET.x * _ratio;
        startX = n != 1 ? p.x - GameConsts::HAND_TILE_START_OFFSET.x : p.x;
    } else {
        SetCounter(std::to_string(n));
        step = GameConsts::HAND_TILE_BETWEEN_OFFSET_COUNTER.x;
        // Past twice the row limit the tiles move closer together: a step of 30 becomes 20.
        if (n > 2 * GameConsts::HAND_TILES_ROW_MAX)
            step /= 1.5f;
        startX = p.x - 5 * GameConsts::HAND_TILE_START_OFFSET.x;
    }
    const float a = Animation();
    for (int i = 0; i < n; ++i) {
        TileController* tile = tiles[static_cast<std::size_t>(i)];
        if (!tile)
            continue;
        // Centres the row on startX. With step 10, three tiles stand at -10, 0 and 10; four start
        // at -20, -10, 0 and 10, and the half step below moves them to -15, -5, 5 and 15. A
        // missing tile still uses up its index, leaving a gap.
        Vector3 at{startX + step * static_cast<float>(i - n / 2), p.y, p.z};
        if (n % 2 == 0)
            at.x += step / 2;
        tile->Move(at, GameConsts::TILE_MOVE_TIME * a);
        if (auto* container = _tableContainer.Get())
            tile->gameObject()->SetParent(container, true);
    }
}

void HandController::SetParent(TileController& tile, engine::GameObject& parent) {
    tile.gameObject()->SetParent(&parent, true);
}

// A pending layout would run on a destroyed hand, so it is stopped. Find is checked because the
// scheduler may already be gone at shutdown.
void HandController::OnDestroy() {
    if (_routineId >= 0)
        if (auto* exec = engine::Services::Find<Exec>())
            exec->Stop(_routineId);
}
