// "Game": the table scene. The HUD from its template (background, seats, pot, user panel,
// buttons) and the board between the user panel and the buttons, so the chain's tiles, the drop
// zones and the boneyard lie over the panel and under the buttons: the board holds the tiles,
// the chain's rectangle "Table" and the boneyard, and the bootstrap hands the scene to the game
// manager.

#include "app/scenes/Scenes.h"
#include "app/templates/Kit.h"
#include "app/ui/Theme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Logger.h"
#include "table/DeckController.h"
#include "table/GameController.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/UIController.h"

namespace {

// The boneyard hangs from the board's right edge. Closed it lies just off the canvas's right
// edge, open just inside it: the board reaches past the canvas by the boneyard's part left of
// its pivot less the closed position. The pivot splits the boneyard where its grid needs it: a
// row of seven tiles spans from about 300 units left of the pivot to about 315 right of it.
constexpr float DECK_LEFT = 312;
constexpr float DECK_PIVOT_X = DECK_LEFT / Theme::GAME_DECK_SIZE.x;
constexpr engine::Vector2 BOARD_SIZE{1920 + 2 * (DECK_LEFT - DeckController::CLOSED_POSITION),
                                     1080};
// Open, its right edge stays on the canvas.
static_assert(BOARD_SIZE.x / 2 + DeckController::OPENED_POSITION + Theme::GAME_DECK_SIZE.x -
                  DECK_LEFT <=
              960);

}  // namespace

void BuildGame(engine::Scene&) {
    auto& resources = engine::Engine::Current().resources();
    engine::GameObject* canvas = CreateSceneCanvas();

    auto hudPrefab = resources.LoadTemplate(UIController::TEMPLATE);
    if (!hudPrefab) {
        Logger::Warn("Game: no HUD template");
        return;
    }
    engine::GameObject* hudObject = engine::Instantiate(hudPrefab, canvas);
    hudObject->SetName("Hud");
    auto* hud = hudObject->GetComponent<UIController>();

    engine::GameObject* board = kit::AddObject("Board", hudObject, BOARD_SIZE);
    if (engine::GameObject* buttons = hudObject->Find("Buttons"))
        board->SetSiblingIndex(buttons->SiblingIndex());
    engine::GameObject* area =
        kit::AddObject("Table", board, Theme::GAME_TABLE_SIZE, Theme::GAME_TABLE_CENTER);
    engine::GameObject* deck =
        engine::Instantiate(resources.LoadTemplate(DeckController::TEMPLATE), board);
    deck->SetName("Deck");
    auto& deckRect = kit::Rect(deck);
    deckRect.SetSizeDelta(Theme::GAME_DECK_SIZE);
    deckRect.SetPivot({DECK_PIVOT_X, 0.5f});
    deckRect.SetAnchoredPosition({DeckController::CLOSED_POSITION, Theme::GAME_DECK_Y});
    auto* table = board->AddComponent<TableController>();
    table->TableView = area->WeakThis();
    table->Deck = deck->WeakThis();
    table->Tile = TileController::TEMPLATE;
    if (hud)
        hud->Deck = engine::Weak<DeckController>(deck->GetComponent<DeckController>());

    canvas->AddComponent<GameController>();
}

void RegisterGameScene(engine::SceneManager& scenes) {
    scenes.Register(Config().GameScene(), BuildGame);
}
