#include "shop/profile/AssetCards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/Assets.h"
#include "engine/ui/RectTransform.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/TreeSearch.h"

namespace shoptest {
namespace {

class CardsSequenceTest : public ShopFixture {
protected:
    struct Sample {
        float t;
        int kind;  // 0 asset, 1 gift, 2 achievement, -1 none on show
        float x, scale;
        std::string count;
    };
    static engine::GameObject* Card(engine::GameObject* root) {
        return testsupport::FindInTree(root, "Card");
    }
    template <class Controller>
    static engine::GameObject* Active() {
        for (auto* card : engine::FindObjectsOfType<Controller>(true))
            if (card->gameObject()->activeInHierarchy())
                return card->gameObject();
        return nullptr;
    }
    // Steps frame by frame until the queue is idle, noting what is on show at each frame.
    std::vector<Sample> Record(float limit) {
        std::vector<Sample> samples;
        auto* assets = engine::Services::Get<Assets>();
        float t = 0;
        while (t < limit) {
            app->Step(App::FRAME_TIME);
            t += App::FRAME_TIME;
            Sample s{t, -1, 0, 0, ""};
            engine::GameObject* roots[] = {Active<AssetController>(), Active<GiftController>(),
                                           Active<AchievementController>()};
            for (int kind = 0; kind < 3; ++kind)
                if (roots[kind]) {
                    s.kind = kind;
                    auto* rect = Card(roots[kind])->TransformAs<engine::RectTransform>();
                    s.x = rect->anchoredPosition().x;
                    s.scale = rect->localScale.x;
                    if (kind == 2)
                        s.count =
                            Bound(roots[kind]->GetComponent<AchievementController>(), "count");
                }
            samples.push_back(s);
            if (!assets->IsShowing())
                break;
        }
        return samples;
    }
    static float First(const std::vector<Sample>& samples, int kind) {
        for (const Sample& s : samples)
            if (s.kind == kind)
                return s.t;
        return -1;
    }
    static float Last(const std::vector<Sample>& samples, int kind) {
        float last = -1;
        for (const Sample& s : samples)
            if (s.kind == kind)
                last = s.t;
        return last;
    }
    static const Sample& At(const std::vector<Sample>& samples, float t) {
        for (const Sample& s : samples)
            if (s.t >= t - 1e-4f)
                return s;
        return samples.back();
    }
};

// Three kinds queued at once play one after another, each for its own time: the asset card
// 0.5 s in, 1.5 s shown, 0.5 s out; the gift 0.75 s popping up, 3.5 s, 0.5 s; the achievement
// 0.5 s, 3.0 s, 0.5 s.
TEST_F(CardsSequenceTest, ChangedItemGiftAndStagePlayInTurnWithTheirTimings) {
    http.Route("/info/3003.json", Json::Object({{"id", 3003}, {"n", "Eve"}, {"r", 10}}).ToString(),
               "application/json");
    Launch();
    auto* assets = engine::Services::Get<Assets>();
    assets->Show(Json::Array({10, 150, 250}), AssetTransition::DEFAULT);
    assets->Show(Json::Array({3003, 1001, 401, 2}), AssetTransition::GIFT);
    assets->Show(
        Json::Array(
            {5, 10, 0, Json::Object({{"name", "First steps"}, {"url", "ach-1"}, {"value", 10}})}),
        AssetTransition::ACHIEVEMENT);
    EXPECT_EQ(assets->Waiting(), 2u);
    const std::vector<Sample> samples = Record(20);
    ASSERT_FALSE(assets->IsShowing());

    constexpr float FRAME = App::FRAME_TIME;
    const float tolerance = 3 * FRAME;
    struct Expect {
        int kind;
        float start, length;
    };
    const Expect expected[] = {{0, 0, 2.5f}, {1, 2.5f, 4.75f}, {2, 7.25f, 4.0f}};
    for (const Expect& e : expected) {
        SCOPED_TRACE("kind " + std::to_string(e.kind));
        EXPECT_NEAR(First(samples, e.kind), e.start, tolerance);
        EXPECT_NEAR(Last(samples, e.kind), e.start + e.length, tolerance);
    }
    // The asset card comes from the right, rests at 0 and leaves to the left.
    EXPECT_GT(At(samples, 0.25f).x, 0);
    EXPECT_LT(At(samples, 0.25f).x, 1920);
    EXPECT_EQ(At(samples, 1.0f).x, 0);
    EXPECT_EQ(At(samples, 1.9f).x, 0);
    EXPECT_LT(At(samples, 2.3f).x, 0);
    // The gift card pops up where it stays: over its size, then back to it.
    const float gift = First(samples, 1);
    EXPECT_EQ(At(samples, gift + 0.25f).x, 0);
    EXPECT_NEAR(At(samples, gift + 0.5f).scale, 1.2f, 0.02f);
    EXPECT_NEAR(At(samples, gift + 1.5f).scale, 1.0f, 1e-4f);
    EXPECT_LT(At(samples, gift + 4.5f).x, 0);
    // The achievement counts up from the old value while it comes in, then shows the target.
    const float stage = First(samples, 2);
    EXPECT_EQ(At(samples, stage).count, "0");
    const std::string between = At(samples, stage + 0.4f).count;
    EXPECT_NE(between, "0");
    EXPECT_NE(between, "10");
    EXPECT_EQ(At(samples, stage + 0.8f).count, "10");
}

}  // namespace
}  // namespace shoptest
