#include "table/TableController.h"

#include <stdexcept>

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
#include "table/TileController.h"

namespace {

using engine::Vector3;

Vector3 Plus(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

constexpr int HEAD = 0;
constexpr int TAIL = 1;

}  // namespace

engine::RectTransform* TableController::TableRect() const {
    auto* view = TableView.Get();
    return view ? view->TransformAs<engine::RectTransform>() : nullptr;
}

float TableController::Animation() const {
    auto context = Context();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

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

void TableController::FinishCommand(const std::string& name) {
    Signals::Send<IQueueAction>([&](IQueueAction& s) { s.Finish(name); });
}

void TableController::StartTable() {
    if (auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>())
        _layout.scaleFactor = canvas->scaleFactor();
    if (auto* view = TableRect())
        _centerPosition = view->position();
    RestoreScaleCoef();

    auto* deck = Deck.Get();
    if (Tile.empty() || !deck)
        return;
    auto prefab = engine::Engine::Current().resources().LoadTemplate(Tile);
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
        tile->Scale(GameConsts::TILE_SCALE_SIZE, 0);
        tile->Rotate(TileUtils::RandomizeRotation(_random), 0);
        tile->Move(TileUtils::RandomizePosition(pile, _random), 0);
        tile->IsPlayed = false;
        engine::Weak<TileController> weak(tile);
        _tiles.push_back(weak);
        _allTiles.push_back(weak);
    }
}

TileController* TableController::GetTile() {
    if (_tilesInGame < 0 || _tilesInGame >= static_cast<int>(_tiles.size()))
        throw std::out_of_range("the boneyard has no tile left to hand out (" +
                                std::to_string(_tilesInGame) + " of " +
                                std::to_string(_tiles.size()) + " given)");
    TileController* tile = _tiles[static_cast<std::size_t>(_tilesInGame)].Get();
    if (!tile)
        throw std::logic_error("a pool tile is gone");
    const int given = _tilesInGame++;
    if (auto context = Context()) {
        bool block = context->State().TypeOfGame == static_cast<int>(GameType::BLOCK);
        context->SetDeckCount(block ? -1 : GameConsts::TILES_MAX - given - 1);
    }
    return tile;
}

bool TableController::IsInsideTable(float x, float y) const {
    auto* view = TableRect();
    return view && view->ContainsWorldPoint({x, y});
}

Vector3 TableController::CalculateTilePosition(int value1, int value2, Vector3 position,
                                               Vector3 rotation, bool isDouble,
                                               bool isPreviousDouble, int direction, Vector3& angle,
                                               bool isForFake) {
    auto inside = [this](float x, float y) { return IsInsideTable(x, y); };
    return ChainLayout::CalculateTilePosition(_layout, inside, value1, value2, position, rotation,
                                              isDouble, isPreviousDouble, direction, angle,
                                              isForFake);
}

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

void TableController::AddTileToTable(int value, int direction, TileController* custom) {
    TileController* tile = custom ? custom : GetTile();
    const TileInfo info = GetNextTileInfo(value, direction);
    SetParent(*tile, *gameObject());
    tile->SetValue(value);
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

bool TableController::CheckTable() {
    if (!ChainLayout::CheckTable(_layout))
        return false;
    MoveTableTiles();
    return true;
}

void TableController::MoveTableTiles() {
    SwitchDropZones(false);
    auto tiles = TilesOnTable();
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

void TableController::CheckAndCorrect() {
    CheckTable();
    auto* exec = engine::Services::Get<Exec>();
    exec->Stop(_routineId);
    _routineId = exec->Run(CorrectTableScale(WeakThis<TableController>(),
                                             Animation() * GameConsts::TILE_MOVE_TIME * 2));
}

engine::Routine TableController::CorrectTableScale(engine::Weak<TableController> self,
                                                   float delay) {
    {
        auto table = self.Lock();
        if (!table)
            co_return;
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
        if (static_cast<int>(table->_tilesOnTable.size()) < GameConsts::MAX_TILES_FOR_SCALE) {
            FinishCommand("t");
            co_return;
        }
        table->SwitchDropZones(false);
        table->_layout.isScaleCorrected = true;
        table->_layout.scaleCoef = GameConsts::SCALE_COEF;
        chain = table->_tilesOnTable;
    }
    for (auto& weak : chain) {
        auto table = self.Lock();
        if (!table)
            co_return;
        if (auto* tile = weak.Get())
            tile->Fade(true, table->Animation() * 0.25f, 0);
        co_await engine::NextFrame{};
    }
    {
        auto table = self.Lock();
        if (!table)
            co_return;
        ChainLayout::ResetCounters(table->_layout);
        std::vector<TileController*> tiles = table->TilesOnTable();
        std::size_t first = tiles.empty() ? 0 : tiles.size() - 1;
        for (std::size_t i = 0; i < tiles.size(); ++i)
            if (tiles[i]->Value() == table->_firstTile) {
                first = i;
                break;
            }
        table->_tilesOnTable.clear();
        if (!tiles.empty()) {
            table->AddTileToTable(tiles[first]->Value(), TAIL, tiles[first]);
            table->CheckTable();
            for (std::size_t j = first; j-- > 0;) {
                table->AddTileToTable(tiles[j]->Value(), HEAD, tiles[j]);
                table->CheckTable();
            }
            for (std::size_t j = first + 1; j < tiles.size(); ++j) {
                table->AddTileToTable(tiles[j]->Value(), TAIL, tiles[j]);
                table->CheckTable();
            }
        }
        chain = table->_tilesOnTable;
    }
    for (auto& weak : chain) {
        auto table = self.Lock();
        if (!table)
            co_return;
        if (auto* tile = weak.Get())
            tile->Fade(false, table->Animation() * 0.5f, 0);
        co_await engine::NextFrame{};
    }
    if (auto table = self.Lock(); table && table->IsUserStep())
        table->SwitchDropZones(true);
    FinishCommand("t");
}

void TableController::RestoreScaleCoef() {
    const bool tablet = IsTablet();
    _layout.scaleCoef = tablet ? GameConsts::SCALE_COEF : 1.0f;
    _layout.isScaleCorrected = tablet;
}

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

TileController* TableController::GetTileFromDirection(int direction) const {
    if (_tilesOnTable.empty())
        return nullptr;
    return direction == HEAD ? _tilesOnTable.front().Get() : _tilesOnTable.back().Get();
}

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

std::vector<TileController*> TableController::TilesOnTable() const {
    std::vector<TileController*> tiles;
    tiles.reserve(_tilesOnTable.size());
    for (auto& weak : _tilesOnTable)
        if (auto* tile = weak.Get())
            tiles.push_back(tile);
    return tiles;
}

void TableController::Restore(const Json& values, int first) {
    _firstTile = first;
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
    if (static_cast<int>(chain.size()) > GameConsts::TILES_MAX - _tilesInGame)
        throw std::out_of_range("table state holds " + std::to_string(chain.size()) +
                                " tiles, more than the boneyard has");

    std::size_t at = chain.size() - 1;
    bool found = false;
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == first) {
            at = i;
            found = true;
            break;
        }
    if (!found) {
        // Rebuilt from the last value, as the shrink does, so the command is still released.
        ReportFailure("Table restore: first tile " + std::to_string(first) + " not in the chain",
                      std::invalid_argument("first tile not in the chain"));
    }

    if (static_cast<int>(chain.size()) >= GameConsts::MAX_TILES_FOR_SCALE || IsTablet()) {
        _layout.scaleCoef = GameConsts::SCALE_COEF;
        _layout.isScaleCorrected = true;
    }
    AddTileToTable(chain[at], TAIL);
    CheckTable();
    for (std::size_t j = at; j-- > 0;) {
        AddTileToTable(chain[j], HEAD);
        CheckTable();
    }
    for (std::size_t j = at + 1; j < chain.size(); ++j) {
        AddTileToTable(chain[j], TAIL);
        CheckTable();
    }
    FinishCommand("GI");
}

std::pair<bool, bool> TableController::CheckDropAvailable(int x, int y) const {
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

void TableController::SwitchDropZones(bool /*value*/) {
    // This table has no drop zones.
}

void TableController::OnDestroy() {
    if (_routineId >= 0)
        if (auto* exec = engine::Services::Find<Exec>())
            exec->Stop(_routineId);
}
