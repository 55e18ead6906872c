/*
 * Checks how achievement rows and the achievements screen turn a catalogue and a progress count
 * into what the player sees. Two free helpers build catalogue records, and the fixture writes
 * progress into the user's data, which the rows read back by achievement id. One test fills a
 * single row directly, again and again; the others go through User and OpenScreen, then step the
 * app until the list has made its rows. Progress has to be in place before a row is filled,
 * because the tests expect a new count only on the next fill.
 */
#include "shop/achievements/AchievementsScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "shop/achievements/AchievementItemController.h"
#include "shop/achievements/StagesController.h"
#include "tests/shop/ShopFixture.h"

namespace shoptest {
namespace {

// The index goes into the name and url, so a bound title tells which stage the row chose: {10, 50}
// gives "Stage 0" at 10 and "Stage 1" at 50. The tests pass the values in ascending order.
Json Stages(const std::vector<long long>& values) {
    Json stages = Json::Array();
    for (std::size_t i = 0; i < values.size(); ++i)
        stages.Add(Json::Object({{"value", values[i]},
                                 {"name", "Stage " + std::to_string(i)},
                                 {"url", "ach-" + std::to_string(i)}}));
    return stages;
}

// The "hidden" key is written only when true, so ordinary records also cover the case where the
// key is absent.
Json Achievement(int id, int sort, const std::vector<long long>& values, bool hidden = false) {
    Json a = Json::Object({{"id", id}, {"sort", sort}, {"stages", Stages(values)}});
    if (hidden)
        a.Set("hidden", true);
    return a;
}

class AchievementsScreenTest : public ShopFixture {
protected:
    // A row made from the real template, standing where the screen's rows stand.
    AchievementItemController* MakeRow() {
        // The screen has to be found even while "Main" is the open one, which is how the row test
        // calls this. The result is used unchecked, so the app must be launched first.
        auto* screen = engine::FindObjectOfType<AchievementsScreen>(true);
        engine::GameObject* row = engine::Instantiate(
            engine::Engine::Current().resources().LoadTemplate(AchievementItemController::TEMPLATE),
            screen->gameObject());
        return row->GetComponent<AchievementItemController>();
    }
    // Replaces the whole "ach" array, so after a call only this one achievement has any progress.
    void SetProgress(int id, long long count) {
        engine::Services::Get<User>()->Data().Set(
            "ach", Json::Array({Json::Object({{"id", id}, {"count", count}, {"old", 0}})}));
    }
    static float X(StageItem* item) {
        return item->gameObject()->TransformAs<engine::RectTransform>()->anchoredPosition().x;
    }
    // Counts the lit markers without saying which ones they are; a caller that cares about their
    // order must check the items itself.
    static int LitMarkers(StagesController* bar) {
        int lit = 0;
        for (int i = 0; i < bar->Count(); ++i)
            lit += bar->Item(i)->IsOn() ? 1 : 0;
        return lit;
    }
};

// The shown stage, the markers lit and the fill, for bars of 1, 2, 3 and 5 stages with counts
// at and between their values.
TEST_F(AchievementsScreenTest, ARowShowsTheNextStageItsMarkersAndTheFillAsTheProgressGoes) {
    Launch();
    // The title is that of the first stage not yet reached, or of the last stage once all are
    // reached. In that finished state "current" is expected to be empty and the fill to be 1.
    struct Case {
        std::vector<long long> stages;
        long long count;
        int lit;
        const char* title;
        bool done;
        const char* current;
        float fill;
    };
    // The first marker stands at fill 0 and each gap between markers is worth 1/(n-1), however far
    // apart the values are. For {5, 25, 100, 500, 1000} at 300, two gaps are full (0.5) and
    // (300-100)/(500-100) = 0.5 of the third adds 0.125, giving 0.625. Below the first value the
    // fill stays 0, and a single stage jumps from 0 to 1. A count equal to a value has reached
    // that stage.
    const Case cases[] = {
        {{10}, 0, 0, "Stage 0", false, "0", 0},
        {{10}, 9, 0, "Stage 0", false, "9", 0},
        {{10}, 10, 1, "Stage 0", true, "", 1},
        {{10, 50}, 5, 0, "Stage 0", false, "5", 0},
        {{10, 50}, 30, 1, "Stage 1", false, "30", 0.5f},
        {{10, 50}, 50, 2, "Stage 1", true, "", 1},
        {{10, 50, 100}, 5, 0, "Stage 0", false, "5", 0},
        {{10, 50, 100}, 30, 1, "Stage 1", false, "30", 0.25f},
        {{10, 50, 100}, 150, 3, "Stage 2", true, "", 1},
        {{5, 25, 100, 500, 1000}, 25, 2, "Stage 2", false, "25", 0.25f},
        {{5, 25, 100, 500, 1000}, 300, 3, "Stage 3", false, "300", 0.625f},
        {{5, 25, 100, 500, 1000}, 999, 4, "Stage 4", false, "999", 0.75f + 0.25f * 499 / 500},
        {{5, 25, 100, 500, 1000}, 1000, 5, "Stage 4", true, "", 1},
    };
    OpenScreen("Main");
    // One row serves every case, so markers left over from an earlier fill would show up in the
    // counts below.
    AchievementItemController* row = MakeRow();
    auto* bar = row->gameObject()->GetComponentInChildren<StagesController>(true);
    auto* view = row->GetComponent<AchievementItemView>();
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stages.size()) + " stages, count " + std::to_string(c.count));
        // The count is stored before SetData so that the fill finds it, under the same id as the
        // record. Each case takes a new id, so no case meets the progress or the record of the one
        // before.
        SetProgress(id, c.count);
        row->SetData(engine::FindObjectOfType<AchievementsScreen>(true),
                     Achievement(id, 0, c.stages));
        ++id;
        StepSeconds(App::FRAME_TIME);
        // Stops the test on a wrong count, since the loop below relates each marker to this number
        // of stages.
        ASSERT_EQ(bar->Count(), static_cast<int>(c.stages.size()));
        EXPECT_EQ(LitMarkers(bar), c.lit);
        EXPECT_EQ(Bound(row, "title"), c.title);
        EXPECT_EQ(Bound(row, "done"), c.done ? "true" : "false");
        EXPECT_EQ(Bound(row, "current"), c.current);
        EXPECT_NEAR(view->Target(), c.fill, 1e-4);
        // A single stage has no gaps, so dividing by n-1 would be dividing by zero; this check
        // names that failure outright.
        EXPECT_FALSE(std::isnan(view->Target()));
        // Only the markers of this achievement stand in the bar, evenly spread over it.
        EXPECT_EQ(bar->gameObject()->GetComponentsInChildren<StageItem>(true).size(),
                  c.stages.size());
        const float w = bar->Width();
        for (int i = 0; i < bar->Count(); ++i) {
            const float x = X(bar->Item(i));
            // A lone marker stands at the right end, which also keeps the division away from zero.
            // Three markers stand at 0, w/2 and w.
            const float expected = c.stages.size() == 1 ? w : w / (c.stages.size() - 1) * i;
            EXPECT_NEAR(x, expected, 0.5f) << "marker " << i;
        }
    }
}

TEST_F(AchievementsScreenTest,
       TheScreenListsTheVisibleAchievementsInTheirOrderAndLeavesTheCatalogue) {
    Launch();
    auto* user = engine::Services::Get<User>();
    // Achievement 3 is hidden, and 2 and 4 share sort 10, so they must keep their catalogue order.
    // By sort value that gives 2, 4, 5, 1.
    Json catalogue = Json::Object({{"achieves", Json::Array({
                                                    Achievement(1, 30, {10, 50}),
                                                    Achievement(2, 10, {1}),
                                                    Achievement(3, 20, {5, 10}, true),
                                                    Achievement(4, 10, {}),
                                                    Achievement(5, 20, {1, 2, 3}),
                                                })}});
    // Kept as text, so that a later change to the records, their order or their number shows in
    // the comparison.
    const std::string before = catalogue.ToString();
    user->SetAchievements(catalogue);
    // 30 lies between the values 10 and 50 of achievement 1, so its row must have moved on to
    // "Stage 1".
    user->Data().Set("ach", Json::Array({Json::Object({{"id", 1}, {"count", 30}, {"old", 0}})}));
    OpenScreen("Achievements");
    auto* screen = engine::FindObjectOfType<AchievementsScreen>(true);
    std::vector<int> listed;
    for (const Json& a : screen->ListData().Elements())
        listed.push_back(a["id"].AsInt());
    EXPECT_EQ(listed, (std::vector<int>{2, 4, 5, 1}));
    // Other readers of the catalogue still see it as it was loaded.
    EXPECT_EQ(user->Achievements().ToString(), before);

    auto* list = screen->gameObject()->GetComponentInChildren<Scroller>(true);
    // Rows are not assumed to exist as soon as the screen opens, so the test steps until the list
    // shows this one.
    ASSERT_TRUE(StepUntil([&] { return ShownRow<AchievementItemController>(list, 1) != nullptr; }));
    auto* first = ShownRow<AchievementItemController>(list, 1);
    EXPECT_EQ(Bound(first, "current"), "30");
    EXPECT_EQ(Bound(first, "title"), "Stage 1");
    // The achievement without stages shows nothing of a stage and no markers.
    auto* empty = ShownRow<AchievementItemController>(list, 4);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Bound(empty, "title"), "");
    EXPECT_EQ(empty->gameObject()->GetComponentInChildren<StagesController>(true)->Count(), 0);
    EXPECT_EQ(Bound(empty, "local"), "false");
    EXPECT_EQ(Bound(empty, "remote"), "false");

    // A second show lists the same: the first one took nothing away from the catalogue.
    OpenScreen("Main");
    OpenScreen("Achievements");
    EXPECT_EQ(screen->ListData().Size(), 4u);
}

TEST_F(AchievementsScreenTest, AProgressPushShowsOnTheRowsNextFill) {
    Launch();
    auto* user = engine::Services::Get<User>();
    user->SetAchievements(
        Json::Object({{"achieves", Json::Array({Achievement(7, 1, {5, 10, 20})})}}));
    // The push carries the achievement id, the new count and the count before it. It is handled
    // while the app steps, hence the wait before the screen is opened.
    lobby.Push("Ac", {"7", "6", "0"});
    ASSERT_TRUE(StepUntil([&] { return user->AchievementsList().Size() == 1; }));
    OpenScreen("Achievements");
    auto* list = engine::FindObjectOfType<AchievementsScreen>(true)
                     ->gameObject()
                     ->GetComponentInChildren<Scroller>(true);
    ASSERT_TRUE(StepUntil([&] { return ShownRow<AchievementItemController>(list, 7) != nullptr; }));
    EXPECT_EQ(Bound(ShownRow<AchievementItemController>(list, 7), "current"), "6");
    // The same achievement record, a new count: the row draws it again when filled next.
    lobby.Push("Ac", {"7", "12", "6"});
    ASSERT_TRUE(StepUntil([&] { return user->AchievementsList()[0]["count"].AsInt() == 12; }));
    StepSeconds(4.5f);  // the stage's card has gone
    // Leaving the screen and opening it again is what fills the row anew. 12 is past 10 but short
    // of 20, so the title must now be that of the third stage.
    OpenScreen("Main");
    OpenScreen("Achievements");
    auto* row = ShownRow<AchievementItemController>(list, 7);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Bound(row, "current"), "12");
    EXPECT_EQ(Bound(row, "title"), "Stage 2");
}

TEST_F(AchievementsScreenTest, AnEmptyCatalogueShowsItsMessageAndNoRows) {
    Launch();
    // The object has no "achieves" key at all, so this covers a missing list and not just an empty
    // one.
    engine::Services::Get<User>()->SetAchievements(Json::Object());
    OpenScreen("Achievements");
    EXPECT_TRUE(DialogShows("No achievements yet."));
    auto* screen = engine::FindObjectOfType<AchievementsScreen>(true);
    EXPECT_EQ(screen->ListData().Size(), 0u);
    EXPECT_TRUE(
        screen->gameObject()->GetComponentsInChildren<AchievementItemController>(false).empty());
}

}  // namespace
}  // namespace shoptest
