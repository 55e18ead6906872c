/*
 * Lays out the boneyard's tiles, slides the panel in and out and sends the user's draw to the game
 * server. Open places the child tiles once and starts the slide, but a draw is possible only after
 * Activate and its delay. Take uses up that permission, remembers the tile and sends the request,
 * whose answer goes to OnTake. The count given to SetCount is only for display; _count numbers the
 * places handed out in the grid.
 */
#include "table/DeckController.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Exec.h"
#include "foundation/GameConsts.h"
#include "foundation/Localization.h"
#include "foundation/Utils.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/TableContext.h"
#include "table/TileController.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Popup.h"
#include "ui/Sounder.h"

float DeckController::Animation() const {
    auto context = _context.lock();
    return context ? context->State().Animation : GameConsts::ANIMATION_NORMAL;
}

// Without a context the count is 0, for which Set places no tile and Open uses the position for
// fewer than four players.
int DeckController::PlayersCount() const {
    auto context = _context.lock();
    return context ? context->State().PlayersCount : 0;
}

engine::RectTransform* DeckController::Rect() const {
    return gameObject()->TransformAs<engine::RectTransform>();
}

void DeckController::Awake() {
    _bind = GetComponent<DataBindContext>();
}

void DeckController::SetCount(int count) {
    if (_bind) {
        (*_bind)["counter"] = count > 0;
        (*_bind)["count"] = std::to_string(count);
    }
    // An empty boneyard drops the grid mark, so the next Open lays the tiles out afresh. Until
    // then further calls of Open leave them where they are.
    if (count <= 0)
        _isGrided = false;
}

void DeckController::Open() {
    // The grid is worked out from where the panel stands now, so this comes before the slide
    // starts.
    SetToGrid();
    auto* rect = Rect();
    engine::Tweens::Kill(rect);
    gameObject()->SetAsLastSibling();
    // With four players the panel stops at -96, with fewer at -352.
    const float to = PlayersCount() == 4 ? OPENED_POSITION_HALF : OPENED_POSITION;
    auto weak = WeakThis<DeckController>();
    // Kept last among its siblings at every step, so it stays drawn on top.
    engine::Tweens::AnchorMoveX(*rect, to, DURATION)
        ->SetDelay(GameConsts::DECK_OPEN_DELAY)
        ->OnUpdate([weak] {
            if (auto self = weak.Lock())
                self->gameObject()->SetAsLastSibling();
        });
}

void DeckController::OffUserMode() {
    auto* rect = Rect();
    engine::Tweens::Kill(rect);
    engine::Tweens::AnchorMoveX(*rect, CLOSED_POSITION, DURATION);
    _isEnableToTake = false;
    // An activation still waiting would otherwise allow a draw after the panel was closed.
    if (auto* exec = engine::Services::Find<Exec>())
        exec->Stop(_activateId);
    _activateId = -1;
}

void DeckController::Activate() {
    auto* exec = engine::Services::Get<Exec>();
    // A second call restarts the wait, so at most one activation is pending.
    exec->Stop(_activateId);
    auto weak = WeakThis<DeckController>();
    _activateId = exec->RunAfterDelay(Animation() * GameConsts::TILE_MOVE_TIME, [weak] {
        if (auto self = weak.Lock()) {
            self->_isEnableToTake = true;
            self->_activateId = -1;
        }
    });
}

void DeckController::SetToGrid() {
    if (_isGrided)
        return;
    _count = 0;
    _isGrided = true;
    // The tiles take their places in the order of this list. The argument true takes in inactive
    // children as well.
    for (TileController* tile : gameObject()->GetComponentsInChildren<TileController>(true))
        Set(*tile);
}

void DeckController::Set(TileController& tile) {
    const int players = PlayersCount();
    int perRow;
    if (players == 2 || players == 3)
        perRow = GameConsts::DECK_MAX_ROW_TILES;
    else if (players == 4)
        perRow = GameConsts::DECK_MAX_ROW_TILES_4;
    else
        return;
    // Places count from 1, so the first tile lies one step to the right of the start offset. If
    // perRow were 7, place 7 would end the upper row and place 8 would become column 8 - 7 = 1 of
    // the lower one. There is no third row: later places run on along the second. All offsets grow
    // with the scale factor.
    const int i = ++_count;
    const engine::Vector3 p = gameObject()->transform().position();
    const float f = _scaleFactor;
    const float start = GameConsts::DECK_START_OFFSET.x;
    const float top = GameConsts::DECK_START_OFFSET.y;
    engine::Vector3 at{0, 0, p.z};
    if (i <= perRow) {
        at.x = p.x + (start + GameConsts::DECK_TILE_HORIZONTAL_COEF * static_cast<float>(i)) * f;
        at.y = p.y + top * f;
    } else {
        at.x = p.x +
               (start + GameConsts::DECK_TILE_HORIZONTAL_COEF * static_cast<float>(i - perRow)) * f;
        at.y = p.y + (top - GameConsts::DECK_TILE_VERTICAL_OFFSET) * f;
    }
    tile.Rotate({0, 0, 0}, 0);
    tile.Move(at, 0);
}

void DeckController::Take(engine::GameObject& tile) {
    if (!_isEnableToTake)
        return;
    // Cleared before the request goes out, so a second tap sends nothing until Activate has run
    // again.
    _isEnableToTake = false;
    tile.SetAsLastSibling();
    TileToGet = tile.WeakThis();
    if (auto* sounder = engine::Services::Get<Sounder>())
        sounder->PlayRandom("deck");
    auto* localization = engine::Services::Get<Localization>();
    engine::Services::Get<Loader>()->Loading(localization->Get(BaseLocalizations::Common::WAIT),
                                             false, true);
    auto weak = WeakThis<DeckController>();
    engine::Services::Get<Connector>()
        ->Use(Connector::GAME)
        ->SendRequest(
            "ta",
            [weak](Json result) {
                if (auto self = weak.Lock())
                    self->OnTake(result);
            },
            true);
}

void DeckController::OnTake(const Json& result) {
    engine::Services::Get<Loader>()->Hide(nullptr);
    auto weak = WeakThis<DeckController>();
    auto* connector = engine::Services::Get<Connector>();
    // If the check needs another round, the new answer comes back into this method through the
    // callback.
    auto check = connector->IsRequestValidated(
        result,
        [weak](Json again) {
            if (auto self = weak.Lock())
                self->OnTake(again);
        },
        false);
    // Only an error is handled here. On success the drawn tile is not touched by this method, and
    // TileToGet stays set for the hand.
    if (check != RequestCheck::ERROR)
        return;
    // An answer without a text in first place gives an empty code, so the message key is still
    // built without a failing read.
    const std::string code = result.IsArray() && result.Size() > 0 && result[0].IsString()
                                 ? result[0].AsString()
                                 : std::string();
    auto* localization = engine::Services::Get<Localization>();
    engine::Services::Get<Popup>()->Error(
        localization->Get(
            Utils::Format(BaseLocalizations::Common::ERROR_MASK, {Connector::GAME, code})),
        nullptr);
}
