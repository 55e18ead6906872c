/*
 * Hands out tiles from a fixed pool, lays them into a chain on the table and sends them back to
 * the pile when a round ends. StartTable has to run first, since it fills the pool and the drop
 * zones. _tilesInGame is the cursor into the pool, and _layout holds the counters, scale and
 * offset that ChainLayout works with, so the order in which tiles are placed decides where the
 * chain turns. Work that spans frames holds the table weakly and locks it again after a wait.
 * Restore signals "GI" and CorrectTableScale signals "t" to let the waiting command go.
 */
#include "table/TableController.h"

#include <algorithm>
#include <stdexcept>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/image/SpriteAtlas.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/TileController.h"
#include "table/TileMotions.h"
#include "table/TilePlayer.h"

namespace {

using engine::Vector3;

Vector3 Plus(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The two ends serve both as direction arguments and as indices into _dropZones. Directions are
// compared with HEAD alone, so a different value acts as the tail.
constexpr int HEAD = 0;
constexpr int TAIL = 1;

}  // namespace

engine::RectTransform* TableController::TableRect() const {
    auto* view = TableView.Get();
    return view ? view->TransformAs<engine::RectTransform>() : nullptr;
}

// Speed factor for moves, flips and delays. A missing context gives the normal speed, so a late
// callback still gets a usable time.
float TableController::Animation() const {
    auto context = Context();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

// Without a context the answer is no, which keeps the drop zones hidden after a shift or a shrink.
bool TableController::IsUserStep() const {
    auto context = Context();
    return context && context->State().IsUserStep();
}

bool TableController::IsTablet() const {
    auto context = Context();
    return context && context->IsTablet();
}

void TableController::ReportFailure(const std::string& what, const std::exception& error) const {
    if (auto* stats = engine::Services::Get<Stats>())
        stats->LogException(what, error);
}

// Static, because the last step of CorrectTableScale signals even when the table is gone by then.
void TableController::FinishCommand(const std::string& name) {
    Signals::Send<IQueueAction>([&](IQueueAction& s) { s.Finish(name); });
}

// Call SetContext before this: the context is passed on here to the deck, the tile players and the
// drop zones, and it decides whether the tablet scale applies.
void TableController::StartTable() {
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        _layout.scaleFactor = canvas->scaleFactor();
    auto* deck = Deck.Get();
    if (deck) {
        _deck = engine::Weak<DeckController>(deck->GetComponent<DeckController>());
        if (auto* controller = _deck.Get()) {
            controller->SetContext(_context);
            controller->SetScaleFactor(_layout.scaleFactor);
        }
    }
    if (auto* view = TableRect())
        _centerPosition = view->position();
    // These skins are just the starting point; ApplyTableSkin and ApplyBonesSkin switch later to
    // the skins the context reports for the highest level at the table.
    if (auto* user = engine::Services::Find<User>()) {
        _currentBone = user->Bone();
        _currentTable = user->Table();
    }
    LoadAsset(_currentTable, false);
    RestoreScaleCoef();

    // Without a boneyard container the table gets neither pool nor drop zones: GetTile then throws
    // on its range check and GetDropZone returns null.
    if (!deck)
        return;
    auto& resources = engine::Engine::Current().resources();
    auto prefab = resources.LoadTemplate(Tile);
    if (!prefab)
        throw std::runtime_error("no tile template at " + Tile);
    const Vector3 pile = deck->transform().position();
    for (int i = 0; i < GameConsts::TILES_MAX; ++i) {
        engine::GameObject* object = engine::Instantiate(prefab, deck);
        object->SetName("Tile" + std::to_string(i));
        object->transform().SetPosition(pile);
        auto* tile = object->GetComponent<TileController>();
        if (!tile)
            throw std::logic_error("the tile template has no tile controller");
        tile->LoadAsset(_currentBone);
        // Times of 0 set up the pile without a visible motion. Rotation and offset both draw from
        // _random, so SetRandomSeed has an effect on this pile only when called before StartTable.
        tile->Scale(GameConsts::TILE_SCALE_SIZE, 0);
        tile->Rotate(TileUtils::RandomizeRotation(_random), 0);
        tile->Move(TileUtils::RandomizePosition(pile, _random), 0);
        tile->IsPlayed = false;
        if (auto* player = object->GetComponent<TilePlayer>()) {
            player->SetContext(_context);
            player->SetTable(WeakThis<TableController>());
        }
        engine::Weak<TileController> weak(tile);
        // Both lists start out equal. Swap later reorders _tiles alone, while _allTiles keeps the
        // order of creation.
        _tiles.push_back(weak);
        _allTiles.push_back(weak);
    }

    auto zonePrefab = resources.LoadTemplate(DropZone);
    if (!zonePrefab)
        throw std::runtime_error("no drop zone template at " + DropZone);
    for (int i = 0; i < GameConsts::DROP_ZONES_MAX; ++i) {
        engine::GameObject* object = engine::Instantiate(zonePrefab, gameObject());
        object->SetName("DropZone" + std::to_string(i));
        object->transform().SetPosition(pile);
        auto* zone = object->GetComponent<DropZoneController>();
        if (!zone)
            throw std::logic_error("the drop zone template has no drop zone controller");
        // The index is the chain end this zone stands for, 0 for HEAD and 1 for TAIL. _dropZones
        // has room for these two, so DROP_ZONES_MAX has to stay within that size.
        zone->Index = i;
        zone->SetContext(_context);
        zone->Set(_centerPosition, {0, 0, 0});
        zone->SwitchVisible(false);
        _dropZones[static_cast<std::size_t>(i)] = engine::Weak<DropZoneController>(zone);
    }
}

// The id is put into both name patterns: asset 3 gives the frame "table-3-frame" and the material
// "Tables/table-3-material". _currentTable is left alone, so a caller that changes the skin sets
// it too.
void TableController::LoadAsset(int asset, bool isAnimated) {
    auto* caches = engine::Services::Get<Caches>();
    const std::string id = std::to_string(asset);
    auto frame = caches->GetSpriteResources(Utils::Format(TABLE_MASK_FRAME, {id}), "Tables");
    const std::string materialPath = Utils::Format(TABLE_MASK_MATERIAL, {id});
    auto& resources = engine::Engine::Current().resources();
    auto material = resources.Cached<engine::Sprite>(
        materialPath, [&] { return engine::LoadSprite(resources, materialPath); });
    if (auto context = Context())
        context->ApplyTable(frame, material, isAnimated);
}

// Repeated calls collapse into one: each stops the pending check and starts the delay again, so
// calls at 0 s and 0.4 s lead to a single check at 1.4 s. The level is read when the delay ends,
// by which time the seats may have changed.
void TableController::ApplyTableSkin() {
    auto* exec = engine::Services::Get<Exec>();
    exec->Stop(_tableRoutine);
    auto weak = WeakThis<TableController>();
    _tableRoutine = exec->RunAfterDelay(TABLE_APPLY_DELAY, [weak] {
        auto self = weak.Lock();
        if (!self)
            return;
        // Cleared before the early returns, so that a later call does not try to stop a routine
        // that has already run.
        self->_tableRoutine = -1;
        const auto& key = engine::Services::Get<Client>()->Config().SettingsTableKey;
        // A setting that was never saved counts as 1, so the shared skin is on by default and 0
        // keeps the current one.
        if (Settings::Load<int>(key, 1) == 0)
            return;
        auto context = self->Context();
        if (!context)
            return;
        const int asset = context->GetMaxLevelTable();
        // An unchanged skin is not loaded again, which also avoids a needless fade.
        if (asset == self->_currentTable)
            return;
        self->_currentTable = asset;
        self->LoadAsset(asset, true);
    });
}

// Takes effect at once, unlike the table skin, and obeys its own setting with the same default of
// 1.
void TableController::ApplyBonesSkin() {
    const auto& key = engine::Services::Get<Client>()->Config().SettingsBonesKey;
    if (Settings::Load<int>(key, 1) == 0)
        return;
    auto context = Context();
    if (!context)
        return;
    const int asset = context->GetMaxLevelBone();
    if (asset == _currentBone)
        return;
    _currentBone = asset;
    // Goes through the complete pool, so tiles in hands and on the table change along with those
    // in the boneyard.
    for (auto& weak : _allTiles)
        if (auto* tile = weak.Get())
            tile->LoadAsset(asset);
}

// Tiles are not removed from _tiles: entries below _tilesInGame are given out, the rest still lie
// in the boneyard. Both checks come before the count changes, so a failed call uses up no tile.
TileController* TableController::GetTile() {
    if (_tilesInGame < 0 || _tilesInGame >= static_cast<int>(_tiles.size()))
        throw std::out_of_range("the boneyard has no tile left to hand out (" +
                                std::to_string(_tilesInGame) + " of " +
                                std::to_string(_tiles.size()) + " given)");
    TileController* tile = _tiles[static_cast<std::size_t>(_tilesInGame)].Get();
    if (!tile)
        throw std::logic_error("a pool tile is gone");
    CountHandOut();
    // The tile may still be flying back from the previous round. That flight has to end before the
    // caller moves it, or two motions would compete for it.
    TakeFromDrop(*tile);
    return tile;
}

// Advances the cursor and shows what is left. With 28 tiles the first hand-out has given = 0 and
// sets 27, and the last has given = 27 and sets 0. A block game gets -1, the value Clear also
// sets.
void TableController::CountHandOut() {
    const int given = _tilesInGame++;
    auto context = Context();
    const bool block = context && context->State().TypeOfGame == static_cast<int>(GameType::BLOCK);
    if (auto* deck = _deck.Get())
        deck->SetCount(block ? -1 : GameConsts::TILES_MAX - given - 1);
}

// Exchanges the chosen tile with the next one in line and counts it as handed out. With
// _tilesInGame at 7 and the tile at index 12, entries 7 and 12 trade places and the cursor moves
// to 8; the displaced tile stays available.
void TableController::Swap(engine::GameObject& tile) {
    if (_tilesInGame < 0 || _tilesInGame >= static_cast<int>(_tiles.size()))
        throw std::out_of_range("the boneyard has no tile left to draw");
    auto next = static_cast<std::size_t>(_tilesInGame);
    std::size_t at = _tiles.size();
    // The search starts at the cursor, so a tile that was already given out is not found and is
    // rejected below.
    for (std::size_t i = next; i < _tiles.size(); ++i)
        if (auto* t = _tiles[i].Get(); t && t->gameObject() == &tile) {
            at = i;
            break;
        }
    if (at == _tiles.size())
        throw std::invalid_argument("the drawn tile " + tile.name() + " is not in the boneyard");
    std::swap(_tiles[at], _tiles[next]);
    CountHandOut();
}

// Takes world coordinates. Without a table view no point counts as inside.
bool TableController::IsInsideTable(float x, float y) const {
    auto* view = TableRect();
    return view && view->ContainsWorldPoint({x, y});
}

// Gives ChainLayout the shared _layout and the bounds test. The position is returned and the
// rotation comes back through angle. Real placements pass isForFake as false, the drop zones pass
// true.
Vector3 TableController::CalculateTilePosition(int value1, int value2, Vector3 position,
                                               Vector3 rotation, bool isDouble,
                                               bool isPreviousDouble, int direction, Vector3& angle,
                                               bool isForFake) {
    auto inside = [this](float x, float y) { return IsInsideTable(x, y); };
    return ChainLayout::CalculateTilePosition(_layout, inside, value1, value2, position, rotation,
                                              isDouble, isPreviousDouble, direction, angle,
                                              isForFake);
}

// Measures from the tile now at that end, so call it before the new tile enters the list, or the
// tile would be placed against itself. On an empty chain the answer is the table's centre and an
// angle that depends on the value.
TileInfo TableController::GetNextTileInfo(int value, int direction) {
    TileController* prev = GetTileFromDirection(direction);
    if (!prev)
        return {_centerPosition, ChainLayout::FirstTileAngle(value)};
    auto [x, y] = TileUtils::Values(value);
    TileInfo info;
    info.position = CalculateTilePosition(x, y, prev->Position(), prev->Rotation(), x == y,
                                          TileUtils::IsDoubleValue(prev->Value()), direction,
                                          info.rotation, false);
    return info;
}

// _firstTile is not touched, unlike in ThrowTile, so a rebuild through here keeps the round's
// first tile. The position is worked out before the insertion at the end, because GetNextTileInfo
// looks for the neighbour at the end of the list.
void TableController::AddTileToTable(int value, int direction, TileController* custom) {
    TileController* tile = custom ? custom : GetTile();
    // GetTile does this for pool tiles; a tile passed in has to be freed from a running drop here.
    if (custom)
        TakeFromDrop(*custom);
    const TileInfo info = GetNextTileInfo(value, direction);
    SetParent(*tile, *gameObject());
    tile->SetValue(value);
    // A fixed short time that does not depend on the player's animation speed, since this places
    // tiles at once rather than playing a move.
    const float flash = GameConsts::ANIMATION_FLASH;
    tile->Scale(GameConsts::TILE_TABLE_SCALE_SIZE * _layout.scaleCoef, flash);
    tile->Move(info.position, flash);
    tile->Rotate(info.rotation, flash);
    tile->Flip(true, flash);
    tile->IsPlayed = true;
    engine::Weak<TileController> weak(tile);
    if (direction == HEAD)
        _tilesOnTable.insert(_tilesOnTable.begin(), weak);
    else
        _tilesOnTable.push_back(weak);
}

// Returns true when ChainLayout asks for a shift of the chain; the shift is then read from
// _layout.tableOffset.
bool TableController::CheckTable() {
    if (!ChainLayout::CheckTable(_layout))
        return false;
    MoveTableTiles();
    return true;
}

// The zones are hidden first because their places at the chain's ends are about to go out of date.
// They come back when the last tile arrives, if it is the user's turn by then. An empty chain has
// no arrivals, so the zones stay hidden.
void TableController::MoveTableTiles() {
    SwitchDropZones(false);
    auto tiles = TilesOnTable();
    // Shared by the callbacks, which run after this method has returned. With five tiles the count
    // goes from 5 to 0 and the fifth arrival does the work.
    auto remaining = std::make_shared<std::size_t>(tiles.size());
    auto weak = WeakThis<TableController>();
    for (TileController* tile : tiles) {
        tile->Move(Plus(tile->Position(), _layout.tableOffset),
                   Animation() * GameConsts::TILE_MOVE_TIME, 0, [weak, remaining] {
                       if (--*remaining != 0)
                           return;
                       if (auto self = weak.Lock(); self && self->IsUserStep())
                           self->SwitchDropZones(true);
                   });
    }
}

// The earlier routine is stopped so that two corrections never fade and rebuild the same chain.
// The delay is twice the move time, which lets the shift started by CheckTable finish before the
// fade.
void TableController::CheckAndCorrect() {
    CheckTable();
    auto* exec = engine::Services::Get<Exec>();
    exec->Stop(_routineId);
    _routineId = exec->Run(CorrectTableScale(WeakThis<TableController>(),
                                             Animation() * GameConsts::TILE_MOVE_TIME * 2));
}

// Static with a weak pointer, because the routine may outlive the table. Strong pointers live in
// inner scopes that close before a wait, so the routine does not keep the table alive between
// frames.
engine::Routine TableController::CorrectTableScale(engine::Weak<TableController> self,
                                                   float delay) {
    {
        auto table = self.Lock();
        if (!table)
            co_return;
        // A chain is shrunk once per round at most, and a tablet starts at the small scale, so
        // here there is nothing to wait for.
        if (table->IsTablet() || table->_layout.isScaleCorrected) {
            FinishCommand("t");
            co_return;
        }
    }
    co_await engine::WaitForSeconds{delay};
    std::vector<engine::Weak<TileController>> chain;
    {
        auto table = self.Lock();
        if (!table)
            co_return;
        // The length is read after the wait, so tiles added in the meantime count.
        if (static_cast<int>(table->_tilesOnTable.size()) < GameConsts::MAX_TILES_FOR_SCALE) {
            FinishCommand("t");
            co_return;
        }
        table->SwitchDropZones(false);
        table->_layout.isScaleCorrected = true;
        table->_layout.scaleCoef = GameConsts::SCALE_COEF;
        // A copy, so the loop below stays valid when the list changes between frames.
        chain = table->_tilesOnTable;
    }
    // Fade the chain out a tile per frame, rebuild it at the smaller scale, fade it back in.
    for (const bool out : {true, false}) {
        if (!out) {
            auto table = self.Lock();
            if (!table)
                co_return;
            // The counters still describe the chain at the large scale. PlaceOutward counts every
            // tile again, so they have to start from zero.
            ChainLayout::ResetCounters(table->_layout);
            std::vector<TileController*> tiles = table->TilesOnTable();
            std::vector<int> values;
            // Values come from the same filtered list as the tiles, which keeps the two lists
            // matched index by index, as PlaceOutward needs.
            for (auto* tile : tiles)
                values.push_back(tile->Value());
            table->_tilesOnTable.clear();
            // The chain may have been dropped during the fade. FindFirst would then return index
            // 0, which is no valid place in an empty list.
            if (!values.empty())
                table->PlaceOutward(values, FindFirst(values, table->_firstTile).first, tiles);
            chain = table->_tilesOnTable;
        }
        for (auto& weak : chain) {
            auto table = self.Lock();
            if (!table)
                co_return;
            if (auto* tile = weak.Get())
                tile->Fade(out, table->Animation() * (out ? 0.25f : 0.5f), 0);
            co_await engine::NextFrame{};
        }
    }
    if (auto table = self.Lock(); table && table->IsUserStep())
        table->SwitchDropZones(true);
    FinishCommand("t");
}

// On a tablet the chain is small from the start and marked as corrected, so CorrectTableScale
// finishes at once. Elsewhere the scale returns to 1 and a long chain may shrink again.
void TableController::RestoreScaleCoef() {
    const bool tablet = IsTablet();
    _layout.scaleCoef = tablet ? GameConsts::SCALE_COEF : 1.0f;
    _layout.isScaleCorrected = tablet;
}

// Only records the tile in the chain; nothing moves and no counters change. On an empty chain the
// direction does not matter, and the value is kept as the point from which rebuilds go outward.
// Null is ignored.
void TableController::ThrowTile(int direction, TileController* tile) {
    if (!tile)
        return;
    engine::Weak<TileController> weak(tile);
    if (_tilesOnTable.empty()) {
        _firstTile = tile->Value();
        _tilesOnTable.push_back(weak);
    } else if (direction == HEAD) {
        _tilesOnTable.insert(_tilesOnTable.begin(), weak);
    } else {
        _tilesOnTable.push_back(weak);
    }
}

// Null means an empty chain, or an end tile whose object no longer exists.
TileController* TableController::GetTileFromDirection(int direction) const {
    if (_tilesOnTable.empty())
        return nullptr;
    return direction == HEAD ? _tilesOnTable.front().Get() : _tilesOnTable.back().Get();
}

// The list and the counters have to go back together, otherwise the next tile would be placed as
// if the removed one were still there. An empty chain leaves the counters alone.
void TableController::RemoveTileFromDirection(int direction) {
    if (_tilesOnTable.empty())
        return;
    if (direction == HEAD)
        _tilesOnTable.erase(_tilesOnTable.begin());
    else
        _tilesOnTable.pop_back();
    ReturnCountersFromCache();
}

std::pair<int, int> TableController::GetTileValuesFromDirection(int direction) const {
    TileController* tile = GetTileFromDirection(direction);
    return tile ? tile->Values() : std::pair{-1, -1};
}

// Tiles whose objects are gone are left out, so the result can be shorter than _tilesOnTable and
// its indices may differ.
std::vector<TileController*> TableController::TilesOnTable() const {
    std::vector<TileController*> tiles;
    tiles.reserve(_tilesOnTable.size());
    for (auto& weak : _tilesOnTable)
        if (auto* tile = weak.Get())
            tiles.push_back(tile);
    return tiles;
}

// In {3, 5, 9}, looking for 5 gives (1, true) and looking for 7 gives (2, false). An empty list
// gives (0, false), so check for that before using the index.
std::pair<std::size_t, bool> TableController::FindFirst(const std::vector<int>& values, int first) {
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == first)
            return {i, true};
    return {values.empty() ? 0 : values.size() - 1, false};
}

// Needs at least one value, and tiles either empty or as long as values. With five values and
// first = 2 the order of placement is 2, 1, 0, 3, 4, while the list still ends up as 0 to 4.
void TableController::PlaceOutward(const std::vector<int>& values, std::size_t first,
                                   const std::vector<TileController*>& tiles) {
    // From the round's first tile outward, so the ends turn where they did in play.
    auto place = [&](std::size_t i, int end) {
        AddTileToTable(values[i], end, tiles.empty() ? nullptr : tiles[i]);
        // Checked after every tile, because a shift moves the neighbour from which the next tile
        // is measured.
        CheckTable();
    };
    place(first, TAIL);
    // The test comes before the decrement, so the unsigned index stops after 0; with first = 0 the
    // loop does not run.
    for (std::size_t j = first; j-- > 0;)
        place(j, HEAD);
    for (std::size_t j = first + 1; j < values.size(); ++j)
        place(j, TAIL);
}

void TableController::Restore(const Json& values, int first) {
    _firstTile = first;
    // An empty chain is a normal state, for example before the first move, and the waiting command
    // still has to be released.
    if (!values.IsArray() || values.Size() == 0) {
        FinishCommand("GI");
        return;
    }
    // Read every value before anything moves, so a bad table state leaves the table as it was.
    std::vector<int> chain;
    for (std::size_t i = 0; i < values.Size(); ++i) {
        int value = static_cast<int>(values[i].AsInt());
        if (!TileUtils::IsValidValue(value))
            throw std::invalid_argument("table state holds no tile value " + std::to_string(value));
        chain.push_back(value);
    }
    // Checked up front so that GetTile cannot run out halfway through the rebuild. With 28 tiles
    // and 14 already handed out, a chain of up to 14 passes.
    if (static_cast<int>(chain.size()) > GameConsts::TILES_MAX - _tilesInGame)
        throw std::out_of_range("table state holds " + std::to_string(chain.size()) +
                                " tiles, more than the boneyard has");

    auto [at, found] = FindFirst(chain, first);
    if (!found) {
        // Rebuilt from the last value, as the shrink does, so the command is still released.
        ReportFailure("Table restore: first tile " + std::to_string(first) + " not in the chain",
                      std::invalid_argument("first tile not in the chain"));
    }

    // A chain that is already long is laid out small right away instead of being faded and rebuilt
    // later. This has to precede PlaceOutward, which uses the scale for every tile.
    if (static_cast<int>(chain.size()) >= GameConsts::MAX_TILES_FOR_SCALE || IsTablet()) {
        _layout.scaleCoef = GameConsts::SCALE_COEF;
        _layout.isScaleCorrected = true;
    }
    PlaceOutward(chain, at, {});
    FinishCommand("GI");
}

// Compares with the open halves: the first value of the head tile and the second of the tail tile.
// With 3 open at the head and 5 at the tail, 5:2 gives (false, true) and 3:5 gives (true, true).
std::pair<bool, bool> TableController::CheckDropAvailable(int x, int y) const {
    // The opening tile goes to end 1, in line with SwitchDropZones, which shows the tail zone
    // alone on an empty table.
    if (_tilesOnTable.empty())
        return {false, true};
    const int head = GetTileValuesFromDirection(HEAD).first;
    const int tail = GetTileValuesFromDirection(TAIL).second;
    if (x < 0 && y < 0) {
        bool end0 = false, end1 = false;
        if (auto context = Context())
            for (int value : context->UserHandValues()) {
                if (value < 0)
                    continue;
                auto [hx, hy] = TileUtils::Values(value);
                // Either half may match, since a tile can be turned to fit. The results add up
                // over the hand, so one fitting tile is enough for an end.
                end0 = end0 || hx == head || hy == head;
                end1 = end1 || hx == tail || hy == tail;
            }
        return {end0, end1};
    }
    return {x == head || y == head, x == tail || y == tail};
}

void TableController::SetParent(TileController& tile, engine::GameObject& parent) {
    tile.gameObject()->SetParent(&parent, true);
}

// Zones are placed even when they are to be hidden, so their positions follow the chain. What fits
// is worked out now and carried into the delayed call, not read again when the zones appear.
void TableController::SwitchDropZones(bool value) {
    std::pair<bool, bool> fits{false, false};
    const bool empty = _tilesOnTable.empty();
    if (!empty) {
        fits = CheckDropAvailable(-1, -1);
        for (int end : {HEAD, TAIL}) {
            auto* zone = GetDropZone(end);
            auto* prev = GetTileFromDirection(end);
            if (!zone || !prev)
                continue;
            zone->SetScale(_layout.scaleCoef);
            Vector3 angle;
            // The values 2 and 1 stand for an ordinary tile that is not a double. The last
            // argument marks this as a probe for the zone's place, not a tile joining the chain.
            Vector3 at =
                CalculateTilePosition(2, 1, prev->Position(), prev->Rotation(), false,
                                      TileUtils::IsDoubleValue(prev->Value()), end, angle, true);
            zone->Set(at, angle);
        }
    } else {
        for (auto& weak : _dropZones)
            if (auto* zone = weak.Get()) {
                zone->SetScale(_layout.scaleCoef);
                zone->Set(_centerPosition, {0, 0, 0});
            }
    }

    auto* exec = engine::Services::Get<Exec>();
    // Cancels a show that is still pending, so a hide that follows quickly is not undone by it.
    exec->Stop(_routineDropsId);
    _routineDropsId = -1;
    auto context = Context();
    // An observer has slot -1 and gets no zones.
    if (value && context && context->UserSlot() >= 0) {
        auto weak = WeakThis<TableController>();
        _routineDropsId =
            exec->RunAfterDelay(Animation() * GameConsts::DROP_DELAY_SHOW, [weak, empty, fits] {
                auto self = weak.Lock();
                if (!self)
                    return;
                self->_routineDropsId = -1;
                // On an empty table both zones lie at the centre, so just the tail one is shown to
                // avoid two on the same spot.
                if (auto* zone = self->GetDropZone(HEAD))
                    zone->SwitchVisible(!empty && fits.first);
                if (auto* zone = self->GetDropZone(TAIL))
                    zone->SwitchVisible(empty || fits.second);
            });
        return;
    }
    for (auto& weak : _dropZones)
        if (auto* zone = weak.Get())
            zone->SwitchVisible(false);
}

void TableController::SetDropZoneToCenter() {
    for (auto& weak : _dropZones)
        if (auto* zone = weak.Get())
            zone->Set(_centerPosition, {0, 0, 0});
}

DropZoneController* TableController::GetDropZone(int index) const {
    if (index < 0 || index >= static_cast<int>(_dropZones.size()))
        return nullptr;
    return _dropZones[static_cast<std::size_t>(index)].Get();
}

// Each tile turns face down, then flies to the pile after a random delay; the callback runs when
// the last one has landed. With no tiles on the table it runs at once, inside this call.
void TableController::DropTiles(std::function<void()> callback) {
    auto tiles = TilesOnTable();
    // The list empties now, so a rebuild in this frame starts from an empty chain.
    _tilesOnTable.clear();
    if (tiles.empty()) {
        if (callback)
            callback();
        return;
    }
    // The callbacks of this drop share this record. A later drop replaces _drop, but flights
    // already under way keep reporting to their own record.
    auto drop = std::make_shared<Drop>();
    drop->callback = std::move(callback);
    _drop = drop;
    const float a = Animation();
    auto* deck = Deck.Get();
    const Vector3 pile = deck ? deck->transform().position() : _centerPosition;
    auto weakSelf = WeakThis<TableController>();
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
        TileController* tile = *it;
        engine::Weak<TileController> weakTile(tile);
        drop->flying.push_back(weakTile);
        tile->Highlight(false);
        TurnFaceDown(*tile, a * GameConsts::TILE_FLIP_TIME,
                     [weakSelf, a, pile, drop](TileController& t) {
                         auto self = weakSelf.Lock();
                         if (!self)
                             return;
                         const float d = TileUtils::GetDelay(self->_random);
                         SendToPile(t, pile, {a, a * d, a * d * 0.5f, true}, self->_random,
                                    self->Deck, [weakSelf, drop](TileController& landed) {
                                        if (auto table = weakSelf.Lock())
                                            table->Landed(*drop, landed);
                                    });
                     });
    }
}

// Counts a tile as landed once; a second report finds no entry and is ignored. With three tiles
// flying, the third landing centres the zones and runs the callback.
void TableController::Landed(Drop& drop, TileController& tile) {
    auto& flying = drop.flying;
    auto it = std::find_if(flying.begin(), flying.end(),
                           [&](const engine::Weak<TileController>& w) { return w.Get() == &tile; });
    if (it == flying.end())
        return;
    flying.erase(it);
    if (!flying.empty())
        return;
    SetDropZoneToCenter();
    // Moved to a local first, so the function stays alive while it runs even if it starts another
    // drop.
    if (auto callback = std::move(drop.callback))
        callback();
}

// The local pointer keeps the record alive if the callback run by Landed starts a new drop and
// replaces _drop.
void TableController::TakeFromDrop(TileController& tile) {
    // A tile handed out again before it landed stops flying back and counts as landed.
    auto drop = _drop;
    if (!drop)
        return;
    auto& flying = drop->flying;
    // A tile that is not flying back is left alone, so its other motions are not cut short.
    if (std::none_of(flying.begin(), flying.end(),
                     [&](const engine::Weak<TileController>& w) { return w.Get() == &tile; }))
        return;
    // Stopped before Landed, because the callback may start new motions on this tile that must not
    // be cancelled.
    tile.StopMotions();
    Landed(*drop, tile);
}

// The cursor goes back to 0 but _tiles keeps the order that Swap left, so the next round hands
// tiles out in that order.
void TableController::Clear() {
    ChainLayout::ResetCounters(_layout);
    _tilesInGame = 0;
    if (auto* deck = _deck.Get())
        deck->SetCount(-1);
    RestoreScaleCoef();
}

// The service may be missing at teardown, hence the null check. The delayed skin and drop zone
// calls are not stopped here; they return when their weak pointer no longer locks.
void TableController::OnDestroy() {
    if (_routineId >= 0)
        if (auto* exec = engine::Services::Find<Exec>())
            exec->Stop(_routineId);
}

DeckController* TableController::GetDeckController() const {
    return _deck.Get();
}
