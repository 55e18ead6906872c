/*
 * Tests the points store: its rows, buying packs for gems, the counting balances, and the roads an
 * ad item can take through two ad networks. The fixture scripts the lobby and puts fakes in place
 * of the ad SDKs, whose load and show outcomes a test sets before it taps. A tap on the ad item
 * can lead to an ADS check that names the network, to a shown ad, or to an ADFS request for free
 * points. The tests also follow the overlay count, which an ad raises while under way and which
 * must return to its old value afterwards.
 */
#include "shop/points/PointsScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/UserTools.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "platform/ads/AdMob.h"
#include "tests/shop/PointsFixture.h"
#include "ui/Loader.h"

namespace shoptest {
namespace {

using MLoad = FakeMediatedAds::LoadOutcome;
using MShow = FakeMediatedAds::ShowOutcome;
using VLoad = FakeVideoAds::LoadOutcome;
using VShow = FakeVideoAds::ShowOutcome;

// ---- the rows ---------------------------------------------------------------------------------

class PointsScreenTest : public PointsFixture {};

TEST_F(PointsScreenTest, RowsAreTheAdItemsAheadOfPacksByTheirSortKeys) {
    LaunchWithAds();
    OpenPoints();
    // The sort key outranks the kind of row: pack 7002 stands above the ad item 8001 because its
    // key is lower.
    EXPECT_EQ(Ids(Points()->ListData()), (std::vector<int>{7002, 8001, 7001, 7003}));
    EXPECT_EQ(Bound(Points(), "points"), "1 000");
    EXPECT_EQ(Bound(Points(), "gems"), "100");

    struct Case {
        int id;
        const char* value;
        const char* spend;  // "" for the ad item, which has no price
        bool ads, remote, currencyIcon;
    };
    // The price is shown without its sign: 7002 takes -120 of asset 10 in the catalogue and reads
    // "120". Thousands are set apart by a space, so 1500 points read "1 500".
    const Case cases[] = {
        {7002, "1 500", "120", false, true, true},
        {8001, "50", "", true, false, false},
        {7001, "1 000", "10", false, false, true},
        // No negative entry: the price reads -1 and there is no currency to draw.
        {7003, "300", "-1", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        PointItemController* row = Row(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->IsAds(), c.ads);
        EXPECT_EQ(Bound(row, "value"), c.value);
        EXPECT_EQ(Bound(row, "ads-icon"), c.ads ? "true" : "false");
        EXPECT_EQ(Bound(row, "buy-icon"), c.ads ? "false" : "true");
        EXPECT_EQ(Bound(row, "remote"), c.remote ? "true" : "false");
        EXPECT_EQ(Bound(row, "local"), c.remote ? "false" : "true");
        EXPECT_EQ(Bound(row, "spend-value"), c.spend);
        if (!c.ads) {
            // With no currency the icon is not bound at all, so the test looks for the key and not
            // for a value.
            auto* context = row->gameObject()->GetComponentInChildren<DataBindContext>(true);
            EXPECT_EQ(context->ContainsKey("spend-icon"), c.currencyIcon);
        }
    }
    // The catalogue came from the lobby once and stays cached for the next show.
    Points()->Back();
    StepSeconds(0.5f);
    OpenPoints();
    EXPECT_EQ(Sent("Ass").size(), 1u);
}

TEST_F(PointsScreenTest, PacksAreBoughtForGemsAndEachRefusalIsHandled) {
    // The declined case presses button 0 on the purchase question and the others button 1. A null
    // error code lets the purchase through, and an empty dialog text means that no dialog may
    // follow.
    const std::vector<BuyCase> cases = {
        {"declined", nullptr, 0, "", "Buy product canceled"},
        {"bought", nullptr, 1, "", "Buy product success"},
        {"too few gems", "PNE", 1, "Not enough gems", "Buy gems attempt"},
        {"refused", "PN", 1, "This product is not available.", "Buy product fail"},
    };
    LaunchWithAds();
    OpenPoints();
    // A fatal failure inside the helper ends only the helper; the wrapper ends this test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectBuys(
        cases, [&] { TapRow(Row(7002)); }, "Buy \"Mega 1 500 points\"?", "[7002]",
        [&](const BuyCase& c, int before) {
            // Events add up over the cases of one launch, so the count is compared with its value
            // before the case.
            ASSERT_TRUE(StepUntil([&] { return Events(c.event) == before + 1; }));
            StepSeconds(0.4f);
            if (!c.dialog.empty()) {
                ASSERT_TRUE(DialogShows(c.dialog)) << DialogText();
                TapDialogButton(0);
            } else {
                EXPECT_EQ(DialogText(), "");
            }
        }));
    // Accepting the gems question opens the gems store.
    lobby.ReplyError("B", "PNE");
    // The road has two questions: button 1 accepts the purchase, the PNE refusal brings the gems
    // question, and button 1 on that one opens the store.
    TapRow(Row(7001));
    StepSeconds(0.4f);
    TapDialogButton(1);
    ASSERT_TRUE(StepUntil([&] { return DialogShows("Not enough gems"); }));
    TapDialogButton(1);
    ASSERT_TRUE(
        StepUntil([] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Gems"; }));
    EXPECT_EQ(Events("Buy gems confirm"), 1);
}

TEST_F(PointsScreenTest, BalancePushesCountFromTheLastShownValue) {
    LaunchWithAds();
    OpenPoints();
    lobby.Push("A", {"0", "400"});
    ASSERT_TRUE(StepUntil([&] { return Bound(Points(), "points") != "1 000"; }));
    // The display counts towards the new balance, so the first change seen must be a value on the
    // way and not yet the final 400.
    const std::string midway = Bound(Points(), "points");
    EXPECT_NE(midway, "400");
    StepSeconds(1.0f);
    EXPECT_EQ(Bound(Points(), "points"), "400");
    // A later push counts from the lower value, not from the balance first shown.
    lobby.Push("A", {"0", "600"});
    ASSERT_TRUE(StepUntil([&] { return Bound(Points(), "points") != "400"; }));
    const int shown = Tools::OnlyDigits(Bound(Points(), "points"));
    EXPECT_GE(shown, 400);
    // Counting up from 400 stays below 600 at first. A count that started again from 1 000 would
    // show a value above 600 here.
    EXPECT_LT(shown, 600);
    lobby.Push("A", {"10", "7"});
    lobby.Push("A", {"401", "3"});
    // The four pushes of this test log one event each. The last two concern gems and a frame, so
    // the points must stay at 600.
    ASSERT_TRUE(StepUntil([&] { return Events("Asset update") == 4; }));
    StepSeconds(1.0f);
    EXPECT_EQ(Bound(Points(), "points"), "600");
    EXPECT_EQ(Bound(Points(), "gems"), "7");
}

// ---- choosing the network ---------------------------------------------------------------------

struct AdRoad {
    // Becomes part of the generated test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    std::vector<std::vector<std::string>> orders;  // "AO" pushes, in order
    // The defaults from here on describe the smooth road: both networks are available, ads load
    // and are watched, and consent is given. A road names only what differs from that, and where
    // it ends.
    bool adMobStarts = true;                       // the first network's start completes
    bool videoSupported = true;
    MLoad adMobLoad = MLoad::AD;
    MShow adMobShow = MShow::CLOSE;
    VLoad videoLoad = VLoad::LOADED;
    VShow videoShow = VShow::COMPLETE;
    int consent = 1;         // "consent_key" before the tap
    int consentAnswer = -1;  // the button pressed on the consent question; -1 not asked
    // What the road ends in.
    std::vector<std::string> checks;
    // Counts shows that were started, not ads watched to the end: a show that fails or is skipped
    // counts as one too.
    int adMobShows = 0;
    int videoShows = 0;
    int freePoints = 0;
};

// GoogleTest finds this function by its name and prints the road's name in its messages instead of
// the bytes of the struct.
void PrintTo(const AdRoad& road, std::ostream* out) {
    *out << road.name;
}

class AdRoadTest : public PointsFixture, public ::testing::WithParamInterface<AdRoad> {};

TEST_P(AdRoadTest, TheAdItemEndsWhereTheOrderAndTheNetworksLeadIt) {
    const AdRoad& road = GetParam();
    LaunchWithAds();
    // Has to follow LaunchWithAds, which stores the consent as given.
    Settings::Save<int>("consent_key", road.consent);
    // The fakes exist only after LaunchWithAds, and they are scripted before the orders and the
    // tap that depend on them.
    mediated->initCompletes = road.adMobStarts;
    mediated->load = road.adMobLoad;
    mediated->show = road.adMobShow;
    video->supported = road.videoSupported;
    video->load = road.videoLoad;
    video->show = road.videoShow;
    // Each order is waited for before the next one is pushed, and the later replaces the earlier.
    // With {"admob"} and then {"vendra"}, the first network has been listed once but is not in the
    // order when the tap comes.
    for (const auto& order : road.orders)
        Order(order);
    OpenPoints();
    // The mark to return to, taken before the tap, so the test need not assume that no other
    // overlay is up.
    const int overlays = ClientConfig().OverlayCount();

    TapRow(AdRow());
    if (road.consentAnswer >= 0) {
        ASSERT_TRUE(StepUntil([&] { return DialogShows("Watch a short video"); }));
        // No video may be loaded before the question is answered.
        EXPECT_EQ(video->loads, 0);
        TapDialogButton(road.consentAnswer);
    }
    auto ended = [&] {
        return Checks().size() == road.checks.size() && mediated->shows == road.adMobShows &&
               video->shows == road.videoShows &&
               Sent("ADFS").size() == static_cast<std::size_t>(road.freePoints);
    };
    ASSERT_TRUE(StepUntil(ended));
    // The same condition is tested again after another second: an extra check, show or free points
    // request arriving late would break the equal counts.
    StepSeconds(1.0f);
    EXPECT_TRUE(ended());
    EXPECT_EQ(Checks(), road.checks);
    // Free points are asked for with the second network's unit, even on a road where only the
    // first network was tried.
    for (const Json& sent : Sent("ADFS"))
        EXPECT_EQ(sent.ToString(), "[\"" + ClientConfig().RewardVendraAdsUnit() + "\",\"vendra\"]");
    for (const Json& sent : Sent("ADS"))
        EXPECT_EQ(sent[0].AsString(), sent[1].AsString() == "admob"
                                          ? AdMob::UnitOf(ClientConfig().RewardAdMobUnit())
                                          : ClientConfig().RewardVendraAdsUnit());
    // Every way out lowers what the screen raised, and the loader is gone.
    EXPECT_FALSE(Points()->HoldsOverlay());
    EXPECT_EQ(ClientConfig().OverlayCount(), overlays);
    EXPECT_EQ(engine::Services::Get<Loader>()->IsPending(), false);
    if (road.freePoints > 0) {
        // The scripted lobby follows the ADFS reply with a push of balance 1050, which is 50 more
        // than the opening 1 000.
        EXPECT_TRUE(StepUntil([&] { return Bound(Points(), "points") == "1 050"; }));
    }
}

// Together the roads spell out the choice. With no order, the tap goes straight to free points. A
// listed "admob" goes before "vendra" whatever their places in the order; if it has not started,
// free points follow although the second is ready. When its load or show fails, the second network
// is tried if there is one, but a failure of the second never leads back to the first. With the
// second unsupported, a started first network is used even when the last order does not list it.
INSTANTIATE_TEST_SUITE_P(
    Roads, AdRoadTest,
    ::testing::Values(AdRoad{.name = "NoOrderYet", .freePoints = 1},
                      AdRoad{.name = "ListedFirstNetworkNotStartedSkipsTheReadySecond",
                             .orders = {{"admob", "vendra"}},
                             .adMobStarts = false,
                             .freePoints = 1},
                      AdRoad{.name = "ListedFirstNetworkWatched",
                             .orders = {{"vendra", "admob"}},
                             .checks = {"admob"},
                             .adMobShows = 1},
                      AdRoad{.name = "FirstNetworkLoadFailsOverToTheSecond",
                             .orders = {{"admob", "vendra"}},
                             .adMobLoad = MLoad::ERROR,
                             .checks = {"admob", "vendra"},
                             .videoShows = 1},
                      AdRoad{.name = "FirstNetworkLoadsNothingAndNoSecond",
                             .orders = {{"admob"}},
                             .videoSupported = false,
                             .adMobLoad = MLoad::NOTHING,
                             .checks = {"admob"},
                             .freePoints = 1},
                      AdRoad{.name = "FirstNetworkShowFailsOverToTheSecond",
                             .orders = {{"admob", "vendra"}},
                             .adMobShow = MShow::FAIL,
                             .checks = {"admob", "vendra"},
                             .adMobShows = 1,
                             .videoShows = 1},
                      AdRoad{.name = "SecondNetworkWatchedWhenTheFirstIsNotListed",
                             .orders = {{"vendra"}},
                             .checks = {"vendra"},
                             .videoShows = 1},
                      AdRoad{.name = "SecondNetworkLoadFailureNeverTriesTheFirst",
                             .orders = {{"admob"}, {"vendra"}},
                             .videoLoad = VLoad::FAILED,
                             .checks = {"vendra"},
                             .freePoints = 1},
                      AdRoad{.name = "SecondNetworkShowFailureEndsInFreePoints",
                             .orders = {{"vendra"}},
                             .videoShow = VShow::FAIL,
                             .checks = {"vendra"},
                             .videoShows = 1,
                             .freePoints = 1},
                      AdRoad{.name = "SkippedVideoStillCloses",
                             .orders = {{"vendra"}},
                             .videoShow = VShow::SKIP,
                             .checks = {"vendra"},
                             .videoShows = 1},
                      AdRoad{.name = "VideoAfterConsentRefused",
                             .orders = {{"vendra"}},
                             .consent = 0,
                             .consentAnswer = 0,
                             .checks = {"vendra"},
                             .videoShows = 1},
                      AdRoad{.name = "VideoAfterConsentGiven",
                             .orders = {{"vendra"}},
                             .consent = 0,
                             .consentAnswer = 1,
                             .checks = {"vendra"},
                             .videoShows = 1},
                      // The first network asks its own consent service, never the question.
                      AdRoad{.name = "FirstNetworkIgnoresTheStoredAnswer",
                             .orders = {{"admob"}},
                             .consent = 0,
                             .checks = {"admob"},
                             .adMobShows = 1},
                      AdRoad{.name = "StartedButUnlistedFirstNetworkWhenTheSecondIsMissing",
                             .orders = {{"admob"}, {"other"}},
                             .videoSupported = false,
                             .checks = {"admob"},
                             .adMobShows = 1}),
    [](const ::testing::TestParamInfo<AdRoad>& road) { return std::string(road.param.name); });

// ---- the periodic offer -----------------------------------------------------------------------

TEST_F(PointsScreenTest, TheOfferComesBelowTheMinimumPointsOncePerPeriodAndLeadsToTheAdItem) {
    struct Case {
        const char* name;
        std::int64_t points;
        int minutesAgo;  // the last offer; -1 never
        bool offered;
    };
    // The limit is exclusive: 1450 points are enough, while 1449 are too few and only the offer
    // made a minute ago holds the dialog back. With a period of 60 minutes, 59 are too short and
    // 61 are long enough.
    const Case cases[] = {
        {"enough points", 1450, -1, false},   {"offered just now", 1449, 1, false},
        {"period not over", 1000, 59, false}, {"never offered", 1000, -1, true},
        {"period over", 1000, 61, true},
    };
    LaunchWithAds();
    const Config& config = ClientConfig();
    ASSERT_EQ(config.MinPointForAd, 1450);
    ASSERT_EQ(config.PeriodForAdRequest, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lobby.Push("A", {"0", std::to_string(c.points)});
        // CheckPointsForAd must see the balance of this case, so the push has to arrive first.
        ASSERT_TRUE(StepUntil([&] { return engine::Services::Get<User>()->Points() == c.points; }));
        const int now = static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow()));
        // A stored 0 stands for no earlier offer. Otherwise the time is in Unix seconds, so 61
        // minutes ago is now - 3660.
        Settings::Save<int>(UserTools::AD_TIME_KEY, c.minutesAgo < 0 ? 0 : now - c.minutesAgo * 60);
        UserTools::CheckPointsForAd();
        StepSeconds(0.5f);
        EXPECT_EQ(DialogShows("Running low on points?"), c.offered) << DialogText();
        if (c.offered)
            TapDialogButton(0);
    }
    // Accepted, the offer opens the store, whose ad item ends in free points on a desktop.
    Settings::Save<int>(UserTools::AD_TIME_KEY, 0);
    UserTools::CheckPointsForAd();
    StepSeconds(0.5f);
    TapDialogButton(1);
    ASSERT_TRUE(StepUntil([&] { return Points() && Points()->ListData().Size() == 4 && AdRow(); }));
    StepSeconds(0.4f);
    TapRow(AdRow());
    ASSERT_TRUE(StepUntil([&] { return Sent("ADFS").size() == 1; }));
    // No network order was pushed in this test, so no network is chosen and no ad check is sent.
    EXPECT_TRUE(Sent("ADS").empty());
}

// ---- the overlay flag -------------------------------------------------------------------------

TEST_F(PointsScreenTest, LeavingTheScreenLowersTheOverlayOfAnAdThatNeverReportedBack) {
    struct Case {
        const char* name;
        std::vector<std::string> order;
        bool consentGiven;
    };
    const Case cases[] = {
        // The ad is on screen and its network never says it closed.
        {"silent ad", {"admob"}, true},
        {"silent video", {"vendra"}, true},
        // The consent question came first.
        {"consent asked", {"vendra"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchWithAds(c.consentGiven);
        mediated->show = MShow::SILENT;
        video->show = VShow::SILENT;
        Order(c.order);
        OpenPoints();
        const int overlays = ClientConfig().OverlayCount();
        TapRow(AdRow());
        if (!c.consentGiven) {
            ASSERT_TRUE(StepUntil([&] { return DialogShows("Watch a short video"); }));
            // The overlay is already up while the question waits, before any ad is shown.
            EXPECT_TRUE(Points()->HoldsOverlay());
            TapDialogButton(1);
        }
        // Each case uses only one of the two networks, so the sum of both counts tells when its ad
        // is on screen.
        ASSERT_TRUE(StepUntil(
            [&] { return Points()->HoldsOverlay() && video->shows + mediated->shows == 1; }));
        StepSeconds(1.0f);
        EXPECT_TRUE(ClientConfig().IsOverlay());
        EXPECT_EQ(ClientConfig().OverlayCount(), overlays + 1);
        // A second tap while the first ad hangs raises nothing more. Its ad check comes back
        // over a socket and shows the ad again: waited for, so no reply races the leaving below.
        TapRow(AdRow());
        ASSERT_TRUE(StepUntil([&] { return video->shows + mediated->shows == 2; }));
        StepSeconds(1.0f);
        EXPECT_EQ(ClientConfig().OverlayCount(), overlays + 1);
        // The network will not report back, so leaving the screen is what has to lower the
        // overlay.
        Points()->Back();
        StepSeconds(0.5f);
        EXPECT_FALSE(Points()->HoldsOverlay());
        EXPECT_EQ(ClientConfig().OverlayCount(), overlays);
        // Ends the client by hand so that the next case can launch again. GoogleTest calls
        // TearDown once more after the test, so it has to bear repeated calls, and Launch has to
        // work after it without a new SetUp.
        TearDown();
    }
}

// ---- cooldowns --------------------------------------------------------------------------------

class PointsCooldownTest : public PointsFixture {
protected:
    // Unix seconds of the server's now, plus a span.
    static std::int64_t ServerIn(std::int64_t seconds) {
        // The local clock is shifted by the difference to the lobby's clock; without it the time
        // left on show could be off by that difference.
        const auto now = Utils::LocalNow() + Utils::LobbyTimeDiff();
        return static_cast<std::int64_t>(Utils::DateTimeToUnixTime(now)) + seconds;
    }
};

TEST_F(PointsCooldownTest, ACooldownShowsTheTimeLeftInTheLargestUnits) {
    struct Case {
        const char* name;
        bool throughCheck;  // the ad check's cooldown, else the free points' after a failed ad
        std::int64_t span;  // seconds; a margin keeps the shown minutes stable
        const char* shows;
    };
    // Leftover seconds are dropped: 183870 seconds read "2 d 3 h 4 min" with 30 to spare, and 59
    // minutes 59 seconds read "59 minutes". The spare seconds keep the text the same while the
    // test runs.
    const Case cases[] = {
        {"days", false, ((2 * 24 + 3) * 60 + 4) * 60 + 30, "2 d 3 h 4 min"},
        {"hours", true, 3600 + 30, "1 h 0 min"},
        {"minutes", false, 59 * 60 + 59, "59 minutes"},
        // Past 2038 the time no longer fits 32 bits.
        {"far", true, 0, " d "},
    };
    LaunchWithAds();
    Order({"vendra"});
    OpenPoints();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A span of 0 selects a fixed time above 2147483647, the largest signed 32-bit value. The
        // days left until then shrink as real time passes, so that case looks only for the unit "
        // d ".
        const std::int64_t at = c.span > 0 ? ServerIn(c.span) : 4200000000LL;
        const std::string time = std::to_string(at);
        // A refused ad check ends the road by itself. On the other road the check passes, the
        // video fails to load, and the request for free points brings the cooldown.
        if (c.throughCheck) {
            lobby.ReplyError("ADS", "ADC", {time});
        } else {
            // Puts back the passing reply, which an earlier case has replaced by an error.
            lobby.Reply("ADS", {});
            video->load = VLoad::FAILED;
            lobby.ReplyError("ADFS", "ADC", {time});
        }
        const int shows = video->shows;
        TapRow(AdRow());
        ASSERT_TRUE(StepUntil([&] { return DialogShows("The next video can be watched in"); }))
            << DialogText();
        EXPECT_TRUE(DialogShows(c.shows)) << DialogText();
        // The fake's count runs on over the cases, so it is compared with the value before the
        // tap: a cooldown must not show an ad.
        EXPECT_EQ(video->shows, shows);
        EXPECT_FALSE(Points()->HoldsOverlay());
        TapDialogButton(0);
        // Undoes the load failure, so the next case starts from a network that loads.
        video->load = VLoad::LOADED;
    }
    // Two cases go through the check and two through the free points, and each of the two roads
    // logs its own event.
    EXPECT_EQ(Events("Rewarder ad wait"), 2);
    EXPECT_EQ(Events("Request free points failed"), 2);
}

}  // namespace
}  // namespace shoptest
