/*
 * Checks when the gems store puts its special offer on the paywall, what the paywall shows, and
 * how it ends by purchase or countdown. Each test launches a client against the fixture's scripted
 * store and lobby, opens the gems screen, then reads back the popup, the saved settings, the
 * analytics and the store calls. Two saved values steer the offer: a flag per offer and the time
 * of the last one shown. They outlive a relaunch, so a case that needs a fresh start resets them
 * before it opens the screen.
 */
#include "shop/gems/PaywallPopupController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "shop/gems/PaymentSelectPopupController.h"
#include "tests/shop/GemsFixture.h"
#include "tests/support/TreeSearch.h"
#include "ui/Popup.h"

namespace shoptest {
namespace {

class GemsOffersTest : public GemsFixture {
protected:
    void SetUp() override {
        GemsFixture::SetUp();
        // The lobby switches the offers on after the login; its answer comes in on the lobby's
        // thread, so a test waits for it rather than setting the flag a late answer would undo.
        specialsOn = true;
    }
    // Web payment off, the special offer on and listed by the store.
    void LaunchWithOffers(const char* timer = "45", bool givesGems = true) {
        // The catalogue has to be in place before the launch, and the timeout is written once the
        // configuration's answer is in. It counts minutes: 720 is twelve hours. A failed ASSERT
        // leaves this helper but not the test that called it.
        SetCatalogue(false, timer, givesGems);
        LaunchWithStore();
        ASSERT_TRUE(StepUntil([&] { return ClientConfig().SpecialsState; }));
        ClientConfig().SpecialsTimeout = 720;
    }
    PaywallPopupController* Paywall() {
        // Null covers three cases: no custom popup, a popup of another kind, and a paywall that
        // exists but is hidden.
        auto* popup = engine::Services::Get<Popup>()->CustomController();
        auto* paywall = dynamic_cast<PaywallPopupController*>(popup);
        return paywall && paywall->gameObject()->activeInHierarchy() ? paywall : nullptr;
    }
    // Local time, not UTC: the stored time is compared with this value to within two seconds, so
    // both must use the same clock.
    static int Now() { return static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow())); }
    void LeaveGems() {
        engine::Services::Get<Popup>()->HideCustom();
        StepSeconds(0.5f);
        OpenScreen("Main");
    }
};

TEST_F(GemsOffersTest, AnOfferIsShownOnceAndTheNextOnlyAfterTheTimeout) {
    LaunchWithOffers();
    // Without a stored time the offer may come at once.
    EXPECT_EQ(Settings::Load<int>(GemsScreen::SPECIAL_TIME_KEY, -1), -1);
    OpenGems(2);
    EXPECT_EQ(Calls("request"),
              (std::vector<std::string>{R"(["gems_100","gems_550","gems_1200","special_5000"])"}));
    ASSERT_NE(Paywall(), nullptr);
    const int shownAt = Settings::Load<int>(GemsScreen::SPECIAL_TIME_KEY, -1);
    EXPECT_NEAR(shownAt, Now(), 2);
    EXPECT_TRUE(Settings::Load<bool>("special-8001", false));
    LeaveGems();

    // An offer shown once stays refused, even long after.
    const int longAgo = Now() - 100 * 60 * 60;
    // 100 hours are 6000 minutes, far past the timeout of 720, so it is the saved flag that
    // refuses the offer here. The refused visit must also leave the stored time as it was.
    Settings::Save(GemsScreen::SPECIAL_TIME_KEY, longAgo);
    OpenGems(2);
    EXPECT_EQ(Paywall(), nullptr);
    EXPECT_EQ(Settings::Load<int>(GemsScreen::SPECIAL_TIME_KEY, -1), longAgo);
    LeaveGems();

    // Cleared by the remote configuration, it waits for the timeout since the last offer.
    struct Case {
        int minutesAgo;
        bool shown;
    };
    // With the flag cleared the time decides: 719 minutes is one short of the timeout, 721 one
    // past it. A shown offer sets its flag again, a refused one leaves it false.
    for (const Case& c : {Case{719, false}, Case{721, true}}) {
        SCOPED_TRACE(c.minutesAgo);
        Settings::Save("special-8001", false);
        Settings::Save(GemsScreen::SPECIAL_TIME_KEY, Now() - c.minutesAgo * 60);
        OpenGems(2);
        EXPECT_EQ(Paywall() != nullptr, c.shown);
        EXPECT_EQ(Settings::Load<bool>("special-8001", false), c.shown);
        LeaveGems();
    }
    EXPECT_EQ(Labels("Paywall show").size(), 2u);
}

TEST_F(GemsOffersTest, OffersStayOffWhenSwitchedOffOrNotSoldByTheStore) {
    struct Case {
        const char* name;
        bool state;
        bool listed;
    };
    for (const Case& c : {Case{"switched off", false, true}, Case{"not listed", true, false}}) {
        SCOPED_TRACE(c.name);
        // The script reaches the host at launch, so it is cut down before that. The change lasts
        // for the rest of the test, so this case has to come last.
        if (!c.listed)
            store.products = Json::Array({StoreProduct("gems_100", "99,00 ₽")});
        app.reset();
        host = std::make_shared<FakeNativeHost>();
        LaunchWithOffers();
        // Set after the launch, because LaunchWithOffers waits for the lobby to switch the offers
        // on.
        ClientConfig().SpecialsState = c.state;
        OpenGems(c.listed ? 2 : 1);
        EXPECT_EQ(Paywall(), nullptr);
        EXPECT_FALSE(Settings::Load<bool>("special-8001", false));
        EXPECT_EQ(Settings::Load<int>(GemsScreen::SPECIAL_TIME_KEY, -1), -1);
        // An offer switched off is no error, but one the store does not list is reported with its
        // store id.
        EXPECT_EQ(ErrorsMention("Purchase for special is not found: special_5000"), !c.listed);
        app.reset();
    }
}

TEST_F(GemsOffersTest, ThePaywallShowsTheOfferWithItsTimerAndAmount) {
    struct Case {
        const char* d;
        bool givesGems;
        long long timer;
        const char* count;
    };
    // The offer's "d" gives the seconds of the countdown. "4x5" is not a number as a whole, so it
    // falls back to 90 rather than reading as 4. An offer without contents has no amount and shows
    // "-1 piece".
    const std::vector<Case> cases = {
        {"45", true, 45, "5000 pieces"},
        {"4x5", true, 90, "5000 pieces"},
        {"", false, 90, "-1 piece"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        app.reset();
        host = std::make_shared<FakeNativeHost>();
        LaunchWithOffers(c.d, c.givesGems);
        // The data folder stays between the cases: the offer counts as never shown.
        Settings::Save("special-8001", false);
        Settings::Save(GemsScreen::SPECIAL_TIME_KEY, 0);
        OpenGems(2);
        PaywallPopupController* paywall = Paywall();
        ASSERT_NE(paywall, nullptr);
        EXPECT_EQ(paywall->Data["timer"].AsInt64(), c.timer);
        EXPECT_EQ(Bound(paywall, "count"), c.count);
        EXPECT_EQ(Bound(paywall, "text"), "A mountain of gems");
        EXPECT_EQ(Bound(paywall, "price"), "1 990,00 ₽");
        EXPECT_EQ(Bound(paywall, "buy-button"), "true");
        EXPECT_EQ(Bound(paywall, "spend-button"), "false");
        EXPECT_EQ(paywall->Data["purchase"].AsString(), "special_5000");
        app.reset();
    }
}

TEST_F(GemsOffersTest, TheCountdownChangesColourAndClosesThePaywallWithoutBuying) {
    LaunchWithOffers("20");
    OpenGems(2);
    PaywallPopupController* paywall = Paywall();
    ASSERT_NE(paywall, nullptr);
    auto colour = [&] {
        auto* context = paywall->gameObject()->GetComponentInChildren<DataBindContext>(true);
        return context->ContainsKey("timer-color") ? context->Get("timer-color").AsColour()
                                                   : engine::Color{};
    };
    const engine::Color yellow{1, 0.92f, 0.016f, 1}, red{1, 0, 0, 1};
    // 16 and 15 are the two sides of the change to red. StepUntil returns once the text matches,
    // so the colour is read for that very second.
    ASSERT_TRUE(StepUntil([&] { return Bound(paywall, "timer") == "00:00:16"; }));
    EXPECT_EQ(colour(), yellow);
    ASSERT_TRUE(StepUntil([&] { return Bound(paywall, "timer") == "00:00:15"; }));
    EXPECT_EQ(colour(), red);
    ASSERT_TRUE(StepUntil([&] { return Paywall() == nullptr; }));
    StepSeconds(0.5f);
    EXPECT_TRUE(host->CallsTo("purchases", "buy").empty());
    EXPECT_TRUE(Labels("Paywall buy").empty());
}

TEST_F(GemsOffersTest, ALongCountdownStartsGreenWithMinutesAndSeconds) {
    LaunchWithOffers("90");
    OpenGems(2);
    PaywallPopupController* paywall = Paywall();
    ASSERT_NE(paywall, nullptr);
    // The label may still be blank when the paywall opens; its first text stands for 89 seconds,
    // one less than the 90 given.
    ASSERT_TRUE(StepUntil([&] { return !Bound(paywall, "timer").empty(); }));
    EXPECT_EQ(Bound(paywall, "timer"), "00:01:29");
    auto* context = paywall->gameObject()->GetComponentInChildren<DataBindContext>(true);
    EXPECT_EQ(context->Get("timer-color").AsColour(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(GemsOffersTest, BuyingOnThePaywallBuysTheOffersStoreProduct) {
    lobby.Silence("PG");
    LaunchWithOffers();
    OpenGems(2);
    PaywallPopupController* paywall = Paywall();
    ASSERT_NE(paywall, nullptr);
    Click(testsupport::FindInTree(paywall->gameObject(), "BuyButton"));
    ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "buy") == 1; }));
    EXPECT_EQ(Labels("Paywall buy"), (std::vector<std::string>{"8001"}));
    EXPECT_EQ(Labels("Buy attempt"), (std::vector<std::string>{"special_5000"}));
    // Calls joins the arguments with a bar, so "special_5000|" is the store id followed by an
    // empty second argument. The paywall's own event carries the catalogue id 8001 instead.
    EXPECT_EQ(Calls("buy"), (std::vector<std::string>{"special_5000|"}));
}

}  // namespace
}  // namespace shoptest
