/*
 * Keeps a hand in two ordered maps keyed by the same tile value: _tiles gains its entry as soon as
 * a tile is taken in, _tilesControllers only once the tile has turned over. Removals and changes
 * of key therefore go through both maps together. Add and Play end in Refresh, which schedules
 * RefreshProcess to move the turned tiles to their places in centred rows. Tiles are held weakly,
 * so a handle is tested before use, and callbacks that touch the hand lock it first.
 */
#include "table/UserHandController.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TileMotions.h"
#include "ui/Sounder.h"

namespace {

using engine::Vector3;

Vector3 Plus(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

}  // namespace

// Durations here are multiplied by this factor; once the context is gone the normal one applies,
// so tiles still move.
float UserHandController::Animation() const {
    auto context = _context.lock();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

void UserHandController::Init(engine::GameObject& tableContainer,
                              engine::GameObject& deckContainer) {
    _tableContainer = tableContainer.WeakThis();
    _deckContainer = deckContainer.WeakThis();
    _realWidth = 0;
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        if (auto* rect = canvas->gameObject()->TransformAs<engine::RectTransform>())
            _realWidth = rect->rect().width;
    const float screen = static_cast<float>(engine::Engine::Current().device().screenWidth);
    // Screen pixels per canvas unit: a 1080 pixel screen over a canvas 720 wide gives 1.5. Layout
    // offsets are multiplied by it before they are added to the hand's world position. Without a
    // canvas the width stays 0 and the ratio is 1.
    _ratio = _realWidth > 0 ? screen / _realWidth : 1.0f;
}

Vector3 UserHandController::Position() const {
    return gameObject()->transform().position();
}

void UserHandController::Add(engine::GameObject& tile, int value) {
    // A value already held is ignored, and the tile object passed with it is left untouched.
    if (_tiles.Contains(value))
        return;
    _tiles.Set(value, tile.WeakThis());
    Vector3 target = Position();
    // The count already includes the new tile. Beyond one row's capacity it heads one row offset
    // away; before the first measurement _maxRowCount is -1 and it heads for the first row. Either
    // target is provisional, as the Refresh after landing sets the real place.
    if (static_cast<int>(_tiles.Count()) > _maxRowCount && _maxRowCount >= 1)
        target = Plus(target, {0, GameConsts::USER_HAND_TILE_OFFSET_VERTICAL.y * _ratio, 0});

    auto* controller = tile.GetComponent<TileController>();
    if (!controller)
        throw std::logic_error("a hand tile needs its tile controller");
    controller->IsTaken = true;
    controller->IsUser = true;
    const float a = Animation();
    controller->Scale(GameConsts::TILE_USER_HAND_SCALE_SIZE, a * GameConsts::TILE_SCALE_TIME);
    engine::Weak<TileController> weakTile(controller);
    auto weak = WeakThis<UserHandController>();
    // Until this callback runs the tile counts in _tiles but has no controller entry, so the
    // layout doesn't move it and Play can't find it.
    auto half = [weak, weakTile, value] {
        auto self = weak.Lock();
        auto* t = weakTile.Get();
        if (!self || !t)
            return;
        t->SetValue(value);
        // A tile played or dropped before it turned over stays out of the hand.
        if (self->_tiles.Contains(value))
            self->_tilesControllers.Set(value, weakTile);
    };
    auto turned = [weak, weakTile, target, a] {
        auto self = weak.Lock();
        auto* t = weakTile.Get();
        if (!self || !t)
            return;
        t->Rotate(GameConsts::FLIP_ANGLE, GameConsts::TILE_ROTATE_TIME * a);
        if (auto* table = self->_tableContainer.Get())
            t->gameObject()->SetParent(table, true);
        t->Move(target, a * GameConsts::TILE_MOVE_TIME, GameConsts::DELAY_BEFORE_REFRESH_HAND,
                [weak] {
                    if (auto hand = weak.Lock())
                        hand->Refresh();
                });
    };
    controller->Flip(true, a * GameConsts::TILE_FLIP_TIME, 0, turned, half);
}

// Sized by _tiles but filled from the front with the turned tiles, so the empty places gather at
// the end: three tiles with one turned give one pointer and two nulls. A tile object that is gone
// also leaves a null, so callers test each place.
std::vector<TileController*> UserHandController::Controllers() const {
    std::vector<TileController*> controllers(_tiles.Count(), nullptr);
    std::size_t i = 0;
    for (const auto& [value, weak] : _tilesControllers) {
        if (i >= controllers.size())
            break;
        controllers[i++] = weak.Get();
    }
    return controllers;
}

void UserHandController::Remove(int value) {
    _tiles.Remove(value);
    _tilesControllers.Remove(value);
}

// The value passed is the key the tile is held under; the new key is read from the tile, so the
// tile must have been turned before this call.
void UserHandController::Reverse(int value) {
    auto* tile = _tilesControllers.Get(value).Get();
    if (!tile)
        return;
    const int now = tile->Value();
    OrderedDictionaryExtensions::ChangeKey(_tiles, value, now);
    OrderedDictionaryExtensions::ChangeKey(_tilesControllers, value, now);
}

// Takes the value in its original orientation, finds the tile under the reversed key and rekeys
// both maps to what the tile shows now.
void UserHandController::ReverseBack(int value) {
    const int held = TileUtils::Reverse(value);
    auto* tile = _tilesControllers.Get(held).Get();
    if (!tile)
        return;
    const int now = tile->Value();
    OrderedDictionaryExtensions::ChangeKey(_tiles, held, now);
    OrderedDictionaryExtensions::ChangeKey(_tilesControllers, held, now);
}

void UserHandController::Clear() {
    _tiles.Clear();
    _tilesControllers.Clear();
    // Forces the row capacity to be worked out again for the next hand; the measured tile width is
    // kept.
    _maxRowCount = -1;
}

void UserHandController::Refresh() {
    ScheduleHandRefresh(*this, &UserHandController::_routineId, &UserHandController::RefreshProcess,
                        Animation());
}

void UserHandController::RefreshProcess() {
    // Counts the tiles still turning over too, so the rows are centred for the full hand and room
    // is left for those to come.
    const int n = static_cast<int>(_tiles.Count());
    const Vector3 p = Position();
    const float r = _ratio;
    auto context = _context.lock();
    if (_tilesControllers.Count() > 0) {
        const int c = CalcMaxTilesInRow();
        if (n <= c && context)
            context->ShowRows(1);
        const float a = Animation();
        int d = 0, f = 0;
        for (const auto& [value, weak] : _tilesControllers) {
            // The column d has reached the capacity c, so a new row starts at column 0. Here f
            // still holds the finished row's index, hence f + 2 rows: the first wrap reports 2.
            if (d != 0 && c > 0 && d % c == 0) {
                if (context)
                    context->ShowRows(f + 2);
                ++f;
                d -= c;
            }
            // Tiles in this row. With c = 7 and n = 10 the first row has 7 at offsets -3 to 3 and
            // the second has 3 at -1 to 1. An even row is shifted by half a step below: 4 tiles
            // stand at -1.5, -0.5, 0.5 and 1.5.
            const int m = std::min(c, n - f * c);
            const int h = m / 2;
            TileController* tile = weak.Get();
            if (tile) {
                Vector3 at = Plus(
                    p,
                    {static_cast<float>(d - h) * GameConsts::USER_HAND_TILE_BETWEEN_OFFSET.x * r,
                     static_cast<float>(f) * GameConsts::USER_HAND_TILE_OFFSET_VERTICAL.y * r, 0});
                if (m % 2 == 0)
                    at.x += GameConsts::USER_HAND_TILE_BETWEEN_OFFSET.x / 2 * r;
                tile->Scale(GameConsts::TILE_USER_HAND_SCALE_SIZE, a * GameConsts::TILE_SCALE_TIME);
                tile->Move(at, a * GameConsts::TILE_MOVE_TIME);
                if (auto* table = _tableContainer.Get())
                    tile->gameObject()->SetParent(table, true);
            }
            // The column advances even for a tile that is gone, so its place stays open.
            ++d;
        }
    }
    // Stands outside the layout block so that an empty hand releases the queue as well. The flag
    // is cleared before the signal goes out, so one request releases the hold once.
    if (_isWait) {
        _isWait = false;
        Signals::Send<IQueueAction>([](IQueueAction& s) { s.Finish(WAIT_FOR_HAND); });
    }
}

int UserHandController::CalcMaxTilesInRow() {
    if (_maxRowCount >= 0)
        return _maxRowCount;
    if (_tileWidth < 0) {
        TileController* first = nullptr;
        for (const auto& [value, weak] : _tilesControllers)
            if ((first = weak.Get()))
                break;
        engine::RectTransform* rect = first ? first->Rect() : nullptr;
        // This fallback isn't stored, so the next call tries to measure again.
        if (!rect)
            return 1;  // nothing to measure yet
        _tileWidth = rect->rect().width;
    }
    // With a width of 1000, a tile width of 100 and an offset of 100 this is 1000 / (50 + 50) + 1
    // = 11. A result of 8.5 becomes 8 and 9.5 becomes 10; the lower bound of 1 keeps the row
    // division valid. The capacity then holds until Clear.
    const float row =
        _realWidth / (_tileWidth * 0.5f + GameConsts::USER_HAND_TILE_BETWEEN_OFFSET.x * 0.5f) + 1;
    // Halves go to the even neighbour.
    _maxRowCount = std::max(1, static_cast<int>(std::nearbyint(row)));
    return _maxRowCount;
}

// The value comes in the orientation it is to have on the table. A tile held the other way round
// is rekeyed and turned to match, so the later steps use one key. A tile that hasn't turned over
// yet has no controller entry, and playing it throws.
TileController* UserHandController::Play(Vector3 position, Vector3 rotation, int value) {
    const int reversed = TileUtils::Reverse(value);
    TileController* tile = nullptr;
    if (_tilesControllers.Contains(value)) {
        tile = _tilesControllers.Get(value).Get();
    } else if (_tilesControllers.Contains(reversed)) {
        OrderedDictionaryExtensions::ChangeKey(_tiles, reversed, value);
        OrderedDictionaryExtensions::ChangeKey(_tilesControllers, reversed, value);
        tile = _tilesControllers.Get(value).Get();
        if (tile)
            tile->Reverse();
    }
    if (!tile)
        throw std::invalid_argument("the hand holds no tile " + TileUtils::NormalizeValue(value));
    auto context = _context.lock();
    if (context)
        context->ReleaseSelectedTile(value);

    const float a = Animation();
    const float d = TileUtils::GetDelay(_random);
    engine::Services::Get<Exec>()->RunAfterDelay(a * GameConsts::TILE_MOVE_TIME * 0.5f, [] {
        if (auto* sounder = engine::Services::Get<Sounder>())
            sounder->PlayRandom("table");
    });
    auto* table = _table.Get();
    const float coef = table ? table->ScaleCoef() : 1.0f;
    tile->Highlight(false);
    tile->Scale(GameConsts::TILE_TABLE_SCALE_SIZE * coef, a * GameConsts::TILE_SCALE_TIME, a * d);
    tile->Rotate(rotation, GameConsts::TILE_ROTATE_TIME * a);
    engine::Weak<TileController> weakTile(tile);
    auto weak = WeakThis<UserHandController>();
    // The tile counts as played only when it lands, not when it sets off.
    tile->Move(position, a * GameConsts::TILE_MOVE_TIME, 0, [weak, weakTile] {
        auto self = weak.Lock();
        auto* t = weakTile.Get();
        if (!self || !t)
            return;
        if (auto* container = self->_tableContainer.Get())
            t->gameObject()->SetParent(container, true);
        t->IsPlayed = true;
    });
    // Taken out while still in flight, so the Refresh closes the gap without pulling the tile
    // back. The maps hold weak handles, so the tile returned lives on.
    Remove(value);
    Refresh();
    return tile;
}

void UserHandController::Drop(Vector3 deck) {
    const float a = Animation();
    std::vector<int> values;
    auto weak = WeakThis<UserHandController>();
    for (const auto& [value, weakTile] : _tilesControllers) {
        values.push_back(value);
        TileController* tile = weakTile.Get();
        if (!tile)
            continue;
        tile->Highlight(false);
        TurnFaceDown(*tile, a * GameConsts::TILE_FLIP_TIME, [weak, deck, a](TileController& t) {
            if (auto self = weak.Lock())
                SendToPile(t, deck, {a}, self->_random, self->_deckContainer);
        });
    }
    // The tiles stay in the hand's count until two move times have passed. Removal goes by the
    // values noted above rather than by Clear, so a tile with another value taken in meanwhile is
    // kept.
    engine::Services::Get<Exec>()->RunAfterDelay(a * GameConsts::TILE_MOVE_TIME * 2,
                                                 [weak, values] {
                                                     if (auto self = weak.Lock())
                                                         for (int value : values)
                                                             self->Remove(value);
                                                 });
}

void UserHandController::HighlightAvailableTiles(bool value) {
    auto* table = _table.Get();
    for (const auto& [key, weak] : _tilesControllers) {
        TileController* tile = weak.Get();
        if (!tile)
            continue;
        if (!value) {
            tile->Highlight(false);
            continue;
        }
        if (!table)
            continue;
        auto [x, y] = tile->Values();
        auto [end0, end1] = table->CheckDropAvailable(x, y);
        // Marks are only added here; a tile that fits neither end keeps the state it had, so old
        // marks need a pass with false first.
        if (end0 || end1)
            tile->Highlight(true);
    }
}

void UserHandController::OnDestroy() {
    // The pending layout calls back into this hand, so it is stopped before the hand goes away.
    if (_routineId >= 0)
        if (auto* exec = engine::Services::Find<Exec>())
            exec->Stop(_routineId);
}
