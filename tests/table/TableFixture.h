#pragma once
// A table on a 1920x1080 canvas with the tile template, a faked table context and a record of
// the commands the table finished on the signal bus.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Weak.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/SignalInterfaces.h"
#include "foundation/Signals.h"
#include "table/DeckController.h"
#include "table/TableContext.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "tests/support/UiHarness.h"
#include "ui/DataBindContext.h"

namespace tabletest {

class FakeTableContext : public ITableContext {
public:
    TableState& State() override { return state; }
    bool IsTablet() const override { return tablet; }
    int UserSlot() const override { return userSlot; }
    int GetMaxLevelTable() const override { return maxTable; }
    int GetMaxLevelBone() const override { return maxBone; }
    std::vector<int> UserHandValues() const override { return hand; }
    void ShowRows(int rows) override { shownRows.push_back(rows); }
    bool ThrowSelectedTile(int end) override {
        thrown.push_back(end);
        return selected;
    }
    void ReleaseSelectedTile(int value) override { released.push_back(value); }
    void ApplyTable(std::shared_ptr<engine::Sprite>, std::shared_ptr<engine::Sprite>,
                    bool animated) override {
        appliedTables.push_back(animated);
    }

    TableState state;
    bool tablet = false;
    int userSlot = 0;
    int maxTable = 1;
    int maxBone = 1;
    bool selected = true;
    std::vector<int> hand;
    std::vector<int> shownRows;
    std::vector<int> thrown;
    std::vector<int> released;
    std::vector<bool> appliedTables;
};

class FinishRecorder : public engine::Component, public IQueueAction {
public:
    void Finish(const std::string& name) override { finished.push_back(name); }
    void Add(const std::string&, Json) override {}
    std::vector<std::string> finished;
};

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTableTemplates(ui.Engine().resources());
        canvas = engine::CreateCanvas("Canvas");
        recorder = canvas->AddComponent<FinishRecorder>();
        Signals::Subscribe(recorder);
    }

    // A table of that size at the canvas's centre, with its boneyard to the right.
    TableController* MakeTable(float width, float height, const std::string& name = "Table") {
        engine::GameObject* object = engine::CreateUIObject(name, canvas);
        auto& rect = *object->TransformAs<engine::RectTransform>();
        rect.SetSizeDelta({width, height});
        engine::GameObject* deck = engine::Instantiate(
            ui.Engine().resources().LoadTemplate(DeckController::TEMPLATE), object);
        deck->SetName(name + "Deck");
        auto* table = object->AddComponent<TableController>();
        table->TableView = engine::Weak<engine::GameObject>(object);
        table->Deck = engine::Weak<engine::GameObject>(deck);
        table->Tile = TileController::TEMPLATE;
        table->SetContext(context);
        table->SetRandomSeed(7);
        table->StartTable();
        return table;
    }

    // What the boneyard's counter shows: -1 while hidden.
    int DeckCount(TableController& table) const {
        auto* bind = table.GetDeckController()->GetComponent<DataBindContext>();
        if (!bind->ContainsKey("counter") || !bind->Get("counter").AsFlag())
            return -1;
        return std::stoi(bind->Get("count").AsText());
    }

    std::vector<int> ChainValues(const TableController& table) const {
        std::vector<int> values;
        for (auto* tile : table.TilesOnTable())
            values.push_back(tile->Value());
        return values;
    }

    uitest::UiHarness ui;
    std::shared_ptr<FakeTableContext> context = std::make_shared<FakeTableContext>();
    engine::GameObject* canvas = nullptr;
    FinishRecorder* recorder = nullptr;
};

}  // namespace tabletest
