// The game manager as the table components' context: every answer comes from the scene's seats,
// user panel and HUD through weak handles, with neutral answers once the scene is gone.

#include "account/Client.h"
#include "engine/Services.h"
#include "table/BankController.h"
#include "table/GameManager.h"
#include "table/PanelController.h"
#include "table/SlotsManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/TilePlayer.h"
#include "table/TileUtils.h"
#include "table/UIController.h"
#include "table/UserHandController.h"

// The handle is weak, so this becomes null once the table controller is destroyed; callers test
// the pointer at each use and don't keep it.
TableController* GameManager::Table() const {
    return _tableController.Get();
}

UIController* GameManager::UI() const {
    return _uiController.Get();
}

// The seats are reached through the HUD, so losing either one gives null, and the methods below
// need only one check.
SlotsManager* GameManager::Slots() const {
    auto* ui = UI();
    return ui ? ui->GetSlotsManager() : nullptr;
}

PanelController* GameManager::Panel() const {
    auto* ui = UI();
    return ui ? ui->Panel() : nullptr;
}

// -1 stands for no seat; PanelController::PlayTimerSound, for one, stays silent on a negative
// slot.
int GameManager::UserSlot() const {
    auto* slots = Slots();
    return slots ? slots->UserSlot() : -1;
}

// Without seats the slot is its own position: slot 2 answers 2.
int GameManager::GetSlotPosition(int slot) const {
    auto* slots = Slots();
    return slots ? slots->GetSlotPosition(slot) : slot;
}

// Before the seats exist the level comes from the client's configuration, so Client must already
// be registered when this is called.
int GameManager::GetMaxLevelTable() const {
    if (auto* slots = Slots())
        return slots->GetMaxLevelTable();
    return engine::Services::Get<Client>()->Config().DefaultTable;
}

int GameManager::GetMaxLevelBone() const {
    if (auto* slots = Slots())
        return slots->GetMaxLevelBone();
    return engine::Services::Get<Client>()->Config().DefaultBone;
}

// Values follow the order of the hand's Controllers(). Tiles that are gone are left out, so the
// list can be shorter than the hand and its indexes need not match.
std::vector<int> GameManager::UserHandValues() const {
    std::vector<int> values;
    auto* panel = Panel();
    auto* hand = panel ? panel->Hand() : nullptr;
    if (!hand)
        return values;
    for (auto* tile : hand->Controllers())
        if (tile)
            values.push_back(tile->Value());
    return values;
}

void GameManager::ShowRows(int rows) {
    if (auto* panel = Panel())
        panel->ShowRows(rows);
}

// False means nothing was thrown: no tile is selected, or the tile has no TilePlayer. True says
// only that ThrowTile was called, not how it ended.
bool GameManager::ThrowSelectedTile(int end) {
    auto* tile = SelectedTile();
    auto* player = tile ? tile->GetComponent<TilePlayer>() : nullptr;
    if (!player)
        return false;
    // The end has to be set before the throw, which is given no argument to say where the tile
    // goes.
    player->SetDropZone(end);
    player->ThrowTile();
    return true;
}

// The selected tile matches by value either way round, because a tile may have been reversed since
// the caller noted its value. Any other selection is left alone.
void GameManager::ReleaseSelectedTile(int value) {
    auto* tile = SelectedTile();
    if (!tile || (tile->Value() != value && tile->Value() != TileUtils::Reverse(value)))
        return;
    if (auto* player = tile->GetComponent<TilePlayer>())
        player->ReleaseSelected();
}

// The selection itself lives on the panel as a weak handle, so a destroyed tile reads as no
// selection.
TileController* GameManager::SelectedTile() const {
    auto* panel = Panel();
    return panel ? panel->SelectedTile.Get() : nullptr;
}

void GameManager::SetSelectedTile(TileController* tile) {
    if (auto* panel = Panel())
        panel->SelectedTile = engine::Weak<TileController>(tile);
}

engine::Vector3 GameManager::PreviousSelectedPosition() const {
    auto* panel = Panel();
    return panel ? panel->PreviousSelectedPosition : engine::Vector3{};
}

void GameManager::SetPreviousSelectedPosition(engine::Vector3 position) {
    if (auto* panel = Panel())
        panel->PreviousSelectedPosition = position;
}

// 0 can also come from the panel itself, when it has no rectangle or canvas to measure.
float GameManager::PanelTop() const {
    auto* panel = Panel();
    return panel ? panel->Top() : 0;
}

bool GameManager::PanelStatus() const {
    auto* panel = Panel();
    return panel && panel->Status();
}

float GameManager::GetTimerPercent() const {
    auto* panel = Panel();
    return panel ? panel->GetTimerPercent() : 0;
}

// A zero vector means no panel; a panel without a hand answers with its own position instead.
engine::Vector3 GameManager::GetHandPosition() const {
    auto* panel = Panel();
    return panel ? panel->GetHandPosition() : engine::Vector3{};
}

void GameManager::RefreshHand() {
    if (auto* panel = Panel())
        panel->RefreshHand();
}

void GameManager::ReverseTile(int value, bool isReverseBack) {
    if (auto* panel = Panel())
        panel->ReverseTile(value, isReverseBack);
}

// Null when the panel or its hand is missing, so callers must check before using the tile.
TileController* GameManager::Play(engine::Vector3 position, engine::Vector3 rotation, int value) {
    auto* panel = Panel();
    return panel ? panel->Play(position, rotation, value) : nullptr;
}

// A null tile is allowed: the panel then takes one from the table. Without a panel the value is
// dropped.
void GameManager::AddToHand(int value, TileController* tile) {
    if (auto* panel = Panel())
        panel->AddToHand(value, tile);
}

void GameManager::SwitchRefreshWaiter(bool value) {
    if (auto* panel = Panel())
        panel->SwitchRefreshWaiter(value);
}

void GameManager::ApplyTable(std::shared_ptr<engine::Sprite> frame,
                             std::shared_ptr<engine::Sprite> material, bool animated) {
    if (auto* ui = UI())
        ui->ApplyTable(std::move(frame), std::move(material), animated);
}

BankController* GameManager::Bank() {
    auto* ui = UI();
    return ui ? ui->Bank() : nullptr;
}
