/*
 * Drives a live list on a test canvas and checks that a small set of recycled rows can stand in
 * for up to 5,000 items. MakeList builds the list and wires callbacks that record fills and pulls
 * in fixture fields. A test then loads a count with InitData, moves the content by offset,
 * velocity or pointer, runs frames with Step and compares the rows with positions that ItemTop
 * works out on its own. Rows are matched to items by name, which holds the item index as text. A
 * test that scrolls must run at least one Step before it compares rows, so that the list has a
 * frame to catch up.
 */
#include "ui/Scroller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/UiFixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

constexpr const char* ROW = "Prefabs/TestRow";

// A 600 x 1000 list (or 1000 x 600 horizontal) centred on the canvas, its viewport and
// content, rows from a template that counts how many were ever built.
class ScrollerTest : public enginetest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The factory runs once for each row created, not when the template is loaded: MakeList
        // loads it, yet the first test still counts exactly 12 builds for 12 views.
        eng().resources().RegisterTemplate(ROW, [this](GameObject& root) {
            ++rowsBuilt;
            root.SetTransform(std::make_unique<RectTransform>());
            root.AddComponent<engine::Image>();
        });
        events = engine::Services::Get<engine::EventSystem>();
    }

    Scroller* MakeList(bool vertical = true, std::function<void(Scroller&)> configure = {}) {
        list = engine::CreateUIObject("List", canvas);
        // The list stays inactive until its type, row template and callbacks are set, so
        // activation at the end finds them all in place.
        list->SetActive(false);
        auto& rect = Rect(list);
        rect.SetSizeDelta(vertical ? Vector2{600, 1000} : Vector2{1000, 600});
        engine::SetWorldPosition(rect, {960, 540, 0});
        list->AddComponent<engine::HitArea>();
        GameObject* viewport = engine::CreateUIObject("Viewport", list);
        Rect(viewport).StretchToParent();
        content = engine::CreateUIObject("Content", viewport);
        auto& c = Rect(content);
        if (vertical) {
            // Anchored along the viewport's top edge with the pivot on that edge, the content has
            // offset 0 at the start and a growing positive y as the list scrolls down.
            c.SetAnchors({0, 1}, {1, 1});
            c.SetPivot({0.5f, 1});
        } else {
            // Anchored along the left edge with the pivot there, the content starts at x = 0 and
            // takes negative x as the list scrolls right.
            c.SetAnchors({0, 0}, {0, 1});
            c.SetPivot({0, 0.5f});
        }
        // Zero here means as wide as the viewport across the list, because those anchors stretch,
        // and no length along it until the scroller sets one.
        c.SetSizeDelta({0, 0});
        c.SetAnchoredPosition({0, 0});
        scroll = list->AddComponent<engine::ScrollView>();
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        scroll->SetViewport(viewport);
        scroll->SetContent(content);
        scroller = list->AddComponent<Scroller>();
        scroller->Type = vertical ? 0 : 1;
        scroller->RowTemplate = eng().resources().LoadTemplate(ROW);
        // Runs after the defaults above and before activation, so a test can override settings. A
        // size callback set here would be replaced by the next statement.
        if (configure)
            configure(*scroller);
        (vertical ? scroller->OnHeight : scroller->OnWidth) = [this](int i) { return Size(i); };
        scroller->OnFill.AddListener([this](int i, GameObject* view) {
            ++fills;
            // Overwrites the row's former entry, so a recycled row maps only to the item it was
            // filled with last.
            filled[view] = i;
        });
        scroller->OnPull.AddListener([this](Direction d) { pulls.push_back(d); });
        list->SetActive(true);
        return scroller;
    }

    // An empty function means that every item is 100 long.
    int Size(int i) const { return sizes ? sizes(i) : 100; }
    // Signed position along the scrolling axis: scrolling forward raises it in a vertical list and
    // lowers it in a horizontal one. Past the first end the signs swap, so a pull there gives a
    // negative y or a positive x.
    float Offset() const {
        Vector2 p = Rect(content).anchoredPosition();
        return scroller->Type == 0 ? p.y : p.x;
    }
    void SetOffset(float y) {
        if (scroller->Type == 0)
            Rect(content).SetAnchoredPositionY(y);
        else
            Rect(content).SetAnchoredPositionX(y);
    }
    // The offset of item i as the list places it (vertical: negative from the content top).
    float ItemTop(int i) {
        // Extends a running table of starts: 10 before the first item and 2 between neighbours.
        // With items of 100 the starts are 10, 112, 214, or 10 + 102 * i. Entries are kept, so
        // sizes must not change after the first call in a test.
        while (static_cast<int>(tops.size()) <= i) {
            int k = static_cast<int>(tops.size());
            tops.push_back(k == 0 ? 10.0f : tops.back() + Size(k - 1) + 2);
        }
        return tops[static_cast<std::size_t>(i)];
    }
    std::vector<GameObject*> ActiveRows() const {
        std::vector<GameObject*> rows;
        // Rows that the list has hidden keep an old name, so they are left out to avoid matching
        // an item they no longer show.
        for (GameObject* v : scroller->GetAllViews())
            if (v && v->activeSelf())
                rows.push_back(v);
        return rows;
    }
    // Every item that overlaps the viewport is shown by an active row at its own offset.
    void ExpectViewportCovered(int count) {
        // For vertical lists only: it reads y positions and assumes a viewport 1000 high.
        float top = Offset(), bottom = top + 1000;
        std::map<int, GameObject*> byItem;
        for (GameObject* row : ActiveRows())
            byItem[std::stoi(row->name())] = row;
        for (int i = 0; i < count; ++i) {
            float start = ItemTop(i), end = start + Size(i);
            // An item that only touches an edge does not count as in view, so no row is demanded
            // for it.
            if (end <= top || start >= bottom)
                continue;
            auto it = byItem.find(i);
            // A fatal assertion leaves this helper but not the calling test, which has to check
            // HasFailure itself if it wants to stop.
            ASSERT_NE(it, byItem.end()) << "item " << i << " in view has no row at " << top;
            EXPECT_FLOAT_EQ(Rect(it->second).anchoredPosition().y, -start) << "item " << i;
            EXPECT_EQ(filled[it->second], i) << "row of item " << i << " holds other data";
        }
    }

    engine::EventSystem* events = nullptr;
    GameObject* list = nullptr;
    GameObject* content = nullptr;
    engine::ScrollView* scroll = nullptr;
    Scroller* scroller = nullptr;
    std::function<int(int)> sizes;
    // Cache behind ItemTop, filled on demand from index 0 upwards.
    std::vector<float> tops;
    int rowsBuilt = 0;
    int fills = 0;
    // The item each row was last filled with, which exposes a row that was moved and renamed but
    // not refilled.
    std::map<GameObject*, int> filled;
    std::vector<Direction> pulls;
};

TEST_F(ScrollerTest, RowCountAndContentLengthFollowTheViewport) {
    MakeList();
    EXPECT_EQ(scroller->ViewsCount(), 0);
    scroller->InitData(100, false);
    // A row and its gap take 102, so 1000 / 102 is about 9.8 rows; twelve leave spare ones beyond
    // the edges.
    EXPECT_EQ(scroller->ViewsCount(), 12);
    EXPECT_EQ(rowsBuilt, 12);
    // 100 items of 100, 10 at either end and 99 gaps of 2: 10,000 + 20 + 198.
    EXPECT_FLOAT_EQ(Rect(content).sizeDelta().y, 10218);
    EXPECT_EQ(ActiveRows().size(), 12u);
    ExpectViewportCovered(100);
}

TEST_F(ScrollerTest, FewerItemsThanRowsHidesTheRestAndApplyStartsOver) {
    MakeList();
    scroller->InitData(100, false);
    scroller->InitData(5, false);
    EXPECT_EQ(ActiveRows().size(), 5u);
    fills = 0;
    scroller->ApplyDataTo(8, 3, Direction::Bottom);
    EXPECT_EQ(ActiveRows().size(), 8u);
    // All eight shown rows are filled again, not just the three added items.
    EXPECT_EQ(fills, 8);
    EXPECT_FLOAT_EQ(Offset(), 0);
    EXPECT_FLOAT_EQ(Rect(content).sizeDelta().y, 8 * 100 + 20 + 2 * 7);
    // Nothing before the first InitData.
    Scroller* fresh = MakeList();
    // None of these calls may initialise the list or build a row, and a count of zero does not
    // count as a first InitData.
    fresh->ApplyDataTo(8, 3, Direction::Bottom);
    fresh->InitData(0, false);
    fresh->ScrollTo(3);
    fresh->UpdateVisible();
    EXPECT_FALSE(fresh->IsInited());
    EXPECT_EQ(fresh->ViewsCount(), 0);
}

TEST_F(ScrollerTest, ItemsAddedAtTheTopKeepTheFormerFirstItemInView) {
    MakeList();
    scroller->InitData(100, false);
    Step(1, 0.02f);
    scroller->ApplyDataTo(120, 20, Direction::Top);
    // Twenty new items push the old first one from 10 to 2,050. Moving the offset by the same
    // 2,040 keeps it 10 below the viewport's top.
    EXPECT_FLOAT_EQ(Offset(), 20 * 102);
    EXPECT_FLOAT_EQ(Rect(content).sizeDelta().y, 120 * 100 + 20 + 2 * 119);
    Step(1, 0.02f);
    ExpectViewportCovered(120);

    // Items added at the bottom leave the view where it is.
    float before = Offset();
    scroller->ApplyDataTo(150, 30, Direction::Bottom);
    EXPECT_FLOAT_EQ(Offset(), before);
    Step(1, 0.02f);
    ExpectViewportCovered(150);
}

TEST_F(ScrollerTest, ThousandsOfItemsKeepTwelveRowsAndRecycleThem) {
    MakeList();
    const int count = 5000;
    scroller->InitData(count, false);
    Step(1, 0.02f);
    int fillsAtStart = fills;
    // Scroll down through the whole list in steps smaller than the viewport, then back up.
    float end = ItemTop(count - 1) + 100 - 1000 + 10;
    // The last offset equals content length less viewport: 510,018 - 1,000 = 509,018. It is added
    // to the stops by hand because steps of 333 need not land on it.
    std::vector<float> stops;
    for (float y = 0; y <= end; y += 333)
        stops.push_back(y);
    stops.push_back(end);
    for (float y = end; y >= 0; y -= 777)
        stops.push_back(y);
    stops.push_back(0);
    for (float y : stops) {
        SetOffset(y);
        Step(1, 0.02f);
        ASSERT_EQ(scroller->ViewsCount(), 12);
        ExpectViewportCovered(count);
        // Stops at the first bad offset, so one fault does not repeat for the remaining stops.
        if (HasFailure())
            return;
    }
    EXPECT_EQ(rowsBuilt, 12) << "rows are reused, never rebuilt";
    EXPECT_EQ(content->ChildCount(), 12u);
    // Each item was filled about once on the way down and once again on the way up.
    int used = fills - fillsAtStart;
    // The lower bound proves that the way down filled the items; the upper one, 10,100 for 5,000
    // items, fails if rows are refilled while their item stays in view.
    EXPECT_GE(used, count);
    EXPECT_LT(used, 2 * count + 100);
    // A list at rest refills nothing.
    int resting = fills;
    Step(10, 0.02f);
    EXPECT_EQ(fills, resting);
    std::set<int> names;
    // Twelve distinct names show that no two rows hold the same item after all the recycling.
    for (GameObject* row : scroller->GetAllViews())
        names.insert(std::stoi(row->name()));
    EXPECT_EQ(names.size(), 12u);
}

TEST_F(ScrollerTest, VariedSizesFollowAFlingOneRowPerFrame) {
    // Set before MakeList, so that the row count and each cached start are based on the varied
    // sizes.
    sizes = [](int i) { return i % 3 == 0 ? 150 : 80; };
    MakeList();
    scroller->InitData(300, false);
    EXPECT_EQ(scroller->ViewsCount(), static_cast<int>(std::lround(1000.0 / 104)) + 2);
    scroll->SetVelocity({0, 3000});
    // Capped at two seconds of frames, and left early once the fling has died down.
    for (int frame = 0; frame < 120; ++frame) {
        Step(1, 1.0f / 60);
        if (scroll->velocity().y == 0)
            break;
    }
    ASSERT_GT(Offset(), 500);
    // Let the pass catch up while the list still moves slowly.
    scroll->decelerationRate = 1;
    // Thirty frames at 1 px per second shift the list by about half a pixel, yet give twelve rows
    // more than one frame each to be refilled.
    scroll->SetVelocity({0, 1});
    Step(30, 1.0f / 60);
    ExpectViewportCovered(300);
    // Back at the start with stale rows the list starts over.
    scroll->SetVelocity({0, 0});
    SetOffset(0);
    Step(1, 1.0f / 60);
    ExpectViewportCovered(300);
}

TEST_F(ScrollerTest, PullLabelsAndOnPullOnRelease) {
    MakeList();
    // With no limit on movement the content follows the pointer past the end, so the offset can be
    // compared exactly with the length of the pull.
    scroll->movementType = engine::ScrollView::MovementType::Unrestricted;
    scroller->InitData(30, false);
    GameObject* top = list->Find("Viewport/TopLabel");
    ASSERT_NE(top, nullptr);
    auto* label = top->GetComponent<engine::Label>();
    EXPECT_FALSE(top->activeSelf());

    struct Case {
        float pull;
        bool shown;
        std::string text;
        std::vector<Direction> reports;
    };
    // Pull lengths on either side of both limits: 60 shows nothing, 100 shows the label but
    // reports nothing on release, and 130 reports once. For 130 the pointer goes from 530 to 400
    // and the offset ends at -130.
    const Case cases[] = {{60, false, "", {}},
                          {100, true, "Pull to refresh", {}},
                          {130, true, "Release to load", {Direction::Top}}};
    for (const Case& c : cases) {
        pulls.clear();
        SetOffset(0);
        scroll->StopMovement();
        Step(1, 0.02f);
        // The drag begins once the pointer passed the threshold; the content follows from there.
        events->PointerDown(0, {960, 540});
        events->PointerMove(0, {960, 530});
        events->PointerMove(0, {960, 530 - c.pull});
        Step(1, 0.02f);
        EXPECT_FLOAT_EQ(Offset(), -c.pull);
        EXPECT_EQ(top->activeSelf(), c.shown) << c.pull;
        if (c.shown) {
            EXPECT_EQ(label->text(), c.text);
        }
        events->PointerUp(0, {960, 530 - c.pull});
        EXPECT_EQ(pulls, c.reports) << c.pull;
        // One report per release: a second drop reports nothing.
        engine::PointerEventData again;
        scroller->OnDrop(again);
        EXPECT_EQ(pulls, c.reports);
    }

    // Past the bottom of a long list.
    pulls.clear();
    // Largest regular offset: 30 items give 3,078, less 1,000 is 2,078. The list starts 300 short
    // of it and the drag carries it 420, from pointer 560 to 980, so it ends 120 past the end.
    float far = Rect(content).sizeDelta().y - 1000;
    SetOffset(far - 300);
    Step(1, 0.02f);
    events->PointerDown(0, {960, 540});
    events->PointerMove(0, {960, 560});
    events->PointerMove(0, {960, 540 + 300 + 140});
    Step(1, 0.02f);
    GameObject* bottom = list->Find("Viewport/BottomLabel");
    EXPECT_TRUE(bottom->activeSelf());
    EXPECT_EQ(bottom->GetComponent<engine::Label>()->text(), "Release to load");
    events->PointerUp(0, {960, 540 + 440});
    EXPECT_EQ(pulls, std::vector<Direction>{Direction::Bottom});
}

TEST_F(ScrollerTest, PullsAreOffAtAnEndThatDisablesThem) {
    // The switch is set while the list is still inactive. The drag then goes 190 past the top,
    // well over the 130 that reports in the test above.
    MakeList(true, [](Scroller& s) { s.IsPullTop = false; });
    scroll->movementType = engine::ScrollView::MovementType::Unrestricted;
    scroller->InitData(30, false);
    events->PointerDown(0, {960, 540});
    events->PointerMove(0, {960, 530});
    events->PointerMove(0, {960, 340});
    Step(1, 0.02f);
    EXPECT_FALSE(list->Find("Viewport/TopLabel")->activeSelf());
    events->PointerUp(0, {960, 340});
    EXPECT_TRUE(pulls.empty());
}

TEST_F(ScrollerTest, HorizontalPullPastTheLeftEndReportsLeft) {
    MakeList(false);
    scroll->movementType = engine::ScrollView::MovementType::Unrestricted;
    scroller->InitData(30, false);
    Step(1, 0.02f);
    events->PointerDown(0, {960, 540});
    // The first 10 px only start the drag; the content follows the remaining 140, and a positive x
    // means past the left end.
    events->PointerMove(0, {970, 540});
    events->PointerMove(0, {970 + 140, 540});
    Step(1, 0.02f);
    EXPECT_FLOAT_EQ(Offset(), 140);
    GameObject* left = list->Find("Viewport/LeftLabel");
    EXPECT_TRUE(left->activeSelf());
    EXPECT_EQ(left->GetComponent<engine::Label>()->text(), "Release to load");
    events->PointerUp(0, {1110, 540});
    EXPECT_EQ(pulls, std::vector<Direction>{Direction::Left});
}

TEST_F(ScrollerTest, MoveToSideAcceptsOneMoveEvery500Ms) {
    // Frames of 1/16 s: the move's t runs 0, 0.25, ... 1 exactly.
    const float frame = 1.0f / 16;
    MakeList();
    scroller->InitData(100, false);
    Step(1, frame);
    // Normalised position is 1 at the top and 0 at the bottom. Three frames give t = 0, 0.25 and
    // 0.5, hence the halfway check below.
    scroller->MoveToSide(1, Direction::Bottom);
    EXPECT_TRUE(scroller->IsMoving());
    Step(3, frame);
    EXPECT_NEAR(scroller->NormalizedPosition(), 0.5f, 0.01f);
    // 187 ms later: ignored, the list keeps going down.
    scroller->MoveToSide(scroller->NormalizedPosition(), Direction::Top);
    Step(2, frame);
    EXPECT_NEAR(scroller->NormalizedPosition(), 0.0f, 0.01f);
    EXPECT_TRUE(scroller->IsMoving());
    // The frame that applies t = 1 still counts as moving; only the next one ends the move and
    // hands over to the glide.
    Step(1, frame);
    EXPECT_FALSE(scroller->IsMoving());
    EXPECT_FLOAT_EQ(scroll->velocity().y, Scroller::SCROLL_SPEED) << "glides on toward the end";

    Step(2, frame);  // 500 ms after the first move
    scroller->MoveToSide(scroller->NormalizedPosition(), Direction::Top);
    EXPECT_TRUE(scroller->IsMoving());
    Step(5, frame);
    EXPECT_NEAR(scroller->NormalizedPosition(), 1.0f, 0.01f);
    Step(1, frame);
    EXPECT_FALSE(scroller->IsMoving());
    EXPECT_FLOAT_EQ(scroll->velocity().y, -Scroller::SCROLL_SPEED);
}

// The last step of a move seldom lands on t = 1 exactly: the list must still end at the side.
TEST_F(ScrollerTest, MoveToSideReachesTheEndAtAnyFrameRate) {
    struct Case {
        float fps;
        bool vertical;
        Direction direction;
        float start, end;
    };
    const Case cases[] = {
        {60, true, Direction::Bottom, 1, 0},  {50, true, Direction::Bottom, 1, 0},
        {30, true, Direction::Bottom, 1, 0},  {144, true, Direction::Bottom, 1, 0},
        {47, true, Direction::Top, 0, 1},     {90, true, Direction::Top, 0, 1},
        {50, false, Direction::Right, 0, 1},  {75, false, Direction::Left, 1, 0},
        {120, false, Direction::Right, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps, " + (c.vertical ? "vertical" : "horizontal"));
        // Each case needs its own list, and MakeList overwrites the pointer, so the former list is
        // destroyed first.
        if (list)
            engine::Destroy(list);
        MakeList(c.vertical);
        scroller->InitData(100, false);
        const float frame = 1.0f / c.fps;
        Step(1, frame);
        if (c.vertical)
            scroll->SetVerticalNormalizedPosition(c.start);
        else
            scroll->SetHorizontalNormalizedPosition(c.start);
        Step(1, frame);
        scroller->MoveToSide(c.start, c.direction);
        ASSERT_TRUE(scroller->IsMoving());
        // The cap keeps a move that never finishes from hanging the test; the assertion below then
        // reports it.
        for (int i = 0; i < 1000 && scroller->IsMoving(); ++i)
            Step(1, frame);
        ASSERT_FALSE(scroller->IsMoving());
        Step(static_cast<int>(c.fps), frame);  // the glide settles against the end
        // Within a pixel of the 9,218 px the content can travel.
        EXPECT_NEAR(scroller->NormalizedPosition(), c.end, 1.0f / 9218);
    }
}

TEST_F(ScrollerTest, ScrollToStopsOnceTheTargetIsFilled) {
    // Frames of 1/64 s: each step of the move shifts the content by less than the rows span.
    const float frame = 1.0f / 64;
    MakeList();
    scroller->InitData(100, false);
    Step(1, frame);
    // Item 40 starts at 4,090 of 10,218, so the move passes it long before the bottom and only its
    // fill can stop the list there.
    scroller->ScrollTo(40);
    for (int i = 0; i < 100 && scroller->IsMoving(); ++i)
        Step(1, frame);
    EXPECT_FALSE(scroller->IsMoving());
    EXPECT_EQ(scroll->velocity().y, 0) << "the fill of the target stopped the move";
    // Starts above any index of a 100-item list, so the first active row replaces it.
    int first = 1000;
    bool shown = false;
    for (GameObject* row : ActiveRows()) {
        shown = shown || row->name() == "40";
        first = std::min(first, std::stoi(row->name()));
    }
    EXPECT_TRUE(shown);
    EXPECT_GT(scroller->NormalizedPosition(), 0.05f) << "stopped on the way, not at the end";

    // Toward an item already in a row: no fill stops it, it runs to the end.
    scroller->ScrollTo(first);
    Step(20, 1.0f / 16);
    EXPECT_GT(scroller->NormalizedPosition(), 0.99f);
    EXPECT_FALSE(scroller->IsMoving());
}

TEST_F(ScrollerTest, RecycleShrinksTheContentAndRefillsRowsByName) {
    MakeList();
    scroller->InitData(20, false);
    Step(1, 0.02f);
    float before = Rect(content).sizeDelta().y;
    fills = 0;
    // With 20 items loaded the rows hold 0 to 11, so item 3 is in a row. Later items move up one
    // index, which changes what the rows show and forces a refill.
    scroller->Recycle(3);
    EXPECT_EQ(scroller->Count(), 19);
    EXPECT_FLOAT_EQ(Rect(content).sizeDelta().y, before - 100 - 2);
    EXPECT_EQ(fills, 12) << "every shown row refilled";
    for (GameObject* row : ActiveRows()) {
        int item = std::stoi(row->name());
        // Equal sizes make the expected start depend on the index alone, so the cached table stays
        // valid after an item is removed.
        EXPECT_FLOAT_EQ(Rect(row).anchoredPosition().y, -ItemTop(item));
    }
    // An item not in a row: rows and content length stay.
    fills = 0;
    scroller->Recycle(17);
    EXPECT_EQ(fills, 0);
    scroller->RecycleAll();
    EXPECT_TRUE(ActiveRows().empty());
    // Clearing hides the rows but keeps the list initialised, so the next InitData can show three
    // of them again.
    EXPECT_TRUE(scroller->IsInited());
    scroller->InitData(3, false);
    EXPECT_EQ(ActiveRows().size(), 3u);
}

TEST_F(ScrollerTest, RefreshViewsBuildsNewRows) {
    MakeList();
    scroller->InitData(50, false);
    // These pointers are only compared below, never followed, since the rows behind them are
    // replaced.
    auto old = scroller->GetAllViews();
    scroller->RefreshViews(50);
    EXPECT_FALSE(scroller->IsInited());
    scroller->InitData(50, false);
    Step(1, 0.02f);
    EXPECT_EQ(rowsBuilt, 24);
    // Twenty-four were built but twelve remain under the content, so the old rows are gone and not
    // merely hidden.
    EXPECT_EQ(content->ChildCount(), 12u);
    for (GameObject* row : scroller->GetAllViews())
        EXPECT_EQ(std::find(old.begin(), old.end(), row), old.end());
}

TEST_F(ScrollerTest, HorizontalListPlacesRowsRightwards) {
    MakeList(false);
    scroller->InitData(200, false);
    EXPECT_EQ(scroller->ViewsCount(), 12);
    EXPECT_FLOAT_EQ(Rect(content).sizeDelta().x, 200 * 100 + 20 + 2 * 199);
    // Jumps five viewport widths in one frame, so no row can keep its item. The view now spans
    // 5,000 to 6,000.
    SetOffset(-5000);
    Step(1, 0.02f);
    std::map<int, GameObject*> byItem;
    for (GameObject* row : ActiveRows())
        byItem[std::stoi(row->name())] = row;
    // Item 49 starts at 5,008 and item 58 at 5,926, so both lie in that span.
    for (int i = 49; i <= 58; ++i) {
        ASSERT_TRUE(byItem.count(i)) << i;
        EXPECT_FLOAT_EQ(Rect(byItem[i]).anchoredPosition().x, ItemTop(i));
        EXPECT_EQ(filled[byItem[i]], i);
    }
    EXPECT_NE(list->Find("Viewport/LeftLabel"), nullptr);
    EXPECT_NE(list->Find("Viewport/RightLabel"), nullptr);
}

}  // namespace
