/*
 * Runs the ad services against scripted SDK fakes on a launched client, and the Huawei kit against
 * a fake native host. A test sets the fake's fields, calls Reward or Validate, then steps the
 * client until handler counts, sent messages or a dialog show the outcome. Results come through
 * handlers, so Count has to run before the Reward whose events are checked. Fakes, handler counts
 * and sent messages live as long as the test, so loops either reset them or compare with a value
 * taken beforehand.
 */
#include "platform/ads/AdMob.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ads/HuaweiAds.h"
#include "platform/ads/HuaweiAdsKit.h"
#include "platform/ads/VendraAds.h"
#include "tests/platform/PluginFixture.h"
#include "tests/shop/PointsFixture.h"

namespace {

using Status = native::MediatedAdsSdk::ConsentStatus;

// ---- the shared surface, on the running client ------------------------------------------------

class AdsTest : public shoptest::PointsFixture {
protected:
    // Counts the events of a service, replacing its handlers.
    struct Counts {
        // Assigning {} to the fixture's instance sets the five counters back to zero between
        // cases.
        int loaded = 0, loadFailed = 0, shown = 0, showFailed = 0, closed = 0;
    };
    // The handlers write to the fixture's one set of counters, so two services counted in the same
    // test would add up together.
    template <class Ads>
    void Count(Ads& ads) {
        ads.OnRewardedLoaded = [this] { ++counts.loaded; };
        ads.OnRewardedLoadFailed = [this](std::optional<std::string>) { ++counts.loadFailed; };
        ads.OnRewardedShow = [this] { ++counts.shown; };
        ads.OnRewardedShowFailed = [this](std::optional<std::string>) { ++counts.showFailed; };
        ads.OnRewardedClosed = [this] { ++counts.closed; };
    }
    // Compares the whole name and looks at the records of the entire test, so the result grows
    // with repeated failures.
    int Reports(const std::string& description) const {
        int count = 0;
        for (const auto& record : analytics->Of("error"))
            count += record.name == description ? 1 : 0;
        return count;
    }
    Counts counts;
};

// Validate sends one ADS message and ends in one of two ways: the callback gets a time, or a
// dialog opens and the callback stays silent. Acceptance is passed on as -1, and the ADC error as
// the time in its first field.
TEST_F(AdsTest, TheServerCheckGivesMinusOneOrTheWholeCooldownTimeOrShowsTheError) {
    struct Case {
        const char* name;
        const char* error;  // null: accepted
        std::vector<std::string> fields;
        std::optional<std::int64_t> callback;  // none: not called
        const char* popup;
    };
    // 5000000000 is above 2147483647, the largest signed 32-bit value, so that case passes only if
    // the time stays 64 bits wide from parsing to callback.
    const std::vector<Case> cases = {
        {"accepted", nullptr, {}, -1, ""},
        {"cooldown", "ADC", {"1767225600"}, 1767225600, ""},
        {"cooldown in the past", "ADC", {"1000"}, 1000, ""},
        {"cooldown past 2038", "ADC", {"5000000000"}, 5000000000LL, ""},
        {"wrong ad", "ADW", {}, std::nullopt, "errors.user-ADW"},
    };
    LaunchWithAds();
    auto* admob = engine::Services::Get<AdMob>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error)
            lobby.ReplyError("ADS", c.error, c.fields);
        else
            lobby.Reply("ADS", c.fields);
        std::optional<std::int64_t> got;
        bool answered = false;
        // Sent messages pile up over the cases, so the wait below looks for one more than this
        // number.
        const std::size_t before = Sent("ADS").size();
        admob->Validate("unit-7", [&](std::int64_t time) { got = time; });
        ASSERT_TRUE(StepUntil([&] {
            answered = got.has_value() || !DialogText().empty();
            return Sent("ADS").size() == before + 1 && answered;
        })) << DialogText();
        // The extra time lets a late dialog appear, which would be wrong in the cases that already
        // got their callback.
        StepSeconds(0.3f);
        EXPECT_EQ(Sent("ADS").back().ToString(), R"(["unit-7","admob"])");
        EXPECT_EQ(got, c.callback);
        // An empty popup marks a case that must stay without a dialog. Otherwise the dialog has to
        // be closed here, because leftover text would count as an answer in the next case's wait.
        if (*c.popup) {
            EXPECT_NE(DialogText(), "");
            TapDialogButton(0);
        } else {
            EXPECT_EQ(DialogText(), "");
        }
    }
    // The other services name their own network.
    lobby.Reply("ADS", {});
    engine::Services::Get<VendraAds>()->Validate("v", [](std::int64_t) {});
    engine::Services::Get<HuaweiAds>()->Validate("h", [](std::int64_t) {});
    // The two calls follow the messages of the five cases, so they sit at indexes 5 and 6, in the
    // order in which they were made.
    ASSERT_TRUE(StepUntil([&] { return Sent("ADS").size() == cases.size() + 2; }));
    EXPECT_EQ(Sent("ADS")[cases.size()].ToString(), R"(["v","vendra"])");
    EXPECT_EQ(Sent("ADS")[cases.size() + 1].ToString(), R"(["h","huawei"])");
}

// Reward first updates the consent information, shows a form if the status calls for one, and
// loads an ad only once consent is obtained or not required. Any other end of the consent step
// raises a load failure and leaves the SDK's load count at zero.
TEST_F(AdsTest, TheFirstNetworkAsksTheConsentServiceBeforeItLoads) {
    struct Case {
        const char* name;
        // With std::nullopt the update succeeds; a text makes it fail, and then even NotRequired
        // does not lead to a load.
        native::MediatedAdsSdk::Error updateError;
        Status status;
        bool formAvailable, formLoads;
        // The status after each dismissed form, in order. With {Required, Obtained} the first form
        // leaves consent open and the second settles it: two shows, one load. In the case
        // dismissed twice the third entry would allow a load, so asking a third time would be
        // noticed.
        std::vector<Status> afterDismissal;
        int formShows, loads, loadFailed;
    };
    const std::vector<Case> cases = {
        {"not required", std::nullopt, Status::NotRequired, false, true, {}, 0, 1, 0},
        {"obtained before", std::nullopt, Status::Obtained, true, true, {}, 0, 1, 0},
        {"given on the form",
         std::nullopt,
         Status::Required,
         true,
         true,
         {Status::Obtained},
         1,
         1,
         0},
        {"unknown with a form",
         std::nullopt,
         Status::Unknown,
         true,
         true,
         {Status::Obtained},
         1,
         1,
         0},
        {"given on the second form",
         std::nullopt,
         Status::Required,
         true,
         true,
         {Status::Required, Status::Obtained},
         2,
         1,
         0},
        // A second dismissal without a choice ends the attempt instead of asking forever.
        {"dismissed twice",
         std::nullopt,
         Status::Required,
         true,
         true,
         {Status::Required, Status::Required, Status::Obtained},
         2,
         0,
         1},
        {"required without a form", std::nullopt, Status::Required, false, true, {}, 0, 0, 1},
        {"form that does not load", std::nullopt, Status::Required, true, false, {}, 0, 0, 1},
        {"update failed", std::string("offline"), Status::NotRequired, false, true, {}, 0, 0, 1},
    };
    LaunchWithAds();
    auto* admob = engine::Services::Get<AdMob>();
    Count(*admob);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *mediated = FakeMediatedAds{};
        mediated->consentUpdateError = c.updateError;
        mediated->consent = c.status;
        mediated->formAvailable = c.formAvailable;
        mediated->formLoads = c.formLoads;
        mediated->afterDismissal = c.afterDismissal;
        counts = {};
        admob->Reward();
        // Events towards the caller never run inside the call.
        EXPECT_EQ(counts.loadFailed + counts.loaded + counts.closed, 0);
        // A loaded event alone is not the end, because the ad still has to be shown and closed.
        // Only a load failure or a close finishes the attempt.
        ASSERT_TRUE(StepUntil([&] { return counts.loadFailed + counts.closed > 0; }));
        StepSeconds(0.2f);
        EXPECT_EQ(mediated->formShows, c.formShows);
        EXPECT_EQ(mediated->loads, c.loads);
        EXPECT_EQ(counts.loadFailed, c.loadFailed);
        // An ad that loads plays through to its close in this fake, so the number of loads is also
        // the number of closes.
        EXPECT_EQ(counts.closed, c.loads);
    }
}

// One service goes through a full showing, two kinds of load failure and an ad that cannot be
// shown. The counters are not reset in between, so each expected number includes the earlier
// steps.
TEST_F(AdsTest, TheFirstNetworksLoadReportsFailuresAndShowsWithTheServerSideId) {
    LaunchWithAds();
    auto* admob = engine::Services::Get<AdMob>();
    Count(*admob);
    admob->Init();
    // The second call checks that Init can be repeated: the SDK must still have been started once.
    admob->Init();
    EXPECT_EQ(mediated->initializations, 1);
    EXPECT_TRUE(mediated->mainThreadEvents);
    EXPECT_EQ(mediated->testDeviceIds, std::vector<std::string>{AdMob::EMULATOR});
    EXPECT_TRUE(admob->IsReady());

    admob->Reward();
    // Closed is the last event of a good showing, so loaded and shown can be checked right after
    // it.
    ASSERT_TRUE(StepUntil([&] { return counts.closed == 1; }));
    EXPECT_EQ(counts.loaded, 1);
    EXPECT_EQ(counts.shown, 1);
    EXPECT_EQ(mediated->userId, "1001");
    EXPECT_EQ(mediated->loadedUnit, ClientConfig().RewardAdMobUnit());

    // The next load destroys the last ad first.
    mediated->load = FakeMediatedAds::LoadOutcome::ERROR;
    admob->Reward();
    ASSERT_TRUE(StepUntil([&] { return counts.loadFailed == 1; }));
    // The first ad, number 1, was still held after its close and is released only when this next
    // load begins.
    EXPECT_EQ(mediated->destroyed, std::vector<int>{1});
    EXPECT_EQ(Reports("Admob load failed"), 1);
    mediated->load = FakeMediatedAds::LoadOutcome::NOTHING;
    admob->Reward();
    ASSERT_TRUE(StepUntil([&] { return counts.loadFailed == 2; }));
    // A load that returns neither an ad nor an error also counts as a failure, but is reported
    // under its own name, so each of the two names appears once.
    EXPECT_EQ(Reports("Unknown fail admob"), 1);

    // A loaded ad that cannot be shown warns and raises nothing more.
    mediated->load = FakeMediatedAds::LoadOutcome::AD;
    mediated->canShow = false;
    admob->Reward();
    ASSERT_TRUE(StepUntil([&] { return DialogShows("Ad not ready"); })) << DialogText();
    StepSeconds(0.3f);
    // The ad did load, which makes two with the first showing. The sum below stays 1, from the
    // first ad's close, so no show failure was raised.
    EXPECT_EQ(counts.loaded, 2);
    EXPECT_EQ(counts.closed + counts.showFailed, 1);
}

// The piece ends at a second slash, so "ca-app-pub-123/456/789" gives "456". Without a slash, or
// with nothing after it, the result is an empty string.
TEST(AdMobUnit, TheUnitTheServerChecksIsThePieceAfterTheFirstSlash) {
    const std::pair<const char*, const char*> cases[] = {
        {"ca-app-pub-123/456", "456"},
        {"ca-app-pub-123/456/789", "456"},
        {"no-slash", ""},
        {"pub/", ""},
    };
    for (const auto& [unit, piece] : cases)
        EXPECT_EQ(AdMob::UnitOf(unit), piece) << unit;
}

TEST_F(AdsTest, TheVideoNetworkAsksForConsentOnceAndPassesItToItsSdk) {
    struct Case {
        const char* name;
        // 0 means not asked yet, 1 agreed and 2 refused. Button 1 therefore stores 1 and button 0
        // stores 2, and only a stored 1 gives a true consent flag.
        int stored;  // "consent_key" before
        int answer;  // the button pressed when asked; -1 not asked
        int storedAfter;
        bool personalised;
    };
    const Case cases[] = {
        {"asked, no", 0, 0, 2, false},
        {"asked, yes", 0, 1, 1, true},
        {"given before", 1, -1, 1, true},
        {"refused before", 2, -1, 2, false},
    };
    LaunchWithAds(false);
    Order({"vendra"});
    auto* vendra = engine::Services::Get<VendraAds>();
    ASSERT_TRUE(vendra->IsReady());
    EXPECT_EQ(video->debugMode, std::optional<bool>(false));
    EXPECT_EQ(video->gameId, ClientConfig().VendraAdsId());
    Count(*vendra);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::Save<int>("consent_key", c.stored);
        // Loads and consent events add up over the cases, so both are compared with their values
        // before this Reward.
        const int loads = video->loads;
        const int selected = Events("Consent selected");
        vendra->Reward();
        if (c.answer >= 0) {
            ASSERT_TRUE(StepUntil([&] { return DialogShows("Watch a short video"); }));
            // Nothing may be loaded while the question is open, since the SDK has to know the
            // answer first.
            EXPECT_EQ(video->loads, loads);
            TapDialogButton(c.answer);
            EXPECT_EQ(Events("Consent selected"), selected + 1);
        }
        ASSERT_TRUE(StepUntil([&] { return video->loads == loads + 1; }));
        EXPECT_EQ(Settings::Load<int>("consent_key", -1), c.storedAfter);
        EXPECT_EQ(video->metaData["gdpr/consent"], c.personalised);
    }
    EXPECT_EQ(video->serverId,
              R"({"user_id":1001,"unit":")" + ClientConfig().RewardVendraAdsUnit() + R"("})");
    EXPECT_EQ(VendraAds::ServerId(123, "X"), R"({"user_id":123,"unit":"X"})");
    // The counters were not reset in the loop: four cases, each with one ad played to its close. A
    // refusal therefore still shows an ad.
    EXPECT_EQ(counts.closed, 4);
}

// Order is the step that tries to start the network, so each call to it below is a new chance to
// start, and the initialization count shows whether the chance was taken.
TEST_F(AdsTest, TheVideoNetworkStartsOnlyWhenSupportedAndWarnsWhileNotReady) {
    LaunchWithAds();
    video->supported = false;
    Order({"vendra"});
    auto* vendra = engine::Services::Get<VendraAds>();
    EXPECT_EQ(video->initializations, 0);
    EXPECT_FALSE(vendra->IsReady());
    Count(*vendra);
    vendra->Reward();
    ASSERT_TRUE(StepUntil([&] { return DialogShows("Service not ready"); })) << DialogText();
    EXPECT_EQ(video->loads, 0);
    // Being not ready is answered by the dialog alone; the caller gets neither a failure nor a
    // close.
    EXPECT_EQ(counts.loadFailed + counts.closed, 0);
    EXPECT_EQ(Events("Not ready"), 1);
    TapDialogButton(0);

    // A failed start leaves it not ready; once the SDK counts as started nothing starts again.
    video->supported = true;
    video->initSucceeds = false;
    Order({"vendra", "admob"});
    EXPECT_EQ(video->initializations, 1);
    EXPECT_FALSE(vendra->IsReady());
    Order({"vendra"});
    EXPECT_EQ(video->initializations, 2);
    // Two attempts have failed so far, giving a count of 2. From here the SDK says it is started,
    // so the third Order must leave the count alone.
    video->initialized = true;
    Order({"admob", "vendra"});
    EXPECT_EQ(video->initializations, 2);
}

// ---- the desktop ------------------------------------------------------------------------------

TEST_F(AdsTest, OnTheDesktopNoNetworkBecomesReadySoTheAdItemGrantsPoints) {
    Launch();
    Order({"admob", "vendra"});
    StepSeconds(0.5f);
    EXPECT_FALSE(engine::Services::Get<AdMob>()->IsReady());
    EXPECT_FALSE(engine::Services::Get<VendraAds>()->IsReady());
    OpenPoints();
    TapRow(AdRow());
    // With no network ready the ad row sends ADFS instead of showing an ad, and the points arrive
    // without an ADS check ever being sent.
    ASSERT_TRUE(StepUntil([&] { return Sent("ADFS").size() == 1; }));
    ASSERT_TRUE(StepUntil([&] { return Bound(Points(), "points") == "1 050"; }));
    EXPECT_TRUE(Sent("ADS").empty());
}

// ---- the native kit of the third network ------------------------------------------------------

class HuaweiAdsKitTest : public PluginFixture {};

// Plain replies are told apart by their data text and failures by their error code. Null data,
// REWARDED and an unknown code raise nothing.
TEST_F(HuaweiAdsKitTest, RepliesRaiseTheMatchingEventOnly) {
    plugins->Init({HuaweiAdsKit::CLASS_NAME});
    auto& kit = HuaweiAdsKit::Instance();
    std::vector<std::string> raised;
    kit.OnShowed.Add([&] { raised.push_back("showed"); });
    kit.OnClosed.Add([&] { raised.push_back("closed"); });
    kit.OnLoaded.Add([&] { raised.push_back("loaded"); });
    // The message is joined to the event name so one comparison covers both. An error reply
    // without a message arrives as std::nullopt and is written as "null".
    kit.OnLoadFailed.Add([&](std::optional<std::string> m) {
        raised.push_back("load failed: " + m.value_or("null"));
    });
    kit.OnShowFailed.Add([&](std::optional<std::string> m) {
        raised.push_back("show failed: " + m.value_or("null"));
    });
    struct Case {
        std::string reply;
        const char* raised;  // "" nothing
    };
    const Case cases[] = {
        {FakeNativeHost::DataReply("huaweiadskit", Json("LOADED")), "loaded"},
        {FakeNativeHost::DataReply("huaweiadskit", Json("SHOWED")), "showed"},
        {FakeNativeHost::DataReply("huaweiadskit", Json("CLOSED")), "closed"},
        {FakeNativeHost::DataReply("huaweiadskit", Json(nullptr)), ""},
        {FakeNativeHost::DataReply("huaweiadskit", Json("REWARDED")), ""},
        {FakeNativeHost::ErrorReply("huaweiadskit", "LOAD_FAIL", "no fill"),
         "load failed: no fill"},
        {FakeNativeHost::ErrorReply("huaweiadskit", "SHOW_FAIL"), "show failed: null"},
        {FakeNativeHost::ErrorReply("huaweiadskit", "OTHER", "x"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        raised.clear();
        Receive(c.reply);
        EXPECT_EQ(raised,
                  *c.raised ? std::vector<std::string>{c.raised} : std::vector<std::string>{});
    }
    // A count of 1 also shows that creating the plug-in above made no native init call of its own.
    HuaweiAdsKit::Init();
    EXPECT_EQ(host->Count("huaweiadskit", "init"), 1);
}

}  // namespace
