/*
 * Checks the queue that plays asset cards one after another, and the table that gives an asset's
 * level. The fixture registers test cards that write to a log, so a test drives the queue by hand:
 * a push through Show starts a card or leaves it waiting, and FinishCard ends the one playing and
 * lets the next begin. Order, card object and parsed data are then compared with the log.
 */
#include "account/Assets.h"

#include <gtest/gtest.h>

#include "account/AssetInfo.h"
#include "engine/Scene.h"
#include "tests/account/AccountFixture.h"
#include "tests/account/TestCards.h"

namespace {

using accounttest::AccountTest;
using accounttest::CardLog;
using accounttest::FinishCard;

class AssetsTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        accounttest::RegisterCards(eng(), &cards);
        assets = engine::Services::Get<Assets>();
    }
    // AssetUpdate(301) pushes [301, 1, 5], which the card receives as id 301, change 1 and total
    // 5.
    void AssetUpdate(int id) { assets->Show(Json::Array({id, 1, 5}), AssetTransition::DEFAULT); }
    // Gift(302) pushes [9, 1, 302, 2]: 9 becomes "from" and the last 2 the count, while the second
    // element does not appear in the card's data.
    void Gift(int id) { assets->Show(Json::Array({9, 1, id, 2}), AssetTransition::GIFT); }

    CardLog cards;
    // Borrowed from the services. It must not be used after the scene is left, because that
    // service is then gone.
    Assets* assets = nullptr;
};

TEST_F(AssetsTest, CardsPlayOneAtATimeOnOneObjectPerKind) {
    AssetUpdate(301);
    AssetUpdate(302);
    AssetUpdate(303);
    ASSERT_EQ(cards.shown.size(), 1u) << "the others wait";
    // The playing card is not counted: three pushed, one shown, two waiting.
    EXPECT_EQ(assets->Waiting(), 2u);
    FinishCard(cards);
    ASSERT_EQ(cards.shown.size(), 2u);
    AssetUpdate(304);  // arrives while one plays
    FinishCard(cards);
    FinishCard(cards);
    ASSERT_EQ(cards.shown.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cards.shown[i].object, 1) << "one card object made once";
        EXPECT_EQ(cards.shown[i].data.ID, 301 + i);
    }
    EXPECT_EQ(cards.shown[0].data.Data.ToString(), R"({"id":301,"change":1,"total":5})");
    EXPECT_TRUE(assets->IsShowing());
    FinishCard(cards);
    EXPECT_FALSE(assets->IsShowing());
    EXPECT_EQ(cards.objects, 1);

    AssetUpdate(305);  // idle again: plays at once, on the same object
    ASSERT_EQ(cards.shown.size(), 5u);
    EXPECT_EQ(cards.shown[4].object, 1);
}

TEST_F(AssetsTest, AChangeOfKindMakesANewCardObject) {
    AssetUpdate(301);
    // The kind changes twice, so three objects are made for two kinds: the first asset card is not
    // kept for the third push.
    Gift(302);
    AssetUpdate(303);
    FinishCard(cards);
    FinishCard(cards);
    ASSERT_EQ(cards.shown.size(), 3u);
    EXPECT_EQ(cards.shown[0].kind, "Prefabs/Asset");
    EXPECT_EQ(cards.shown[1].kind, "Prefabs/Gift");
    EXPECT_EQ(cards.shown[1].data.Data.ToString(), R"({"from":9,"id":302,"count":2})");
    EXPECT_EQ(cards.shown[1].data.Transition, AssetTransition::GIFT);
    EXPECT_EQ(cards.shown[2].kind, "Prefabs/Asset");
    EXPECT_EQ(cards.objects, 3);
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<BaseAssetController>().size(), 1u)
        << "replaced card objects are gone";
}

TEST_F(AssetsTest, ShortPushQueuesNothing) {
    // Three elements are enough for a default push but not for an achievement. Both pushes throw
    // before anything is queued, so a bad push cannot block later cards.
    EXPECT_THROW(assets->Show(Json::Array({1, 2}), AssetTransition::DEFAULT), JsonError);
    EXPECT_THROW(assets->Show(Json::Array({1, 2, 3}), AssetTransition::ACHIEVEMENT), JsonError);
    EXPECT_EQ(assets->Waiting(), 0u);
    EXPECT_FALSE(assets->IsShowing());
}

TEST_F(AssetsTest, LeavingTheSceneDropsWaitingCards) {
    eng().scenes().Register("Next", [](engine::Scene&) {});
    AssetUpdate(301);
    AssetUpdate(302);
    AssetUpdate(303);
    eng().scenes().LoadSceneAsync("Next");
    Step(2);
    EXPECT_EQ(engine::Services::Find<Assets>(), nullptr);
    EXPECT_TRUE(engine::FindObjectsOfType<BaseAssetController>().empty());
    FinishCard(cards);  // a late finish of the dead card does nothing
    EXPECT_EQ(cards.shown.size(), 1u);

    // Get makes a new service here, and it must not inherit the two cards that were waiting.
    auto* next = engine::Services::Get<Assets>();
    EXPECT_FALSE(next->IsShowing());
    EXPECT_EQ(next->Waiting(), 0u);
}

TEST_F(AssetsTest, LevelTable) {
    auto* info = engine::Services::Get<AssetInfo>();
    info->Init();
    EXPECT_FALSE(info->IsInited()) << "no resource yet";
    EXPECT_EQ(info->GetLevel("305"), 0);

    WriteResource("Assets.json", R"({"305": {"level": 3}, "601": {"level": 1}})");
    // Init may be repeated after it found no resource; the second call fills the table.
    info->Init();
    EXPECT_EQ(info->GetLevel("305"), 3);
    EXPECT_EQ(info->GetLevel("601"), 1);
    EXPECT_EQ(info->GetLevel("999"), 0);
}

TEST_F(AssetsTest, BrokenLevelTableIsReportedAndGivesZero) {
    WriteResource("Assets.json", R"({"305": )");
    auto* info = engine::Services::Get<AssetInfo>();
    info->Init();
    EXPECT_FALSE(info->IsInited());
    EXPECT_EQ(info->GetLevel("305"), 0);
    ASSERT_EQ(analytics->Of("error").size(), 1u);
    // rfind with position 0 tests for a prefix, leaving the parser's own wording open.
    EXPECT_EQ(analytics->Of("error")[0].name.rfind("Assets info init fail: ", 0), 0u);
}

}  // namespace
