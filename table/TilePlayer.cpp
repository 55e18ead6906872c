/*
 * Turns presses, drags and releases on a tile into a selection, a target end and finally a throw.
 * OnPointerDown picks the tile and stamps the press time, OnDrag keeps the target end current, and
 * OnPointerUp throws or puts the tile back. ThrowTile plays the tile locally first, SendThrow
 * sends the request after the flight time, and OnThrow rolls the move back on an error. Each
 * handler keeps its own weak reference to the selection beside the one in the context, so code
 * that ends a selection has to clear both.
 */
#include "table/TilePlayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/UserHandController.h"
#include "ui/Loader.h"

namespace {

// HEAD and TAIL serve as drop zone indexes, as positions in _dropZones and as the direction sent
// to the server; -1 means no end is chosen.
constexpr int HEAD = 0;
constexpr int TAIL = 1;
constexpr const char* THROW_REQUEST = "t";

double Now() {
    return engine::Engine::Current().time().unscaledTime;
}

float Distance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

}  // namespace

TileController* TilePlayer::Self() {
    return GetComponent<TileController>();
}

TileController* TilePlayer::Selected() const {
    return _selectedTile.Get();
}

void TilePlayer::SetTile(TileController* tile) {
    _selectedTile = engine::Weak<TileController>(tile);
}

void TilePlayer::TakeZones() {
    auto* table = _table.Get();
    if (!table)
        return;
    for (int i : {HEAD, TAIL})
        _dropZones[static_cast<std::size_t>(i)] =
            engine::Weak<DropZoneController>(table->GetDropZone(i));
}

DropZoneController* TilePlayer::Zone(int index) {
    if (index < 0 || index > TAIL)
        return nullptr;
    auto& weak = _dropZones[static_cast<std::size_t>(index)];
    // A zone destroyed since the last fetch leaves a dead reference, so both are taken from the
    // table again.
    if (!weak.Alive())
        TakeZones();
    return weak.Get();
}

bool TilePlayer::HandContains(int value) const {
    auto context = _context.lock();
    // A face-down tile has the value -1 and is turned away before the lookup, so it can't be
    // selected.
    if (!context || value < 0)
        return false;
    auto values = context->UserHandValues();
    return std::find(values.begin(), values.end(), value) != values.end();
}

DropZoneController* TilePlayer::ZoneUnder(const engine::PointerEventData& e) {
    engine::GameObject* hit = e.pointerCurrentRaycast;
    // Checks the hit object and then its parent, so a hit on a zone's direct child still counts;
    // anything nested deeper doesn't.
    for (int depth = 0; hit && depth < 2; ++depth, hit = hit->parent())
        if (hit->CompareTag(DROP_ZONE_TAG))
            return hit->GetComponent<DropZoneController>();
    return nullptr;
}

float TilePlayer::PointerCanvasY(const engine::PointerEventData& e) const {
    // The panel's edge is in canvas units, the pointer in screen pixels: a window of another
    // size than the reference would otherwise move the line where a drop counts.
    auto* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    // At a scale of 1.5 a pointer at y 900 becomes 600 canvas units; a missing canvas or a factor
    // of 0 falls back to 1.
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    return e.position.y / scale;
}

void TilePlayer::OnPointerDown(engine::PointerEventData& /*e*/) {
    auto context = _context.lock();
    if (!context || !context->State().IsUserStep())
        return;
    TileController* self = Self();
    if (!self)
        return;
    const float a = context->State().Animation;
    switch (context->State().UserMode()) {
        case PlayerModeState::STEP: {
            _tapTime = Now();
            TileController* panelTile = context->SelectedTile();
            if (panelTile && panelTile->IsDragging)
                return;
            if (self == _selectedTile.Get()) {
                ClearSelected();
            } else {
                // Adopting the panel's tile first lets a press on a chain tile keep the current
                // choice, since the block below replaces it only with a tile of the hand.
                SetTile(panelTile);
                if (panelTile && HandContains(panelTile->Value())) {
                    panelTile->Scale(GameConsts::TILE_USER_HAND_SCALE_SIZE,
                                     a * GameConsts::TILE_SELECTED_SCALE_TIME);
                    // Has to run before SetPreviousSelectedPosition below overwrites the spot the
                    // old tile returns to.
                    panelTile->Move(context->PreviousSelectedPosition(),
                                    GameConsts::TILE_SELECTED_MOVE_TIME * a);
                }
                if (!self->IsPlayed && HandContains(self->Value())) {
                    context->SetPreviousSelectedPosition(
                        self->gameObject()->transform().position());
                    SetTile(self);
                    self->Scale(GameConsts::TILE_SELECTED_SCALE_SIZE,
                                a * GameConsts::TILE_SELECTED_SCALE_TIME);
                    context->SetSelectedTile(self);
                }
            }
            DropZonesVisibility();
            break;
        }
        case PlayerModeState::TAKE: {
            auto* table = _table.Get();
            DeckController* deck = table ? table->GetDeckController() : nullptr;
            if (self->IsPlayed || self->IsTaken || !deck || !deck->CanTake())
                return;
            table->Swap(*gameObject());
            deck->Take(*gameObject());
            break;
        }
        default:
            break;
    }
}

void TilePlayer::OnDrag(engine::PointerEventData& e) {
    auto context = _context.lock();
    if (!context || !context->State().IsUserStep() ||
        context->State().UserMode() != PlayerModeState::STEP)
        return;
    TileController* tile = _selectedTile.Get();
    // A drag event 0.03 s after the press is ignored; at 0.06 s the tile follows the pointer.
    if (Now() - _tapTime < DRAG_MODE_DELAY || !tile)
        return;
    tile->IsDragging = true;
    DetectDropZone(e);
    const engine::Vector3 at{e.position.x, e.position.y, 0};
    tile->Move(at, 0);
    tile->gameObject()->transform().SetPosition(at);
}

void TilePlayer::OnPointerUp(engine::PointerEventData& e) {
    auto context = _context.lock();
    if (!context || !context->State().IsUserStep() ||
        context->State().UserMode() != PlayerModeState::STEP)
        return;
    if (Now() - _tapTime < DRAG_MODE_DELAY) {
        // A tap away from the zones changes nothing more, so a tile just selected by the press
        // stays selected and waits for a tap on a zone.
        if (!ZoneUnder(e))
            return;
        if (!_selectedTile.Get()) {
            ClearSelected();
            DropZonesVisibility();
            return;
        }
        DetectDropZone(e);
        if (_selectedDropZone >= 0)
            ThrowTile();
        return;
    }
    // A release over the hand, or a long press without a drag while no end is chosen, returns the
    // tile to the hand.
    if (_selectedDropZone == -1) {
        ClearSelected();
        DropZonesVisibility();
        for (int i : {HEAD, TAIL})
            if (auto* zone = Zone(i))
                zone->SwitchActive(false);
        return;
    }
    if (_selectedTile.Get())
        ThrowTile();
}

void TilePlayer::DetectDropZone(const engine::PointerEventData& e) {
    _selectedDropZone = 0;
    // A zone directly under the pointer wins without a check of whether the tile fits; ThrowTile
    // makes that check.
    if (auto* zone = ZoneUnder(e)) {
        _selectedDropZone = zone->Index;
        return;
    }
    auto context = _context.lock();
    auto* table = _table.Get();
    DropZoneController* zone0 = Zone(HEAD);
    DropZoneController* zone1 = Zone(TAIL);
    if (!context || !table || !zone0 || !zone1) {
        _selectedDropZone = -1;
        return;
    }
    const engine::Vector3 q{e.position.x, e.position.y, 0};
    float d0 = Distance(q, zone0->gameObject()->transform().position());
    float d1 = Distance(q, zone1->gameObject()->transform().position());
    float dh = Distance(q, context->GetHandPosition());

    TileController* tile = _selectedTile.Get();
    auto [x, y] = tile ? tile->Values() : std::pair{-1, -1};
    auto [end0, end1] = table->CheckDropAvailable(x, y);
    if (!end0)
        d0 = MAX_RANGE;
    if (!end1)
        d1 = MAX_RANGE;

    const float top = context->PanelTop();
    const float pointerY = PointerCanvasY(e);
    // Above the panel with an end that fits, the hand is moved out to 20000, past MAX_RANGE, so
    // that a fitting end wins. Otherwise both zones are switched off here, as the return below
    // skips the later switching.
    if (pointerY > top && (end0 || end1)) {
        dh = HAND_RANGE;
    } else {
        zone0->SwitchActive(false);
        zone1->SwitchActive(false);
    }
    // Above the panel with only the head fitting at distance 300, the distances are 300, 10000 and
    // 20000, so the head wins. With neither end fitting, dh keeps its real length, say 400, beats
    // both 10000s and yields -1.
    const float m = std::min({d0, d1, dh});
    if (m == dh || pointerY < top) {
        _selectedDropZone = -1;
        return;
    }
    _selectedDropZone = d0 < d1 ? HEAD : TAIL;
    zone0->SwitchActive(_selectedDropZone == HEAD);
    zone1->SwitchActive(_selectedDropZone == TAIL);
}

// Without a tile the pair is -1, -1, so callers that clear the selection call this afterwards to
// update both zones.
void TilePlayer::DropZonesVisibility() {
    auto* table = _table.Get();
    if (!table)
        return;
    TileController* tile = _selectedTile.Get();
    auto [x, y] = tile ? tile->Values() : std::pair{-1, -1};
    auto [end0, end1] = table->CheckDropAvailable(x, y);
    if (auto* zone = Zone(HEAD))
        zone->SwitchVisible(end0);
    if (auto* zone = Zone(TAIL))
        zone->SwitchVisible(end1);
}

bool TilePlayer::CheckCanStep() const {
    auto context = _context.lock();
    return context && context->GetTimerPercent() <= GameConsts::NO_STEP_TIME_PERCENT;
}

void TilePlayer::ThrowTile() {
    auto context = _context.lock();
    auto* table = _table.Get();
    TileController* tile = _selectedTile.Get();
    if (!context || !table || !tile)
        return;
    if (!CheckCanStep()) {
        ClearSelected();
        return;
    }
    const int direction = _selectedDropZone;
    // A zone still fading out can be touched after it stopped fitting: the server would refuse
    // the tile and the whole table would have to be reloaded.
    auto [fits0, fits1] = table->CheckDropAvailable(tile->Values().first, tile->Values().second);
    if ((direction != HEAD && direction != TAIL) || !(direction == HEAD ? fits0 : fits1)) {
        ClearSelected();
        DropZonesVisibility();
        return;
    }
    table->SwitchDropZones(false);

    if (!table->TilesOnTable().empty()) {
        auto [x, y] = tile->Values();
        // A tail tile must start with the tail's second value, a head tile must end with the
        // head's first. With (3,5) at the tail, (2,5) has x 2, not 5, and is turned to (5,2); with
        // (3,4) at the head, (3,1) becomes (1,3). Doubles read the same both ways, and the first
        // tile of a chain has nothing to match.
        const bool reverse = direction == TAIL ? table->GetTileValuesFromDirection(TAIL).second != x
                                               : table->GetTileValuesFromDirection(HEAD).first != y;
        if (reverse && x != y) {
            // Reverse changes the stored value, so the old one is kept to tell the context which
            // tile was turned.
            const int old = tile->Value();
            tile->Reverse();
            context->ReverseTile(old, false);
        }
    }
    // Read after the turn, so the layout, the context and the server all get the chain's
    // orientation.
    const int value = tile->Value();
    const TileInfo info = table->GetNextTileInfo(value, direction);
    TileController* played = context->Play(info.position, info.rotation, value);
    _lastPlayedDirection = direction;
    SendThrow(direction, value, engine::Weak<TileController>(played));
}

void TilePlayer::SendThrow(int direction, int value, engine::Weak<TileController> tile) {
    auto context = _context.lock();
    const float a = context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
    auto weak = WeakThis<TilePlayer>();
    // The request waits for the tile's move time at the current factor. The handler and the tile
    // are held weakly, as either may be gone by then; without the handler nothing is sent.
    engine::Services::Get<Exec>()->RunAfterDelay(
        a * GameConsts::TILE_MOVE_TIME, [weak, direction, value, tile] {
            auto self = weak.Lock();
            if (!self)
                return;
            if (auto* table = self->_table.Get())
                table->ThrowTile(direction, tile.Get());
            auto* localization = engine::Services::Get<Localization>();
            engine::Services::Get<Loader>()->Loading(
                localization->Get(BaseLocalizations::Common::WAIT), false, true);
            engine::Services::Get<Connector>()
                ->Use(Connector::GAME)
                ->SendRequest(
                    THROW_REQUEST, Json::Array({Json(value), Json(direction)}),
                    [weak](Json result) {
                        if (auto player = weak.Lock())
                            player->OnThrow(result);
                    },
                    true);
        });
}

void TilePlayer::OnThrow(const Json& result) {
    engine::Services::Get<Loader>()->Hide(nullptr);
    auto weak = WeakThis<TilePlayer>();
    auto check = engine::Services::Get<Connector>()->IsRequestValidated(
        result,
        [weak](Json again) {
            if (auto self = weak.Lock())
                self->OnThrow(again);
        },
        false);
    // Only an error undoes the move; other outcomes leave the tile in the chain. The validation
    // callback comes back into OnThrow with its new result.
    if (check != RequestCheck::ERROR)
        return;

    auto context = _context.lock();
    auto* table = _table.Get();
    if (context)
        context->SwitchRefreshWaiter(true);
    Signals::Send<IQueueAction>(
        [](IQueueAction& s) { s.Add(UserHandController::WAIT_FOR_HAND, Json::Array()); });
    _selectedTile = {};
    _selectedDropZone = -1;
    if (context)
        context->SetSelectedTile(nullptr);

    TileController* tile = table ? table->GetTileFromDirection(_lastPlayedDirection) : nullptr;
    int value = -1;
    if (tile) {
        // Turned back before the value is read, so the hand gets the original: (5,2) returns as
        // (2,5).
        if (tile->IsReversed())
            tile->ReverseBack();
        tile->IsDragging = false;
        tile->IsPlayed = false;
        value = tile->Value();
        if (context)
            context->AddToHand(value, tile);
        table->RemoveTileFromDirection(_lastPlayedDirection);
    }
    // Runs after the tile has left the chain, so the zones are worked out from the restored ends.
    DropZonesVisibility();
    if (auto* stats = engine::Services::Get<Stats>())
        stats->LogException(
            Utils::Format("Fail throw tile: {0} to {1}",
                          {std::to_string(value), std::to_string(_lastPlayedDirection)}),
            std::runtime_error("Fail throw tile"));
    if (context)
        context->Restore();
}

void TilePlayer::ClearSelected() {
    _selectedDropZone = -1;
    auto context = _context.lock();
    // The handler's tile and the context's can differ, so the drag mark is cleared on both.
    if (auto* tile = _selectedTile.Get())
        tile->IsDragging = false;
    _selectedTile = {};
    if (context) {
        if (auto* tile = context->SelectedTile()) {
            tile->IsDragging = false;
            context->SetSelectedTile(nullptr);
        }
        context->RefreshHand();
    }
}

// Unlike ClearSelected, this doesn't ask for a new hand layout or touch the drag mark.
void TilePlayer::ReleaseSelected() {
    _selectedTile = {};
    _selectedDropZone = -1;
    if (auto context = _context.lock())
        context->SetSelectedTile(nullptr);
}
