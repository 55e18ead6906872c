/*
 * Plays asset, gift and achievement cards through the Assets queue and checks the texts bound to
 * them. Each test launches the app, calls Show with an array whose layout depends on the
 * transition, steps time and then reads the card. Show only queues the work, so nothing can be
 * read before some time has been stepped, and each test drains the queue before it ends.
 */
#include "shop/profile/AssetCards.h"

#include <gtest/gtest.h>

#include <string>

#include "account/Assets.h"
#include "engine/ui/Label.h"
#include "tests/shop/ShopFixture.h"

namespace shoptest {
namespace {

class AssetCardsTest : public ShopFixture {
protected:
    // Finds the card even when it is inactive, so a non-null result does not prove that it is on
    // show.
    template <class Card>
    Card* Shown() {
        return engine::FindObjectOfType<Card>(true);
    }
    // Steps until the queue has played everything.
    bool Played() {
        return StepUntil([] { return !engine::Services::Get<Assets>()->IsShowing(); });
    }
};

TEST_F(AssetCardsTest, AnAssetCardShowsTheChangeWithOneSignAndPlaysOneItemAfterAnother) {
    Launch();
    auto* assets = engine::Services::Get<Assets>();
    struct Case {
        long long change;
        const char* info;
    };
    // A gain gets a plus sign added, while a loss already carries its minus: 150 reads "+150" and
    // -20 stays "-20".
    const Case cases[] = {{150, "+150"}, {-20, "-20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        assets->Show(Json::Array({10, c.change, 500}), AssetTransition::DEFAULT);
        StepSeconds(0.1f);
        auto* card = Shown<AssetController>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(Bound(card, "info"), c.info);
        EXPECT_EQ(Bound(card, "title"), "Gems");
        // The queue must be idle before the next case, or its card would wait behind this one.
        ASSERT_TRUE(Played());
    }
    // Three at once: one after another, the queue empty at the end.
    for (int i = 0; i < 3; ++i)
        assets->Show(Json::Array({0, i + 1, 100}), AssetTransition::DEFAULT);
    // After one second the first card is still playing. Waiting() leaves out the card on show, so
    // three queued items read as 2.
    StepSeconds(1.0f);
    EXPECT_EQ(assets->Waiting(), 2u);
    ASSERT_TRUE(Played());
    EXPECT_EQ(assets->Waiting(), 0u);
    EXPECT_FALSE(Shown<AssetController>()->gameObject()->activeSelf());
}

TEST_F(AssetCardsTest, TheGiftCardShowsTheSendersNameAsTypedNeverAsMarkup) {
    // The sender's name comes over HTTP, so the route is set up before anything can ask for it.
    http.Route(
        "/info/3003.json",
        Json::Object({{"id", 3003}, {"n", "<b>Eve</b> & <color=red>co"}, {"r", 10}}).ToString(),
        "application/json");
    Launch();
    engine::Services::Get<Assets>()->Show(Json::Array({3003, 1001, 401, 1500}),
                                          AssetTransition::GIFT);
    auto* card = static_cast<GiftController*>(nullptr);
    // The name arrives later than the card, so a card alone is not enough to go on. The lambda
    // captures by reference, which leaves the found card in the outer variable.
    ASSERT_TRUE(StepUntil([&] {
        card = Shown<GiftController>();
        return card && !Bound(card, "name").empty();
    }));
    EXPECT_EQ(Bound(card, "counter"), "true");
    EXPECT_EQ(Bound(card, "count"), "1.5K");
    engine::Label* name = nullptr;
    for (auto* label : card->gameObject()->GetComponentsInChildren<engine::Label>(true))
        if (label->gameObject()->name() == "Name")
            name = label;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), GiftController::SenderName("<b>Eve</b> & <color=red>co"));
    // Comparing with SenderName alone would pass even if it returned its input unchanged; this
    // check rules that out.
    EXPECT_EQ(name->text().find("<b>"), std::string::npos);
    ASSERT_TRUE(Played());
}

TEST_F(AssetCardsTest, TheAchievementCardCountsFromTheOldValueAndPulses) {
    Launch();
    engine::Services::Get<Assets>()->Show(
        Json::Array(
            {5, 10, 0, Json::Object({{"name", "First steps"}, {"url", "ach-1"}, {"value", 10}})}),
        AssetTransition::ACHIEVEMENT);
    StepSeconds(App::FRAME_TIME);
    auto* card = Shown<AchievementController>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Bound(card, "info"), "First steps");
    EXPECT_EQ(Bound(card, "local"), "true");
    EXPECT_EQ(Bound(card, "remote"), "false");
    // The count runs from the old value 0 to 10. After about 0.4 s it must still be on its way,
    // and after about 0.9 s it must have arrived.
    StepSeconds(0.4f);
    EXPECT_NE(Bound(card, "count"), "10");
    StepSeconds(0.5f);
    EXPECT_EQ(Bound(card, "count"), "10");
    ASSERT_TRUE(Played());
}

}  // namespace
}  // namespace shoptest
