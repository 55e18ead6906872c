/*
 * Pairs a tile's logical state with its view: the value and the move and rotation targets are
 * recorded first, then the drawing goes to the TileView on the same object. The view is looked up
 * on first use and cached. Value changes go through SetValue, which keeps the number, the reversed
 * mark and the drawn pips together.
 */
#include "table/TileController.h"

#include <stdexcept>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Utils.h"
#include "table/TileUtils.h"
#include "table/TileView.h"

TileView& TileController::View() {
    if (!_view)
        _view = GetComponent<TileView>();
    // A failed lookup isn't remembered, so a view added later is found by the next call.
    if (!_view)
        throw std::logic_error("a tile needs its view on " + gameObject()->name());
    return *_view;
}

void TileController::SetValue(int value) {
    _value = value;
    _isReversed = false;
    View().SetValue(value);
}

std::pair<int, int> TileController::Values() const {
    return TileUtils::Values(_value);
}

std::pair<int, int> TileController::RealValues() const {
    return TileUtils::RealValues(_value);
}

void TileController::Reverse() {
    SetValue(TileUtils::Reverse(_value));
    // Set after SetValue, which clears the mark; the other order would lose it.
    _isReversed = true;
}

void TileController::ReverseBack() {
    SetValue(TileUtils::Reverse(_value));
    _isReversed = false;
}

void TileController::Move(engine::Vector3 position, float duration, float delay, Action callback) {
    // Stored even when delay holds the motion back, so Position() gives the destination, not where
    // the tile is drawn.
    _position = position;
    View().Move(position, duration, delay, std::move(callback));
}

void TileController::Rotate(engine::Vector3 angle, float duration, float delay, Action callback) {
    _rotation = angle;
    View().Rotate(angle, duration, delay, std::move(callback));
    View().SetShadow(angle);
}

void TileController::Scale(float scale, float duration, float delay, Action callback) {
    View().Scale(scale, duration, delay, std::move(callback));
}

void TileController::Fade(bool status, float duration, float delay, Action callback) {
    View().Fade(status, duration, delay, std::move(callback));
}

void TileController::Highlight(bool value) {
    View().Highlight(value);
}

void TileController::HideDots() {
    View().HideDots();
}

void TileController::Flip(bool status, float duration, float delay, Action callback,
                          Action halfCallback) {
    // The value goes to -1 before the motion starts, so both callbacks already see a tile without
    // a value.
    if (!status)
        SetValue(-1);
    View().Flip(status, duration, delay, std::move(callback), std::move(halfCallback));
}

void TileController::LoadAsset(int asset) {
    auto* caches = engine::Services::Get<Caches>();
    auto* client = engine::Services::Get<Client>();
    const std::string& atlas = client->Config().GameAtlas;
    const std::string id = std::to_string(asset);
    auto up = caches->GetSprite(Utils::Format(TILE_MASK_UP, {id}), atlas);
    auto down = caches->GetSprite(Utils::Format(TILE_MASK_DOWN, {id}), atlas);
    auto dot = caches->GetSprite(Utils::Format(TILE_MASK_DOT, {id}), atlas);
    if (!up || !down || !dot)
        return;
    // IsTaken alone isn't enough for the face, as tiles in other players' hands are taken too.
    View().LoadAsset(up, down, dot, (IsTaken && IsUser) || IsPlayed);
}

engine::RectTransform* TileController::Rect() {
    return View().Rect();
}
void TileController::StopMotions() {
    View().StopAll();
}
