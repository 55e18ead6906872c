/*
 * Checks where horizontal and vertical layout groups put their children, and when they do so. Most
 * placements come from tables: RunCases builds a fresh 400x200 group with children A, B and C,
 * lets the case change its settings, steps the engine and compares each child's area with the
 * expected one. The later tests keep one group alive and change its inputs, to see which changes
 * trigger a new layout and at which moment. The last one nests two groups. Areas are measured from
 * the top-left corner of the object in `group`, so that member must be set before AreaOf is used.
 */
#include "engine/ui/LayoutGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/UiFixture.h"

namespace enginetest {
namespace {

using engine::ChildAlignment;
using engine::GameObject;
using engine::LayoutElement;
using engine::LayoutGroup;
using engine::Vector2;

// A rectangle measured from the group's top-left corner, y going down.
struct Area {
    float x, y, w, h;
};
std::ostream& operator<<(std::ostream& os, const Area& b) {
    return os << "{" << b.x << ", " << b.y << ", " << b.w << ", " << b.h << "}";
}

// Declared early because Case::set takes a reference to it.
class LayoutTest;

// One layout: what the case sets on a fresh group and where A, B and C end up.
struct Case {
    std::string name;
    std::function<void(LayoutTest&, LayoutGroup&)> set;
    // In the order A, B, C.
    std::vector<Area> expected;
};

// A 400x200 group in the middle of the canvas with three children of different sizes, created
// off-centre so that a layout that does nothing shows.
class LayoutTest : public UiTest {
public:
    // Replaces group, a, b and c, so pointers taken from an earlier call no longer belong to the
    // current group. The returned layout still has its default settings, and nothing has been laid
    // out yet.
    template <class Group>
    Group* MakeGroup() {
        group = engine::CreateUIObject("Group", canvas);
        Rect(group).SetSizeDelta({400, 200});
        auto* layout = group->AddComponent<Group>();
        a = Child("A", {60, 40});
        b = Child("B", {80, 50});
        c = Child("C", {100, 30});
        return layout;
    }
    GameObject* Child(const std::string& name, Vector2 size) {
        GameObject* child = engine::CreateUIObject(name, group);
        Rect(child).SetSizeDelta(size);
        Rect(child).SetAnchoredPosition({-500, -500});
        return child;
    }
    Area AreaOf(GameObject* object) {
        engine::Rect g = Rect(group).WorldRect();
        engine::Rect r = Rect(object).WorldRect();
        // World rectangles have y going up, so the distance down from the group's top edge is the
        // group's top minus the child's top.
        return {r.x - g.x, (g.y + g.height) - (r.y + r.height), r.width, r.height};
    }
    // Compares by index with A, B and C, so expected may hold three areas at most. All three
    // children must still exist, which is why RunCases calls this before it destroys the group.
    void ExpectAreas(const std::vector<Area>& expected) {
        std::vector<GameObject*> children{a, b, c};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            Area got = AreaOf(children[i]);
            const Area& want = expected[i];
            EXPECT_TRUE(std::abs(got.x - want.x) < 1e-3f && std::abs(got.y - want.y) < 1e-3f &&
                        std::abs(got.w - want.w) < 1e-3f && std::abs(got.h - want.h) < 1e-3f)
                << children[i]->name() << " is " << got << ", not " << want;
        }
    }
    static void Prefer(GameObject* child, float width, float height) {
        // Reuses an element that is already there, so a second call changes the preferred size
        // instead of adding another component. The tests pass -1 for the axis they do not
        // exercise.
        auto* element = child->GetComponent<LayoutElement>();
        if (!element)
            element = child->AddComponent<LayoutElement>();
        element->preferredWidth = width;
        element->preferredHeight = height;
    }

    template <class Group>
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& one : cases) {
            SCOPED_TRACE(one.name);
            one.set(*this, *MakeGroup<Group>());
            Step();
            ExpectAreas(one.expected);
            // Removed at once, so that the next case starts with no earlier group left on the
            // canvas.
            engine::DestroyImmediate(group);
        }
    }

    // These are public because the case lambdas reach them through a LayoutTest reference, which
    // protected access from the derived test classes would not allow.
    GameObject* group = nullptr;
    GameObject *a = nullptr, *b = nullptr, *c = nullptr;
};

// Where B sits untouched: 500 left of and below the group's centre.
constexpr Area B_UNTOUCHED{200 - 500 - 40, 100 + 500 - 25, 80, 50};

using HorizontalLayoutTest = LayoutTest;

TEST_F(HorizontalLayoutTest, PlacesActiveChildrenLeftToRight) {
    const std::vector<Case> cases = {
        {"upper left, nothing else",
         [](LayoutTest&, LayoutGroup&) {},
         {{0, 0, 60, 40}, {60, 0, 80, 50}, {140, 0, 100, 30}}},
        {"padding and spacing",
         [](LayoutTest&, LayoutGroup& g) {
             // The order is left, right, top, bottom. A starts at 10, B at 10 + 60 + 8 = 78 and C
             // at 78 + 80 + 8 = 166.
             g.padding = {10, 20, 5, 15};
             g.spacing = 8;
         },
         {{10, 5, 60, 40}, {78, 5, 80, 50}, {166, 5, 100, 30}}},
        {"middle centre",
         [](LayoutTest&, LayoutGroup& g) {
             // The row is 240 + 2 * 10 = 260 wide, so it starts at (400 - 260) / 2 = 70. Each
             // child is centred by its own height: A at (200 - 40) / 2 = 80.
             g.childAlignment = ChildAlignment::MiddleCenter;
             g.spacing = 10;
         },
         {{70, 80, 60, 40}, {140, 75, 80, 50}, {230, 85, 100, 30}}},
        {"lower right inside the padding",
         [](LayoutTest&, LayoutGroup& g) {
             // The 240 wide row ends at 380, so it starts at 140. Bottoms meet at 190, which puts
             // A's top at 150.
             g.childAlignment = ChildAlignment::LowerRight;
             g.padding = {0, 20, 0, 10};
         },
         {{140, 150, 60, 40}, {200, 140, 80, 50}, {280, 160, 100, 30}}},
        {"negative spacing overlaps",
         [](LayoutTest&, LayoutGroup& g) { g.spacing = -10; },
         {{0, 0, 60, 40}, {50, 0, 80, 50}, {120, 0, 100, 30}}},
        {"expand without control centres each child in its share",
         [](LayoutTest&, LayoutGroup& g) {
             // Free room is 400 - 240 - 10 = 150, so each share is 50 wider than its child and the
             // child sits 25 into it. B's share starts at 110 + 5 = 115, hence 140; C's starts at
             // 115 + 130 + 5 = 250, hence 275.
             g.childAlignment = ChildAlignment::UpperCenter;
             g.childForceExpandWidth = true;
             g.spacing = 5;
         },
         {{25, 0, 60, 40}, {140, 0, 80, 50}, {275, 0, 100, 30}}},
        {"controlled widths: preferred size (none is 0)",
         [](LayoutTest& t, LayoutGroup& g) {
             // A has no LayoutElement and shrinks to width 0, but it still takes its spacing, so B
             // starts at 10.
             g.childControlWidth = true;
             g.spacing = 10;
             Prefer(t.b, 60, -1);
             Prefer(t.c, 90, -1);
         },
         {{0, 0, 0, 40}, {10, 0, 60, 50}, {80, 0, 90, 30}}},
        {"controlled and expanded widths share the free room",
         [](LayoutTest& t, LayoutGroup& g) {
             // The inner width is 380. Less 20 of spacing and 150 of preferred widths, 210 remain,
             // 70 for each child: 0 + 70, 60 + 70 and 90 + 70.
             g.childControlWidth = true;
             g.childForceExpandWidth = true;
             g.padding = {10, 10, 0, 0};
             g.spacing = 10;
             Prefer(t.b, 60, -1);
             Prefer(t.c, 90, -1);
         },
         {{10, 0, 70, 40}, {90, 0, 130, 50}, {230, 0, 160, 30}}},
        {"controlled and expanded heights fill the inner height",
         [](LayoutTest&, LayoutGroup& g) {
             // 200 - 10 - 20 = 170 for each child, whatever its own height was.
             g.childAlignment = ChildAlignment::MiddleLeft;
             g.childControlHeight = true;
             g.childForceExpandHeight = true;
             g.padding = {0, 0, 10, 20};
         },
         {{0, 10, 60, 170}, {60, 10, 80, 170}, {140, 10, 100, 170}}},
        {"controlled heights: preferred, at most the inner height",
         [](LayoutTest& t, LayoutGroup& g) {
             // A has no preferred height and becomes 0 high at the middle, y 100. B's 300 is cut
             // to 200, and C's 20 is centred at (200 - 20) / 2 = 90.
             g.childAlignment = ChildAlignment::MiddleLeft;
             g.childControlHeight = true;
             Prefer(t.b, -1, 300);
             Prefer(t.c, -1, 20);
         },
         {{0, 100, 60, 0}, {60, 0, 80, 200}, {140, 90, 100, 20}}},
        {"preferred sizes do not count where the group does not control",
         [](LayoutTest& t, LayoutGroup&) { Prefer(t.b, 10, 10); },
         {{0, 0, 60, 40}, {60, 0, 80, 50}, {140, 0, 100, 30}}},
        {"an inactive child leaves no gap and stays where it was",
         [](LayoutTest& t, LayoutGroup&) { t.b->SetActive(false); },
         {{0, 0, 60, 40}, B_UNTOUCHED, {60, 0, 100, 30}}},
        {"an ignored child leaves no gap and stays where it was",
         [](LayoutTest& t, LayoutGroup&) {
             t.b->AddComponent<LayoutElement>()->ignoreLayout = true;
         },
         {{0, 0, 60, 40}, B_UNTOUCHED, {60, 0, 100, 30}}},
        {"a disabled layout element counts for nothing",
         [](LayoutTest& t, LayoutGroup&) {
             auto* element = t.b->AddComponent<LayoutElement>();
             element->ignoreLayout = true;
             // Disabling the element also switches off its ignoreLayout, so B is placed like any
             // other child.
             element->SetEnabled(false);
         },
         {{0, 0, 60, 40}, {60, 0, 80, 50}, {140, 0, 100, 30}}},
    };
    RunCases<engine::HorizontalLayoutGroup>(cases);
}

using VerticalLayoutTest = LayoutTest;

TEST_F(VerticalLayoutTest, PlacesActiveChildrenTopToBottom) {
    const std::vector<Case> cases = {
        {"upper left with spacing",
         [](LayoutTest&, LayoutGroup& g) { g.spacing = 10; },
         {{0, 0, 60, 40}, {0, 50, 80, 50}, {0, 110, 100, 30}}},
        {"lower right inside the padding",
         [](LayoutTest&, LayoutGroup& g) {
             // The column is 120 high and ends at 190, so it starts at 70. Each right edge is at
             // 390, so A's x is 390 - 60 = 330.
             g.childAlignment = ChildAlignment::LowerRight;
             g.padding = {0, 10, 0, 10};
         },
         {{330, 70, 60, 40}, {310, 110, 80, 50}, {290, 160, 100, 30}}},
        {"middle centre",
         [](LayoutTest&, LayoutGroup& g) { g.childAlignment = ChildAlignment::MiddleCenter; },
         {{170, 40, 60, 40}, {160, 80, 80, 50}, {150, 130, 100, 30}}},
        {"expand without control centres each child in its share",
         [](LayoutTest&, LayoutGroup& g) {
             // Free room is 200 - 120 - 20 = 60, 20 for each share, so a child sits 10 into its
             // share. B's share starts at 60 + 10 = 70, hence 80; C's starts at 70 + 70 + 10 =
             // 150, hence 160.
             g.childAlignment = ChildAlignment::MiddleLeft;
             g.childForceExpandHeight = true;
             g.spacing = 10;
         },
         {{0, 10, 60, 40}, {0, 80, 80, 50}, {0, 160, 100, 30}}},
        {"controlled and expanded widths fill the inner width",
         [](LayoutTest&, LayoutGroup& g) {
             // The children take the inner width of 400 - 10 - 30 = 360 and keep their own
             // heights.
             g.childAlignment = ChildAlignment::UpperCenter;
             g.childControlWidth = true;
             g.childForceExpandWidth = true;
             g.padding = {10, 30, 0, 0};
         },
         {{10, 0, 360, 40}, {10, 40, 360, 50}, {10, 90, 360, 30}}},
        {"controlled and expanded heights share the free room",
         [](LayoutTest& t, LayoutGroup& g) {
             // 200 - 10 of padding - 20 of spacing - 80 of preferred heights leaves 90, 30 for
             // each child. A has no preferred height and gets just its 30, B gets 60 and C gets
             // 80.
             g.childControlHeight = true;
             g.childForceExpandHeight = true;
             g.padding = {0, 0, 10, 0};
             g.spacing = 10;
             Prefer(t.b, -1, 30);
             Prefer(t.c, -1, 50);
         },
         {{0, 10, 60, 30}, {0, 50, 80, 60}, {0, 120, 100, 80}}},
        {"an inactive child leaves no gap",
         [](LayoutTest& t, LayoutGroup&) { t.b->SetActive(false); },
         {{0, 0, 60, 40}, B_UNTOUCHED, {0, 40, 100, 30}}},
    };
    RunCases<engine::VerticalLayoutGroup>(cases);
}

TEST_F(HorizontalLayoutTest, ChildrenKeepTheirAnchorsAndPivots) {
    auto* layout = MakeGroup<engine::HorizontalLayoutGroup>();
    layout->childAlignment = ChildAlignment::MiddleCenter;
    // Each child gets other anchors and another pivot, yet the places match a plain centred row:
    // 240 wide, starting at 80. The group has to convert each place into the child's own anchor
    // terms.
    Rect(a).SetAnchors({0, 1}, {0, 1});
    Rect(a).SetPivot({0, 1});
    Rect(b).SetAnchors({1, 0}, {1, 0});
    Rect(b).SetPivot({1, 0});
    Rect(c).SetAnchors({0.5f, 0}, {0.5f, 1});  // stretched over the height, 100 less
    Rect(c).SetSizeDelta({100, -100});
    Step();
    ExpectAreas({{80, 80, 60, 40}, {140, 75, 80, 50}, {220, 50, 100, 100}});
    EXPECT_EQ(Rect(a).anchorMin(), (Vector2{0, 1}));
    EXPECT_EQ(Rect(b).pivot(), (Vector2{1, 0}));
    EXPECT_EQ(Rect(c).anchorMax(), (Vector2{0.5f, 1}));
    // Still a size relative to the stretched anchors: 200 - 100 gives the height of 100 seen
    // above, centred at y 50.
    EXPECT_EQ(Rect(c).sizeDelta(), (Vector2{100, -100}));
}

// The x of each named child in the group, left to right.
using Row = std::vector<std::pair<std::string, float>>;

TEST_F(HorizontalLayoutTest, LaysOutAgainWhenItsInputsChange) {
    auto* layout = MakeGroup<engine::HorizontalLayoutGroup>();
    layout->spacing = 10;
    struct Change {
        std::string name;
        std::function<void()> change;
        Row expected;
    };
    // The steps build on each other, since all of them act on the same group. Their order matters:
    // once A is destroyed, no later step may touch it.
    const std::vector<Change> changes = {
        {"first layout", [] {}, {{"A", 0}, {"B", 70}, {"C", 160}}},
        {"a child is resized",
         [&] {
             Rect(a).SetSizeDelta({100, 40});
         },
         {{"A", 0}, {"B", 110}, {"C", 200}}},
        {"a child is deactivated", [&] { b->SetActive(false); }, {{"A", 0}, {"C", 110}}},
        {"it is activated again", [&] { b->SetActive(true); }, {{"A", 0}, {"B", 110}, {"C", 200}}},
        {"a child is added",
         [&] {
             Child("D", {20, 20});
         },
         {{"A", 0}, {"B", 110}, {"C", 200}, {"D", 310}}},
        {"children are reordered",
         [&] { c->SetAsFirstSibling(); },
         {{"C", 0}, {"A", 110}, {"B", 220}, {"D", 310}}},
        {"a child is destroyed", [&] { engine::Destroy(a); }, {{"C", 0}, {"B", 110}, {"D", 200}}},
        {"a setting changes", [&] { layout->spacing = 0; }, {{"C", 0}, {"B", 100}, {"D", 180}}},
        {"the alignment changes",
         [&] { layout->childAlignment = ChildAlignment::UpperRight; },
         {{"C", 200}, {"B", 300}, {"D", 380}}},
        {"the group is resized",
         [&] {
             Rect(group).SetSizeDelta({500, 200});
         },
         {{"C", 300}, {"B", 400}, {"D", 480}}},
        {"a new child of the same size takes a removed one's place",
         [&] {
             // The number of children and their sizes are the same as before, so a check on those
             // alone would miss the swap and leave E at its off-centre start.
             engine::DestroyImmediate(group->Find("D"));
             Child("E", {20, 20});
         },
         {{"C", 300}, {"B", 400}, {"E", 480}}},
        {"a controlled child's preferred size changes",
         [&] {
             layout->childControlWidth = true;
             Prefer(group->Find("C"), 100, -1);
             Prefer(b, 80, -1);
             Prefer(group->Find("E"), 20, -1);
             // Settles the switch to controlled widths first, so that B's new preferred width is
             // the one change left for the step in the loop. The row then is 100 + 40 + 20 = 160
             // wide and starts at 500 - 160 = 340.
             Step();
             Prefer(b, 40, -1);
         },
         {{"C", 340}, {"B", 440}, {"E", 480}}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.change();
        Step();
        Row row;
        // Children come in sibling order, so the comparison checks the order as well as the
        // positions.
        for (GameObject* child : group->Children())
            if (child->activeSelf())
                row.emplace_back(child->name(), AreaOf(child).x);
        EXPECT_EQ(row, change.expected);
    }
}

TEST_F(HorizontalLayoutTest, ChildrenMoveAtTheUiPassOrAtLayoutNowAndOnlyWhenSomethingChanged) {
    auto* layout = MakeGroup<engine::HorizontalLayoutGroup>();
    Step();
    auto* ui = engine::Services::Get<engine::UiSystem>();

    // Within a frame nothing moves until the UI's pass: a raycast brings the layout up to date.
    Rect(a).SetSizeDelta({100, 40});
    // Still the old place, although A is already 100 wide.
    EXPECT_EQ(AreaOf(b).x, 60);
    ui->RaycastAll({0, 0});
    EXPECT_EQ(AreaOf(b).x, 100);
    // LayoutNow does at once.
    Rect(a).SetSizeDelta({60, 40});
    layout->LayoutNow();
    EXPECT_EQ(AreaOf(b).x, 60);

    // A child moved by someone else (a tween) stays while the inputs stay the same...
    Rect(b).SetAnchoredPosition({0, 0});
    Step(3);
    // B's centre is at the group's centre, so its left edge is at 200 - 40 = 160.
    EXPECT_EQ(AreaOf(b).x, 160);
    // ...until the group is marked dirty or an input changes.
    layout->SetDirty();
    Step();
    EXPECT_EQ(AreaOf(b).x, 60);
    Rect(b).SetAnchoredPosition({0, 0});
    Rect(c).SetSizeDelta({90, 30});
    Step();
    // C comes after B in the row, yet its new size makes the group place all its children again, B
    // included.
    EXPECT_EQ(AreaOf(b).x, 60);

    // A disabled group leaves its children alone; enabled again, it lays them out.
    layout->SetEnabled(false);
    Rect(a).SetSizeDelta({10, 40});
    Step();
    // B does not follow A's new width until the group is enabled again.
    EXPECT_EQ(AreaOf(b).x, 60);
    layout->SetEnabled(true);
    Step();
    EXPECT_EQ(AreaOf(b).x, 10);
}

TEST_F(VerticalLayoutTest, OuterGroupsLayOutBeforeTheGroupsInsideThem) {
    // Set by hand, since MakeGroup is not used here and AreaOf measures from this object.
    group = engine::CreateUIObject("Group", canvas);
    Rect(group).SetSizeDelta({400, 200});
    // The row and its group exist before the outer group, so they are known to the UI first.
    GameObject* row = engine::CreateUIObject("Row", group);
    Rect(row).SetSizeDelta({100, 50});
    auto* inner = row->AddComponent<engine::HorizontalLayoutGroup>();
    inner->childAlignment = ChildAlignment::MiddleRight;
    GameObject* icon = engine::CreateUIObject("Icon", row);
    Rect(icon).SetSizeDelta({50, 50});
    auto* outer = group->AddComponent<engine::VerticalLayoutGroup>();
    outer->childControlWidth = true;
    outer->childForceExpandWidth = true;

    // One pass sizes the row to the group's width and then right-aligns the icon in it.
    engine::Services::Get<engine::UiSystem>()->RunLayouts();
    EXPECT_EQ(AreaOf(row).w, 400);
    // 400 - 50 = 350. Were the inner group to run first, it would align the icon in the row's old
    // width of 100.
    EXPECT_EQ(AreaOf(icon).x, 350);

    // LayoutNow carries a change down at once.
    outer->padding.right = 100;
    outer->LayoutNow();
    EXPECT_EQ(AreaOf(row).w, 300);
    // The outer call reaches the inner group too: 300 - 50 = 250, with no call on the inner one.
    EXPECT_EQ(AreaOf(icon).x, 250);
}

}  // namespace
}  // namespace enginetest
