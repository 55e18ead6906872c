// "Game": the table scene. The HUD from its template (background, seats, pot, user panel,
// buttons), the table area with its boneyard between the user panel and the buttons, so the
// chain's tiles and the drop zones lie over the panel and under the buttons, and the bootstrap
// that hands the scene to the game manager.

#include "app/scenes/Scenes.h"
#include "app/templates/Kit.h"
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

constexpr engine::Vector2 TABLE_SIZE{1400, 700};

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

    engine::GameObject* area = kit::AddObject("Table", hudObject, TABLE_SIZE);
    if (engine::GameObject* buttons = hudObject->Find("Buttons"))
        area->SetSiblingIndex(buttons->SiblingIndex());
    engine::GameObject* deck =
        engine::Instantiate(resources.LoadTemplate(DeckController::TEMPLATE), area);
    deck->SetName("Deck");
    auto* table = area->AddComponent<TableController>();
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
