/*
 * Plays tiles by pointer input and checks what reaches a scripted server and what happens to hand,
 * chain and selection. The fixture wires a real table and a real hand through the fake context: a
 * press selects a tile, a release or a tap on a zone names the end, and the throw goes out as "t".
 * A test connects if it needs the server, deals the hand and shows the zones with Chain, in either
 * order, then acts and steps the frames. Throws lists what was sent, and so also proves that
 * nothing was.
 */
#include "table/TilePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/EventSystem.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/GameConsts.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/UserHandController.h"
#include "tests/support/LineServer.h"
#include "tests/support/PointerDrag.h"
#include "tests/support/StepUntil.h"
#include "tests/table/TableFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// The value is x * 8 + y: 3:5 is 3 * 8 + 5 = 29, and the same tile as 5:3 is 43. The expected "t"
// texts below rely on this.
int V(int x, int y) {
    return TileUtils::MakeValue(x, y);
}

// A table at the canvas's centre, the user's hand below it, the "game" connection to a scripted
// table server and the user in turn. Pointer input goes through the event system.
class TilePlayerTest : public tabletest::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // Build calls the virtual Window from SetUp and not from a constructor, so the size given
        // by a derived fixture is already used.
        Build();
    }

    // The window's size: the canvas scales the reference units to it.
    virtual Vector2 Window() const { return {1920, 1080}; }

    void Build() {
        auto& device = ui.Engine().device();
        device.screenWidth = static_cast<int>(Window().x);
        device.screenHeight = static_cast<int>(Window().y);
        ui.Step();
        RegisterLoaderTemplate(ui.Engine().resources());
        connector = engine::Services::Get<Connector>();
        connector->SetTimers(std::make_shared<engine::ManualTimers>());
        table = MakeTable(1400, 700);
        context->table = engine::Weak<TableController>(table);
        engine::GameObject* object = engine::CreateUIObject("UserHand", canvas);
        object->TransformAs<engine::RectTransform>()->SetAnchoredPosition({0, -420});
        hand = object->AddComponent<UserHandController>();
        // The hand gets its context, table and seed before Init. The context in turn has to know
        // both table and hand, because Deal reaches them through it.
        hand->SetContext(context);
        hand->SetTable(engine::Weak<TableController>(table));
        hand->SetRandomSeed(3);
        hand->Init(*table->TableContainer(), *table->DeckContainer());
        context->userHand = engine::Weak<UserHandController>(hand);
        context->panelTop = 300;
        context->state.SetUserMode(PlayerModeState::STEP);
        events = engine::Services::Get<engine::EventSystem>();
        // Throws are accepted unless a test replaces this reply.
        server.Reply("t");
    }

    void Connect() {
        // Shared with the callback, so the flag stays valid even if the connection keeps the
        // callback after this function has returned.
        auto up = std::make_shared<bool>(false);
        connector->Use(Connector::GAME)
            ->Connect(
                server.Host(), server.Port(), [up] { *up = true; }, {}, false);
        ASSERT_TRUE(testsupport::StepUntil([&] { ui.Step(); }, [&] { return *up; }));
        ASSERT_TRUE(server.WaitForSessions(1));
    }

    // A null tile makes the context draw from the table's pool, so dealt tiles count against the
    // same 28 as the chain. The 1.5 s let the hand settle before a test taps at the positions of
    // its tiles.
    void Deal(const std::vector<int>& values) {
        for (int value : values)
            context->AddToHand(value, nullptr);
        ui.StepSeconds(1.5f);
    }

    // The chain from end 0 to end 1, with the zones placed at its ends and shown.
    void Chain(const std::vector<int>& values) {
        // An empty list leaves the table as it is and only shows the zones, so it can also be used
        // with a chain already laid.
        if (!values.empty()) {
            Json array = Json::Array();
            for (int value : values)
                array.Add(value);
            table->Restore(array, values.front());
        }
        table->SwitchDropZones(true);
        ui.StepSeconds(1);
    }

    // Looks for the exact orientation: a tile turned from 6:2 to 2:6 is not found as 6:2. Finding
    // a refused tile under its dealt value therefore shows that it was turned back.
    TileController* InHand(int value) const {
        for (auto* tile : hand->Controllers())
            if (tile && tile->Value() == value)
                return tile;
        return nullptr;
    }

    static Vector2 At(engine::GameObject* object) {
        Vector3 p = object->transform().position();
        return {p.x, p.y};
    }

    // A tap on the hand's tile selects it, a tap on the zone of the end plays it there.
    void PlayByTaps(int value, int end) {
        TileController* tile = InHand(value);
        ASSERT_NE(tile, nullptr) << TileUtils::NormalizeValue(value);
        ASSERT_TRUE(events->Tap(tile->gameObject()));
        // Checked between the taps, so that a failed selection shows up here and not as a missing
        // throw later.
        ASSERT_EQ(context->SelectedTile(), tile);
        ASSERT_TRUE(events->Tap(table->GetDropZone(end)->gameObject()));
    }

    // Every "t" the server received, as "[value,end]". A request sent after them on the same
    // link proves that nothing else is still on its way.
    std::vector<std::string> Throws() {
        connector->Use(Connector::GAME)
            ->SendRequest(
                "Z", [](Json) {}, true);
        // Each call waits for its own sentinel, as sentinels counts the earlier ones. The result
        // covers the whole test and not only the time since the last call: two plays of 2:6 give
        // two entries.
        EXPECT_TRUE(server.WaitForRequest("Z", sentinels++).has_value());
        std::vector<std::string> throws;
        for (const auto& request : server.Requests()) {
            if (request.Code != "t")
                continue;
            std::string text = "[";
            for (std::size_t i = 0; i < request.Fields.size(); ++i)
                text += (i ? "," : "") + request.Fields[i];
            throws.push_back(text + "]");
        }
        return throws;
    }

    LineServer server;
    std::size_t sentinels = 0;
    Connector* connector = nullptr;
    TableController* table = nullptr;
    UserHandController* hand = nullptr;
    engine::EventSystem* events = nullptr;
};

// tile is the value as dealt, sent the expected value and end, and reversed tells whether the tile
// had to be turned. Tile 5:3 at a tail of 3 becomes 3:5, so 29 is sent for end 1.
struct TurnCase {
    const char* name;
    std::vector<int> chain;
    int tile;
    int end;
    std::string sent;
    bool reversed;
};

class TileOrientationTest : public TilePlayerTest,
                            public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TileOrientationTest, TileIsTurnedToTheChainBeforeItIsSent) {
    const TurnCase& c = GetParam();
    Connect();
    Chain(c.chain);
    Deal({c.tile, V(0, 0)});
    TileController* tile = InHand(c.tile);
    PlayByTaps(c.tile, c.end);
    ui.StepSeconds(0.3f);
    EXPECT_EQ(Throws(), std::vector<std::string>{c.sent});
    EXPECT_EQ(tile->IsReversed(), c.reversed);
    EXPECT_EQ(tile->Value(), std::stoi(c.sent.substr(1)));
    auto chain = ChainValues(*table);
    ASSERT_EQ(chain.size(), c.chain.size() + 1);
    EXPECT_EQ(c.end == 0 ? chain.front() : chain.back(), tile->Value());
    EXPECT_EQ(InHand(c.tile), nullptr);
    EXPECT_EQ(context->SelectedTile(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TileOrientationTest,
    ::testing::Values(TurnCase{"TailTurned", {V(6, 3)}, V(5, 3), 1, "[29,1]", true},
                      TurnCase{"TailAsItLies", {V(6, 3)}, V(3, 5), 1, "[29,1]", false},
                      TurnCase{"HeadTurned", {V(6, 3)}, V(6, 2), 0, "[22,0]", true},
                      TurnCase{"HeadAsItLies", {V(6, 3)}, V(2, 6), 0, "[22,0]", false},
                      TurnCase{"DoubleAtTheTail", {V(6, 3)}, V(3, 3), 1, "[27,1]", false},
                      TurnCase{"DoubleAtTheHead", {V(1, 6), V(6, 3)}, V(1, 1), 0, "[9,0]", false},
                      TurnCase{"EmptyChain", {}, V(5, 3), 1, "[43,1]", false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TilePlayerTest, TileThatDoesNotFitTheTouchedEndIsNotSent) {
    Connect();
    Deal({V(3, 4), V(6, 1)});
    Chain({V(6, 3)});
    DropZoneController* head = table->GetDropZone(0);
    ASSERT_TRUE(head->IsActive());
    TileController* tile = InHand(V(3, 4));
    // 3:4 fits only the tail: selecting it starts zone 0's fade, and a quick release on the
    // fading zone still names end 0.
    events->PointerDown(0, At(tile->gameObject()));
    // No frame is stepped between press and release: the fade must still be running, or the head
    // zone could be inactive and miss the release.
    ASSERT_EQ(context->SelectedTile(), tile);
    ASSERT_TRUE(head->gameObject()->activeInHierarchy());
    events->PointerUp(0, At(head->gameObject()));
    ui.StepSeconds(0.5f);

    EXPECT_TRUE(Throws().empty());
    EXPECT_EQ(ChainValues(*table), std::vector<int>{V(6, 3)});
    EXPECT_EQ(InHand(V(3, 4)), tile);
    EXPECT_FALSE(tile->IsReversed());
    EXPECT_EQ(context->SelectedTile(), nullptr);
}

TEST_F(TilePlayerTest, NothingIsSentLateInTheTurn) {
    Connect();
    Chain({V(6, 3)});
    Deal({V(3, 5), V(0, 0)});
    TileController* tile = InHand(V(3, 5));
    // 91 is past the limit, while the 90 used below is still in time. The tile can be selected
    // either way; only the throw is held back.
    context->timerPercent = 91;
    PlayByTaps(V(3, 5), 1);
    ui.StepSeconds(0.5f);
    EXPECT_TRUE(Throws().empty());
    EXPECT_EQ(InHand(V(3, 5)), tile);
    EXPECT_EQ(context->SelectedTile(), nullptr);
    EXPECT_EQ(ChainValues(*table), std::vector<int>{V(6, 3)});

    context->timerPercent = 90;  // still in time
    Chain({});
    PlayByTaps(V(3, 5), 1);
    ui.StepSeconds(0.5f);
    EXPECT_EQ(Throws(), std::vector<std::string>{"[29,1]"});
}

TEST_F(TilePlayerTest, SecondTapOrLongPressGivesTheSelectionUp) {
    Deal({V(2, 5), V(4, 4)});
    Chain({});
    TileController* tile = InHand(V(2, 5));
    ASSERT_TRUE(events->Tap(tile->gameObject()));
    EXPECT_EQ(context->SelectedTile(), tile);
    ui.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(tile->gameObject()->transform().localScale.x,
                    GameConsts::TILE_SELECTED_SCALE_SIZE);
    ASSERT_TRUE(events->Tap(tile->gameObject()));
    EXPECT_EQ(context->SelectedTile(), nullptr);

    // Held for 0.05 s or more and let go on the tile itself.
    const Vector2 at = At(tile->gameObject());
    // The press selects at once, and the time held decides what the release means: a quick one
    // keeps the new selection, one after 0.1 s drops it.
    events->PointerDown(0, at);
    EXPECT_EQ(context->SelectedTile(), tile);
    ui.StepSeconds(0.1f);
    events->PointerUp(0, at);
    EXPECT_EQ(context->SelectedTile(), nullptr);
    ui.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(tile->gameObject()->transform().localScale.x,
                    GameConsts::TILE_USER_HAND_SCALE_SIZE);

    // Another tile's press hands the selection over.
    TileController* other = InHand(V(4, 4));
    ASSERT_TRUE(events->Tap(tile->gameObject()));
    ASSERT_TRUE(events->Tap(other->gameObject()));
    EXPECT_EQ(context->SelectedTile(), other);
}

TEST_F(TilePlayerTest, RefusedPlayGoesBackIntoTheHandAndHoldsTheQueueUntilItIsLaidOut) {
    server.ReplyError("t", "GN");
    Connect();
    Chain({V(6, 3)});
    Deal({V(6, 2), V(0, 0)});
    TileController* tile = InHand(V(6, 2));
    PlayByTaps(V(6, 2), 0);
    ui.StepSeconds(0.3f);
    ASSERT_TRUE(server.WaitForRequest("t").has_value());
    // The refusal comes back through the connection, so frames are stepped until the context is
    // asked to restore. The 1.5 s after that let the tile return to its place in the hand.
    ASSERT_TRUE(testsupport::StepUntil([&] { ui.Step(); }, [&] { return context->restores > 0; }));
    ui.StepSeconds(1.5f);

    EXPECT_EQ(Throws(), std::vector<std::string>{"[22,0]"});
    EXPECT_EQ(context->restores, 1);
    EXPECT_EQ(ChainValues(*table), std::vector<int>{V(6, 3)});
    EXPECT_EQ(InHand(V(6, 2)), tile);
    EXPECT_FALSE(tile->IsReversed());
    EXPECT_FALSE(tile->IsPlayed);
    // The "WH" entry is added once and must be finished once; left unfinished, it would hold up
    // whatever waits behind it in the queue.
    EXPECT_EQ(recorder->added, std::vector<std::string>{"WH"});
    EXPECT_EQ(std::count(recorder->finished.begin(), recorder->finished.end(), "WH"), 1);
    auto errors = ui.ErrorReports();
    ASSERT_FALSE(errors.empty());
    // The report names the value as it was dealt, 6 * 8 + 2 = 50, and not the 22 that was sent.
    EXPECT_EQ(errors.back().name, "Fail throw tile: 50 to 0");
    EXPECT_EQ(errors.back().parameters["message"].AsString(), "Fail throw tile");

    // The end can be played again from the restored chain.
    table->SwitchDropZones(true);
    ui.StepSeconds(1);
    server.Reply("t");
    PlayByTaps(V(6, 2), 0);
    ui.StepSeconds(0.5f);
    EXPECT_EQ(Throws(), (std::vector<std::string>{"[22,0]", "[22,0]"}));
}

TEST_F(TilePlayerTest, TouchOnABoneyardTileDrawsItOnceTheBoneyardAllowsIt) {
    server.Reply("ta");
    Connect();
    context->state.PlayersCount = 2;
    context->state.SetUserMode(PlayerModeState::TAKE);
    DeckController* deck = table->GetDeckController();
    deck->SetToGrid();
    TileController* tile = table->AllTiles()[5].Get();
    // Before Activate the tap leaves TileToGet empty, although the mode is already TAKE.
    ASSERT_TRUE(events->Tap(tile->gameObject()));
    EXPECT_FALSE(deck->TileToGet.Alive());

    deck->Activate();
    ui.StepSeconds(0.3f);
    ASSERT_TRUE(events->Tap(tile->gameObject()));
    EXPECT_EQ(deck->TileToGet.Get(), tile->gameObject());
    EXPECT_TRUE(server.WaitForRequest("ta").has_value());
    // The touched tile took the next hand-out's place.
    EXPECT_EQ(table->TilesInGame(), 1);
    // The sixth tile of the pool was touched, yet only one counts as handed out: 28 - 1 = 27.
    EXPECT_EQ(DeckCount(*table), 27);
}

// The panel's top edge is in canvas units; the window may be of any size.
class DropAbovePanelTest : public TilePlayerTest, public ::testing::WithParamInterface<Vector2> {
protected:
    Vector2 Window() const override { return GetParam(); }
};

TEST_P(DropAbovePanelTest, NoEndIsChosenBelowThePanelTop) {
    Connect();
    Chain({});
    Deal({V(5, 3), V(0, 0)});
    // Converts canvas units to pixels: 1 in the full window and 0.5 at 960, where the 100 units
    // beside the zone become 50 pixels.
    const float scale = Window().x / 1920;
    DropZoneController* tail = table->GetDropZone(1);
    // Beside the zone (on the table's middle line, 540 canvas units up), not on it.
    const Vector2 zone = At(tail->gameObject());
    const Vector2 target{zone.x + 100 * scale, zone.y};
    // Leaves the pointer down, so the caller reads the chosen end first and then has to release.
    // The tile is looked up on each run, as it goes back to the hand in between.
    auto drag = [&] {
        TileController* tile = InHand(V(5, 3));
        const Vector2 from = At(tile->gameObject());
        events->PointerDown(0, from);
        ui.StepSeconds(0.1f);
        testsupport::MovePointerInSteps(*events, from, target);
        return tile->GetComponent<TilePlayer>()->SelectedDropZone();
    };

    // The target lies 540 units up. Under a panel top of 700 no end is chosen, over one of 300 the
    // tail is. In the 960 window the pointer is at 270 pixels, which would fall under 300 if it
    // were not converted to canvas units first.
    context->panelTop = 700;
    EXPECT_EQ(drag(), -1);
    events->PointerUp(0, target);
    EXPECT_EQ(context->SelectedTile(), nullptr);
    ui.StepSeconds(0.5f);
    EXPECT_TRUE(Throws().empty());

    context->panelTop = 300;
    EXPECT_EQ(drag(), 1);
    events->PointerUp(0, target);
    ui.StepSeconds(0.5f);
    EXPECT_EQ(Throws(), std::vector<std::string>{"[43,1]"});
}

INSTANTIATE_TEST_SUITE_P(Windows, DropAbovePanelTest,
                         ::testing::Values(Vector2{1920, 1080}, Vector2{960, 540}),
                         [](const auto& param) {
                             return std::to_string(static_cast<int>(param.param.x)) + "x" +
                                    std::to_string(static_cast<int>(param.param.y));
                         });

}  // namespace
