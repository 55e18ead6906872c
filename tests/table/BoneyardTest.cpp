/*
 * Checks the stock of undealt tiles and what surrounds it: the two ordered containers, the
 * boneyard grid, drawing and swapping, the drop zones, and the return of a played chain to the
 * boneyard. Most tests build a table with MakeTable and act through its controller, which hands
 * out the deck, the zones and the tiles. Fades, flights and delayed skin changes need game time,
 * so many checks come in pairs: the state right after the call, and the state after stepping. Tile
 * objects are reused between games, so several tests look for leftovers of an earlier motion.
 */
#include "table/DeckController.h"

#include <gtest/gtest.h>

#include "engine/input/EventSystem.h"
#include "engine/ui/Image.h"
#include "foundation/GameConsts.h"
#include "foundation/OrderedDictionaryExtensions.h"
#include "table/DropZoneController.h"
#include "table/SlotOrderedMap.h"
#include "tests/table/TableFixture.h"

namespace {

using engine::Vector3;
using tabletest::TableTest;

int V(int x, int y) {
    return TileUtils::MakeValue(x, y);
}

TEST(SlotOrderedMap, NextKeyTakesTheLatestFreedSlot) {
    SlotOrderedMap<int, char> map;
    for (int key : {0, 1, 2, 3})
        map.Set(key, static_cast<char>('a' + key));
    // Freed slots are reused last in, first out: slot 1 and then slot 3 are freed, so 40 lands in
    // slot 3 and 50 in slot 1. Entries come out in slot order, not in the order of insertion.
    map.Remove(1);
    map.Remove(3);
    map.Set(40, 'x');  // takes 3's slot, freed last
    map.Set(50, 'y');  // takes 1's slot
    map.Set(60, 'z');  // a new slot at the end
    map.Set(0, 'A');   // an existing key keeps its slot
    std::vector<std::pair<int, char>> expected{{0, 'A'}, {50, 'y'}, {2, 'c'}, {40, 'x'}, {60, 'z'}};
    EXPECT_EQ(map.Entries(), expected);
    EXPECT_EQ(map.Count(), 5u);
    // Key 1 is gone although its slot is occupied again by 50, so removal has to go by key and
    // report false.
    EXPECT_FALSE(map.Remove(1));
    map.Clear();
    map.Set(9, 'q');
    EXPECT_EQ(map.Entries(), (std::vector<std::pair<int, char>>{{9, 'q'}}));
}

TEST(OrderedDictionary, ReKeyedEntryMovesToTheEnd) {
    OrderedDictionary<int, char> map;
    for (int key : {21, 10, 3})
        map.Set(key, static_cast<char>(key));
    // Unlike the slot map above, the gap is not refilled: 21 stood first, and its value reappears
    // last under 42.
    OrderedDictionaryExtensions::ChangeKey(map, 21, 42);
    std::vector<int> keys;
    for (auto& [key, value] : map)
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{10, 3, 42}));
    EXPECT_EQ(map.Get(42), static_cast<char>(21));
}

TEST_F(TableTest, BoneyardGridByPlayers) {
    struct Case {
        int players;
        int tile;  // 1-based place in the grid
        float dx, dy;
        bool moved;
    };
    // Offsets are from the boneyard's own position. With 2 players the first row runs from -268 to
    // 284 in 7 places 92 apart, so tile 8 opens the second row, 170 lower. With 4 players tile 4
    // sits at -268 + 3 * 92 = 8 and tile 5 already opens the second row. With 5 players no grid is
    // laid.
    const Case cases[] = {
        {2, 1, -268, 86, true},  {2, 7, 284, 86, true}, {2, 8, -268, -84, true},
        {3, 8, -268, -84, true}, {4, 4, 8, 86, true},   {4, 5, -268, -84, true},
        {5, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.players) + " players, tile " + std::to_string(c.tile));
        context->state.PlayersCount = c.players;
        auto* table =
            MakeTable(900, 700, "Grid" + std::to_string(c.players) + "_" + std::to_string(c.tile));
        auto* deck = table->GetDeckController();
        auto tiles = table->AllTiles();
        // Taken before the grid is laid, because the 5-player case has to show that the tile did
        // not move at all.
        const Vector3 before = tiles[static_cast<std::size_t>(c.tile - 1)].Get()->Position();
        deck->SetToGrid();
        const Vector3 p = deck->gameObject()->transform().position();
        const Vector3 at = tiles[static_cast<std::size_t>(c.tile - 1)].Get()->Position();
        if (c.moved) {
            EXPECT_FLOAT_EQ(at.x - p.x, c.dx);
            EXPECT_FLOAT_EQ(at.y - p.y, c.dy);
            EXPECT_EQ(deck->Count(), GameConsts::TILES_MAX);
        } else {
            EXPECT_EQ(at, before);
            EXPECT_EQ(deck->Count(), 0);
        }
    }
}

TEST_F(TableTest, BoneyardLaysItsGridOncePerCount) {
    context->state.PlayersCount = 2;
    auto* table = MakeTable(900, 700);
    auto* deck = table->GetDeckController();
    deck->SetToGrid();
    deck->SetToGrid();
    EXPECT_EQ(deck->Count(), GameConsts::TILES_MAX);
    // Both 0 and -1 read back as -1 through DeckCount, and after either one the next SetToGrid
    // brings the full count back.
    for (int count : {0, -1}) {
        deck->SetCount(count);
        EXPECT_EQ(DeckCount(*table), -1);
        deck->SetToGrid();
        EXPECT_EQ(deck->Count(), GameConsts::TILES_MAX);
    }
}

TEST_F(TableTest, DrawIsRefusedUntilActivated) {
    auto* table = MakeTable(900, 700);
    auto* deck = table->GetDeckController();
    auto* tile = table->AllTiles()[3].Get()->gameObject();
    // A draw before Activate is dropped, not remembered: no tile is noted as the one to get.
    deck->Take(*tile);
    EXPECT_FALSE(deck->TileToGet.Alive());
    deck->Activate();
    // Activate does not open the boneyard in the same call; drawing becomes possible within the
    // next 0.3 s. OffUserMode closes it at once.
    EXPECT_FALSE(deck->CanTake());
    ui.StepSeconds(0.3f);
    EXPECT_TRUE(deck->CanTake());
    deck->OffUserMode();
    EXPECT_FALSE(deck->CanTake());
}

TEST_F(TableTest, SwapMovesTheChosenTileToTheNextHandOut) {
    auto* table = MakeTable(900, 700);
    table->GetTile();
    auto* chosen = table->AllTiles()[9].Get();
    // The swap counts the chosen tile as handed out: one GetTile plus the swap make 2 in game,
    // which leaves 26 of 28.
    table->Swap(*chosen->gameObject());
    EXPECT_EQ(table->TilesInGame(), 2);
    EXPECT_EQ(DeckCount(*table), 26);
    // The tile that was next is handed out in the chosen one's place later.
    auto* second = table->AllTiles()[1].Get();
    // Seven hand-outs bring the count from 2 to 9, so the next GetTile reaches index 9, where the
    // chosen tile used to be.
    for (int i = 2; i < 9; ++i)
        table->GetTile();
    EXPECT_EQ(table->GetTile(), second);
    // The chosen tile is already out of the boneyard, so asking for it again is an error.
    EXPECT_THROW(table->Swap(*chosen->gameObject()), std::invalid_argument);
}

class DropZoneTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        table = MakeTable(900, 700);
        zone = table->GetDropZone(1);
    }
    TableController* table = nullptr;
    DropZoneController* zone = nullptr;
};

// Hiding fades the zone first and deactivates its object at the end. Showing it again 0.1 s into
// the fade has to cancel that deactivation, or the zone would vanish while it is wanted. The last
// lines show that an undisturbed fade is over within 0.5 s.
TEST_F(DropZoneTest, ZoneShownAgainDuringItsFadeStaysActive) {
    zone->SwitchVisible(true);
    zone->SwitchVisible(false);
    ui.StepSeconds(0.1f);
    zone->SwitchVisible(true);
    ui.StepSeconds(0.5f);
    EXPECT_TRUE(zone->gameObject()->activeSelf());
    zone->SwitchVisible(false);
    ui.StepSeconds(0.5f);
    EXPECT_FALSE(zone->gameObject()->activeSelf());
}

// A press needs both a shown zone and the STEP mode. The first click meets both and records end 1;
// the second fails on the fading zone, the third on WAIT_STEP, so the list keeps its single entry.
TEST_F(DropZoneTest, PressThrowsTheSelectedTileOnlyOnAShownZoneInTurn) {
    auto* events = engine::Services::Get<engine::EventSystem>();
    context->state.SetUserMode(PlayerModeState::STEP);
    zone->SwitchVisible(true);
    ui.Step();
    events->SendClick(zone->gameObject());
    EXPECT_EQ(context->thrown, (std::vector<int>{1}));

    zone->SwitchVisible(false);  // fading, still active on screen
    ASSERT_TRUE(zone->gameObject()->activeSelf());
    events->SendClick(zone->gameObject());
    context->state.SetUserMode(PlayerModeState::WAIT_STEP);
    zone->SwitchVisible(true);
    events->SendClick(zone->gameObject());
    EXPECT_EQ(context->thrown, (std::vector<int>{1}));
}

TEST_F(DropZoneTest, ZonesShowAtTheEndsTheHandFits) {
    context->state.SetUserMode(PlayerModeState::STEP);
    table->SwitchDropZones(true);
    ui.StepSeconds(0.6f);
    EXPECT_FALSE(table->GetDropZone(0)->IsActive());
    EXPECT_TRUE(table->GetDropZone(1)->IsActive());  // the first tile goes to end 1

    table->AddTileToTable(V(6, 3), 1);
    // The chain 6:3 is open with 6 at the head and 3 at end 1, so a hand of 6:1 fits only the
    // head. Zone 1, shown a moment ago, has to go again.
    context->hand = {V(6, 1)};
    table->SwitchDropZones(true);
    ui.StepSeconds(0.6f);
    EXPECT_TRUE(table->GetDropZone(0)->IsActive());
    EXPECT_FALSE(table->GetDropZone(1)->IsActive());
    // Zone 0 lies where a 2:1 would go at the head, predicted without touching the counters.
    EXPECT_FLOAT_EQ(table->GetDropZone(0)->gameObject()->transform().localScale.x, 0.4f);

    context->userSlot = -1;  // an observer
    table->SwitchDropZones(true);
    ui.StepSeconds(0.6f);
    EXPECT_FALSE(table->GetDropZone(0)->IsActive());
    EXPECT_FALSE(table->GetDropZone(1)->IsActive());
}

TEST_F(TableTest, DropOfAnEmptyChainCallsBackAtOnce) {
    auto* table = MakeTable(900, 700);
    bool called = false;
    table->DropTiles([&] { called = true; });
    // Read without stepping a frame: with no tile to fly, the callback has to come from inside the
    // call itself.
    EXPECT_TRUE(called);
}

TEST_F(TableTest, DroppedTilesLandInTheBoneyardAndCallBackOnce) {
    auto* table = MakeTable(900, 700);
    table->Restore(Json::Array({V(1, 2), V(2, 3), V(3, 4)}), V(1, 2));
    int calls = 0;
    table->DropTiles([&] { ++calls; });
    // The chain is empty as soon as the drop starts, while its tiles are still flying.
    EXPECT_TRUE(table->TilesOnTable().empty());
    ui.StepSeconds(1.5f);
    // Three tiles fly but the callback comes once for the whole drop, not once per tile.
    EXPECT_EQ(calls, 1);
    for (auto& weak : table->AllTiles()) {
        EXPECT_EQ(weak.Get()->gameObject()->parent(), table->DeckContainer());
        EXPECT_FALSE(weak.Get()->IsPlayed);
        EXPECT_EQ(weak.Get()->Value(), -1);
    }
}

TEST_F(TableTest, RebuildInTheFrameOfAClearMeetsNoOldTile) {
    auto* table = MakeTable(900, 700);
    table->Restore(Json::Array({V(1, 2), V(2, 3), V(3, 4)}), V(1, 2));
    bool dropped = false;
    table->DropTiles([&] { dropped = true; });
    // Clear cuts the drop short in the frame it began, and Restore takes tiles for the new chain
    // at once. A flight left running would carry a reused tile to the boneyard.
    table->Clear();
    table->Restore(Json::Array({V(5, 5), V(5, 6)}), V(5, 5));
    EXPECT_EQ(ChainValues(*table), (std::vector<int>{V(5, 5), V(5, 6)}));
    ui.StepSeconds(1.5f);
    // The reused tiles stayed where the rebuild put them and on the table.
    auto chain = table->TilesOnTable();
    ASSERT_EQ(chain.size(), 2u);
    for (auto* tile : chain) {
        EXPECT_EQ(tile->gameObject()->parent(), table->TableContainer());
        EXPECT_TRUE(tile->IsPlayed);
        Vector3 at = tile->gameObject()->transform().position();
        EXPECT_NEAR(at.x, tile->Position().x, 0.01);
        EXPECT_NEAR(at.y, tile->Position().y, 0.01);
    }
    EXPECT_EQ(chain[0]->Value(), V(5, 5));
    // Whoever waits for the drop is still called although Clear interrupted it.
    EXPECT_TRUE(dropped);
}

TEST_F(TableTest, TwoTableSkinChangesWithinASecondApplyOnce) {
    auto* table = MakeTable(900, 700);
    // Forgets whatever building the table recorded, so that the list holds just the changes made
    // below.
    context->appliedTables.clear();
    context->maxTable = 3;
    table->ApplyTableSkin();
    ui.StepSeconds(0.5f);
    context->maxTable = 4;
    table->ApplyTableSkin();
    // The second request comes 0.5 s after the first, and 1.2 s more outlasts the delay. One
    // change is applied, with the later maximum of 4.
    ui.StepSeconds(1.2f);
    EXPECT_EQ(context->appliedTables, (std::vector<bool>{true}));
    EXPECT_EQ(table->CurrentTable(), 4);
}

}  // namespace
