/*
 * Drives the gems screen from the tap on a pack to the end of its payment, against a scripted
 * store, a lobby and a payment-link server. On the store road a tap leads to the store's "buy",
 * the receipt goes to the lobby as "PG", and the lobby's answer decides whether the order is
 * finished and its revenue reported. The second suite adds the web road, where a pack's link is
 * opened instead. The store script is handed over at launch, so tests change it before launching,
 * while the lobby and the link server keep their request history across relaunches.
 */
#include "shop/gems/GemsScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shop/gems/PaymentSelectPopupController.h"
#include "tests/shop/GemsFixture.h"
#include "tests/support/TreeSearch.h"
#include "ui/CustomPopupController.h"
#include "ui/Loader.h"

namespace shoptest {
namespace {

class GemsScreenTest : public GemsFixture {
protected:
    // Taps the buy control of the pack's row.
    void TapBuy(int id) {
        // The row must be on screen. A missing one fails the ASSERT, which ends this helper but
        // not the calling test, so the checks after it still run.
        GemItemController* row = Row(id);
        ASSERT_NE(row, nullptr);
        Click(testsupport::FindInTree(row->gameObject(), "BuyButton"));
        StepSeconds(0.3f);
    }
    void WaitForPG(std::size_t count) {
        // The count is a total over the lobby's life, not since the last launch: a test that
        // relaunches adds to what was sent before. The steps afterwards give the client time to
        // handle the lobby's answer.
        ASSERT_TRUE(StepUntil([&] { return Sent("PG").size() >= count; }));
        StepSeconds(0.3f);
    }
    std::vector<RecordingAnalytics::Record> Revenue() const { return analytics->Of("revenue"); }
};

TEST_F(GemsScreenTest, TheStorePricesThePacksItSellsAndTheOthersAreNotShown) {
    LaunchWithStore();
    OpenGems(2);
    EXPECT_EQ(Sent("Ass").size(), 1u);
    // Packs first, in catalogue order, then the special offers; a pack without a store id is
    // never asked for.
    EXPECT_EQ(Calls("request"),
              (std::vector<std::string>{R"(["gems_100","gems_550","gems_1200"])"}));
    // The request follows the catalogue's order, the rows follow the sort key "s": 6002 has 0 and
    // 6001 has 1, so gems_550 comes first. gems_1200 was asked for, but the store does not list it
    // and it gets no row.
    EXPECT_EQ(StoreIds(), (std::vector<std::string>{"gems_550", "gems_100"}));
    GemItemController* big = Row(6002);
    ASSERT_NE(big, nullptr);
    // The catalogue gives this pack's contents as 0 gems, so the 550 shown does not come from
    // there. The bonus line is the product's "d", and a pack without one has its "bonus" off.
    EXPECT_EQ(Bound(big, "value"), "550");
    EXPECT_EQ(Bound(big, "price"), "449,00 ₽");
    EXPECT_EQ(Bound(big, "info"), "+10% more");
    EXPECT_EQ(Bound(big, "bonus"), "true");
    EXPECT_EQ(Bound(big, "local"), "true");
    EXPECT_EQ(Bound(Row(6001), "bonus"), "false");
    EXPECT_EQ(Bound(Gems(), "gems"), "100");
    int shown = 0;
    for (const auto& record : analytics->Of("event"))
        shown += record.name == "Screen" && record.parameters["Name"].AsString() == "Gems";
    EXPECT_EQ(shown, 1);
}

TEST_F(GemsScreenTest, AnEmptyOrFailedStoreListShowsNoRows) {
    struct Case {
        const char* name;
        Json products;
        std::string listError;
    };
    // Both cases end without products; what tells them apart is the list error, which alone must
    // bring the event and the dialog.
    const std::vector<Case> cases = {
        {"empty", Json::Array(), ""},
        {"failed", Json::Array(), "REQUEST_FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.products = c.products;
        store.listError = c.listError;
        Relaunch();
        // No rows can already be true before the store has answered, so here the steps at the end
        // of OpenGems are what let the answer arrive.
        OpenGems(0);
        EXPECT_TRUE(Gems()->ListData().Empty());
        EXPECT_EQ(Events("Buy fail"), c.listError.empty() ? 0 : 1);
        if (!c.listError.empty()) {
            EXPECT_TRUE(DialogShows("The store could not be reached"));
        }
        app.reset();
    }
}

TEST_F(GemsScreenTest, APaidPurchaseIsCheckedByTheLobbyThenFinishedWithItsRevenue) {
    LaunchWithStore();
    OpenGems(2);
    TapBuy(6002);
    EXPECT_EQ(Labels("Buy attempt"), (std::vector<std::string>{"gems_550"}));
    EXPECT_EQ(Calls("buy"), (std::vector<std::string>{"gems_550|"}));
    WaitForPG(1);
    // The lobby gets the store product and the purchase token, and it answers with the order id,
    // which is what "finish" must name to the store.
    EXPECT_EQ(Sent("PG")[0].ToString(), R"(["gems_550","token-1"])");
    EXPECT_EQ(Events("Buy verify"), 1);
    ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "finish") == 1; }));
    EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1"}));
    EXPECT_EQ(Events("Buy finish"), 1);
    // Exactly one revenue record per order. Its price is the number read from the store's text,
    // "449,00 ₽" giving 449.0, with the currency taken from the same store product.
    ASSERT_EQ(Revenue().size(), 1u);
    EXPECT_EQ(Revenue()[0].name, "gems_550");
    EXPECT_DOUBLE_EQ(Revenue()[0].parameters["price"].AsDouble(), 449.0);
    EXPECT_EQ(Revenue()[0].parameters["currency"].AsString(), "RUB");
    EXPECT_EQ(Revenue()[0].parameters["transaction"].AsString(), "order-1");
    // A finished order leaves no record behind, and the overlay raised by the tap is down again.
    EXPECT_TRUE(Gems()->Transactions().empty());
    EXPECT_FALSE(ClientConfig().IsOverlay());
    // Neither the token nor the receipt reached analytics.
    for (const auto& record : analytics->records)
        EXPECT_EQ(record.parameters.ToString().find("token-1"), std::string::npos) << record.name;
}

TEST_F(GemsScreenTest, ACancelledOrFailedPurchaseSendsNothingAndEndsTheOverlay) {
    struct Case {
        const char* name;
        FakeNativeHost::StoreOutcome outcome;
        const char* event;
        const char* dialog;  // "" for none
    };
    const std::vector<Case> cases = {
        {"cancel", FakeNativeHost::StoreOutcome::Cancel, "Buy cancel", ""},
        {"fail", FakeNativeHost::StoreOutcome::Fail, "Buy fail", "The purchase failed: declined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outcome is part of the store script, so it is set before Relaunch hands the script
        // to a new host.
        store.outcome = c.outcome;
        store.failMessage = "declined";
        Relaunch();
        OpenGems(2);
        TapBuy(6001);
        StepSeconds(0.5f);
        // A cancel is the player's choice and stays silent, while a failure shows the store's own
        // message. Neither has a receipt, so there is nothing for the lobby to check and no record
        // to keep.
        EXPECT_EQ(Events(c.event), 1);
        EXPECT_TRUE(Sent("PG").empty());
        EXPECT_TRUE(Gems()->Transactions().empty());
        EXPECT_FALSE(ClientConfig().IsOverlay());
        if (*c.dialog) {
            EXPECT_TRUE(DialogShows(c.dialog)) << DialogText();
        } else {
            EXPECT_EQ(DialogText(), "");
        }
        app.reset();
    }
}

TEST_F(GemsScreenTest, ARefusedCheckFinishesOnlyWhatTheLobbyCreditedBefore) {
    struct Case {
        const char* code;
        int finishes;
        std::size_t recordsLeft;
        const char* dialog;
    };
    // PAP is the refusal for a purchase the lobby has credited already: the order is finished at
    // the store and its record dropped. PF credits nothing, so the order must stay unfinished and
    // its record is kept. Neither reports revenue.
    const std::vector<Case> cases = {
        {"PAP", 1, 0, ""},
        {"PF", 0, 1, "The purchase failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        lobby.ReplyError("PG", c.code, {"\"gems_550\"", "\"token-1\""});
        Relaunch();
        OpenGems(2);
        // The lobby outlives the relaunch, so the second case starts with the first one's "PG"
        // already counted. Event counts, by contrast, start again with each launch, which is why 1
        // is expected in both cases.
        const std::size_t sent = Sent("PG").size();
        TapBuy(6002);
        WaitForPG(sent + 1);
        // The refusal comes over a real socket: waited for, not timed.
        ASSERT_TRUE(StepUntil([&] { return Events("Buy verify fail") == 1; }));
        StepSeconds(0.3f);
        EXPECT_EQ(Events("Buy verify fail"), 1);
        EXPECT_EQ(host->Count("purchases", "finish"), c.finishes);
        if (c.finishes) {
            EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1"}));
        }
        EXPECT_TRUE(Revenue().empty());
        EXPECT_EQ(Gems()->Transactions().size(), c.recordsLeft);
        if (*c.dialog) {
            EXPECT_TRUE(DialogShows(c.dialog)) << DialogText();
        }
        EXPECT_FALSE(ErrorsMention("OnCompleteVerify"));
        app.reset();
    }
}

TEST_F(GemsScreenTest, AnAlreadyCreditedPurchaseCanBeBoughtAgain) {
    // This refusal carries no product or token, so the order id passed to "finish" has to come
    // from what the client kept about the purchase.
    lobby.ReplyError("PG", "PAP");
    LaunchWithStore();
    OpenGems(2);
    TapBuy(6001);
    WaitForPG(1);
    ASSERT_TRUE(StepUntil([&] { return Calls("finish").size() == 1; }));
    // The second purchase of the same pack must run as an order of its own. Had the first stayed
    // open or left its record, the list below would not end with order-2 and an empty set of
    // records.
    TapBuy(6001);
    WaitForPG(2);
    ASSERT_TRUE(StepUntil([&] { return Calls("finish").size() == 2; }));
    EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1", "order-2"}));
    EXPECT_TRUE(Gems()->Transactions().empty());
}

TEST_F(GemsScreenTest, TheCreditPushFinishesAnOrderTheCheckHasNotAnswered) {
    // With the check unanswered, the order stays recorded until the push names it. That leaves
    // "ATC" as the road that can finish it here.
    lobby.Silence("PG");
    LaunchWithStore();
    OpenGems(2);
    TapBuy(6002);
    WaitForPG(1);
    EXPECT_EQ(Gems()->Transactions().size(), 1u);
    lobby.Push("ATC", {"\"order-1\""});
    ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "finish") == 1; }));
    // The push has its own event name, apart from the "Buy finish" of an answered check, but it
    // must report the revenue just the same and drop the record.
    EXPECT_EQ(Events("Buy finish Apple"), 1);
    EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1"}));
    ASSERT_EQ(Revenue().size(), 1u);
    EXPECT_TRUE(Gems()->Transactions().empty());
}

TEST_F(GemsScreenTest, AReceiptHandedOverWhileTheScreenIsHiddenIsCheckedOnTheNextVisit) {
    LaunchWithStore();
    // The store can hand over a receipt at any time, here before the gems screen was ever opened.
    // It has to be kept until the visit, since nothing may be sent while the screen is hidden.
    host->SendData(
        "purchases",
        Json::Object(
            {{"type", "PURCHASE"},
             {"data", Json::Object({{"receipt", FakeNativeHost::StoreReceipt("gems_100", 7)},
                                    {"signature", "signature-7"}})}}));
    StepSeconds(0.3f);
    EXPECT_TRUE(Sent("PG").empty());
    OpenGems(2);
    WaitForPG(1);
    // The 7 given to StoreReceipt comes back as token-7, which shows that this receipt was checked
    // and not one from a new purchase.
    EXPECT_EQ(Sent("PG")[0].ToString(), R"(["gems_100","token-7"])");
    ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "finish") == 1; }));
}

TEST_F(GemsScreenTest, AnUnreadableReceiptIsReportedWithoutItsContent) {
    LaunchWithStore();
    OpenGems(2);
    // The receipt is broken JSON. Both it and the signature contain "secret", so one search finds
    // a leak of either in the error reports.
    host->SendData("purchases",
                   Json::Object({{"type", "PURCHASE"},
                                 {"data", Json::Object({{"receipt", "secret-receipt{"},
                                                        {"signature", "secret-signature"}})}}));
    StepSeconds(0.3f);
    EXPECT_TRUE(Sent("PG").empty());
    EXPECT_TRUE(DialogShows("The server sent data that could not be read."));
    EXPECT_TRUE(ErrorsMention("Gems parse crash on OnPurchasesVerify"));
    for (const auto& error : Errors()) {
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    }
}

TEST_F(GemsScreenTest, TheGemsLabelCountsToEveryNewBalance) {
    LaunchWithStore();
    OpenGems(2);
    // Starting from 100, the amounts go up, down and up again, so counting is covered in both
    // directions.
    for (const char* gems : {"150", "120", "2500"}) {
        SCOPED_TRACE(gems);
        // The push names asset 10, the gems, and then the new amount. The user's balance is waited
        // for first, so that the times below run from the change and not from the sending.
        lobby.Push("A", {"10", gems});
        ASSERT_TRUE(
            StepUntil([&] { return engine::Services::Get<User>()->Gems() == std::stoll(gems); }));
        StepSeconds(0.2f);
        // Counting: neither the old nor the new amount yet.
        EXPECT_NE(Bound(Gems(), "gems"), gems);
        // At 0.2 seconds the count must still be running and after 1.2 seconds it must have ended.
        StepSeconds(1.0f);
        // The label separates thousands with a space, so 2500 reads "2 500". The std::string is
        // needed because comparing two char pointers would compare addresses.
        EXPECT_EQ(Bound(Gems(), "gems"), std::string(gems) == "2500" ? "2 500" : gems);
    }
}

TEST_F(GemsScreenTest, HidingTheScreenClosesTheStoreAndTheOverlay) {
    store.outcome = FakeNativeHost::StoreOutcome::Cancel;
    lobby.Silence("PG");
    LaunchWithStore();
    OpenGems(2);
    // Held after the list is in, because the list comes through the same host. The purchase then
    // stays open after the tap, and with it the overlay that leaving the screen has to end.
    host->Hold(true);
    TapBuy(6001);
    EXPECT_TRUE(ClientConfig().IsOverlay());
    Gems()->Back();
    StepSeconds(0.5f);
    EXPECT_EQ(host->Count("purchases", "close"), 1);
    EXPECT_FALSE(ClientConfig().IsOverlay());
}

}  // namespace
}  // namespace shoptest

namespace shoptest {
namespace {

// Tests of the web road: the catalogue allows web payment and the link service answers for two
// packs. The link of gems_550 can be opened; the one of gems_100 has a scheme that must be
// refused.
class GemsWebPaymentTest : public GemsFixture {
protected:
    void SetUp() override {
        GemsFixture::SetUp();
        SetCatalogue(true);
        SetLinks(
            Json::Array({Json::Object({{"id", "gems_550"}, {"link", http.Url("/pay/550")}}),
                         Json::Object({{"id", "gems_100"}, {"link", "javascript:alert(1)"}})}));
    }
    // Opens the store and waits for the links answer: it comes over a real socket, so its
    // arrival is waited for, never timed.
    void OpenWithLinks(std::size_t rows) {
        OpenGems(rows);
        // The request reaching the server does not mean its answer has been handled, so a row with
        // a link is waited for too. The count of 1 covers the server's whole life, so a test can
        // use this helper for one opening only.
        ASSERT_TRUE(StepUntil([&] { return LinkRequests() == 1 && RowsWithLinks() > 0; }));
        StepSeconds(0.5f);
    }
    std::size_t RowsWithLinks() {
        std::size_t count = 0;
        for (const Json& row : Gems()->ListData().Elements())
            count += row.Has("link");
        return count;
    }
    std::size_t LinkRequests() const {
        std::size_t count = 0;
        for (const auto& request : http.Requests())
            count += request.Path == LINKS_PATH;
        return count;
    }
    CustomPopupController* Choice() {
        // Null when no popup is up, when it is of another kind, or when the choice is hidden; the
        // tests read null as "no choice offered".
        auto* popup = engine::Services::Get<Popup>()->CustomController();
        auto* choice = dynamic_cast<PaymentSelectPopupController*>(popup);
        return choice && choice->gameObject()->activeInHierarchy() ? choice : nullptr;
    }
    void TapBuy(int id) {
        // The row must be on screen; it is used here without a check.
        Click(testsupport::FindInTree(Row(id)->gameObject(), "BuyButton"));
        StepSeconds(0.5f);
    }
    void Choose(int index) {
        ASSERT_NE(Choice(), nullptr);
        // Button 0 is the store and button 1 the web link.
        Click(testsupport::FindInTree(Choice()->gameObject(), "Button" + std::to_string(index)));
        StepSeconds(0.8f);
    }
};

TEST_F(GemsWebPaymentTest, TheLinkServiceIsAskedForThePlayersLinks) {
    LaunchWithStore();
    OpenWithLinks(2);
    auto requests = http.Requests();
    // Searched by path, since the server may have had requests for other addresses as well.
    auto it = std::find_if(requests.begin(), requests.end(),
                           [](const auto& r) { return r.Path == LINKS_PATH; });
    ASSERT_NE(it, requests.end());
    EXPECT_EQ(it->Method, "POST");
    EXPECT_EQ(it->Header("Content-Type"), "application/json");
    Json body = Json::Parse(it->Body);
    EXPECT_EQ(body["rid"].AsString(), engine::Services::Get<User>()->RID());
    EXPECT_EQ(body["game"].AsString(), "ruveve");
    EXPECT_EQ(body["platform"].AsString(), "android");
    // The first pack in list order with a link carries it; its price is in roubles.
    EXPECT_EQ(Gems()->ListData()[0]["link"].AsString(), http.Url("/pay/550"));
    EXPECT_FALSE(Gems()->ListData()[1].Has("link"));
    // Depends on the store's currency, which the fixture sets to RUB for its products.
    EXPECT_TRUE(Gems()->IsRobokassaCurrency());
    EXPECT_NE(NoticeTexts().find("Pay by card"), std::string::npos) << NoticeTexts();
}

TEST_F(GemsWebPaymentTest, ThePaymentChoiceOpensTheLinkOrTheStore) {
    // Without an answer from the lobby, it is the receipt itself that has to end the overlay at
    // the end of the test.
    lobby.Silence("PG");
    LaunchWithStore();
    OpenWithLinks(2);
    TapBuy(6002);
    ASSERT_NE(Choice(), nullptr);
    EXPECT_EQ(Events("Payment select"), 1);
    // The tap has only opened the choice: the store must not be called before a button is pressed.
    EXPECT_TRUE(host->CallsTo("purchases", "buy").empty());
    Choose(1);
    EXPECT_EQ(Labels("Pay by Robokassa"), (std::vector<std::string>{"gems_550"}));
    EXPECT_EQ(Device().openedUrls, (std::vector<std::string>{http.Url("/pay/550")}));
    // Opening the link leaves the overlay up while the player pays elsewhere, so the second tap
    // below starts with one already raised.
    EXPECT_TRUE(ClientConfig().IsOverlay());

    TapBuy(6002);
    Choose(0);
    EXPECT_EQ(Labels("Pay by Google"), (std::vector<std::string>{"gems_550"}));
    EXPECT_EQ(Calls("buy"), (std::vector<std::string>{"gems_550|"}));
    EXPECT_TRUE(Labels("Buy attempt").empty());
    // Both roads share the screen's one overlay, which the receipt ends.
    ASSERT_TRUE(StepUntil([&] { return Sent("PG").size() == 1; }));
    // The count is compared, not just the flag: had each road raised an overlay of its own, one
    // would be left over.
    EXPECT_EQ(ClientConfig().OverlayCount(), 0);
}

TEST_F(GemsWebPaymentTest, OnlyWebLinksAreOpenedAndATapOutsideChoosesNothing) {
    LaunchWithStore();
    OpenWithLinks(2);
    struct Case {
        const char* name;
        int pack;
    };
    for (const Case& c : {Case{"not a web link", 6001}}) {
        SCOPED_TRACE(c.name);
        TapBuy(c.pack);
        Choose(1);
        EXPECT_TRUE(Device().openedUrls.empty());
        EXPECT_TRUE(DialogShows("The payment link could not be opened.")) << DialogText();
        // Closes the error dialog before the next tap on a pack.
        TapDialogButton(0);
    }
    TapBuy(6002);
    ASSERT_NE(Choice(), nullptr);
    // "Shadow" is the area around the popup; tapping it closes the choice without taking either
    // road.
    Click(testsupport::FindInTree(Choice()->gameObject(), "Shadow"));
    StepSeconds(0.8f);
    EXPECT_EQ(Choice(), nullptr);
    EXPECT_TRUE(Device().openedUrls.empty());
    EXPECT_TRUE(host->CallsTo("purchases", "buy").empty());
}

TEST_F(GemsWebPaymentTest, WithoutALinkServiceTheStoreSellsAlone) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        bool asked;
    };
    const std::vector<Case> cases = {
        {"the service fails",
         [this] {
             HttpTestServer::Response missing;
             missing.Status = 500;
             http.Route(LINKS_PATH, missing);
         },
         true},
        {"the service is not on https",
         [] {
             engine::Services::Get<Client>()->Config().SetWebPurchasesUrl(
                 "http://shop.example/purchases/");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps its requests across the cases, so each case looks at the difference.
        const std::size_t before = LinkRequests();
        Relaunch();
        // Runs after Relaunch, because the second case changes the configuration of the new
        // client, and before OpenGems, when the links are asked for.
        c.setup();
        OpenGems(2);
        // The service's failure comes over a real socket: waited for, not timed.
        EXPECT_TRUE(
            StepUntil([&] { return ErrorsMention("Can't request Robokassa links: ERROR"); }));
        StepSeconds(0.3f);
        // A failing service is asked once. An address on plain http to another host is refused
        // before a request is sent, yet both cases report the same error and leave the store road
        // working.
        EXPECT_EQ(LinkRequests() - before, c.asked ? 1u : 0u);
        EXPECT_FALSE(Gems()->IsRobokassaAvailable());
        TapBuy(6002);
        EXPECT_EQ(Choice(), nullptr);
        // With one road left there is no choice to make: the tap goes straight to the store and is
        // logged as "Buy attempt", which the choice does not do.
        EXPECT_EQ(Labels("Buy attempt"), (std::vector<std::string>{"gems_550"}));
        app.reset();
    }
}

TEST_F(GemsWebPaymentTest, WithoutAStoreThePacksWithALinkArePaidOnTheWebAlone) {
    store.products = Json::Array();
    SetLinks(Json::Array({Json::Object({{"id", "gems_1200"}, {"link", http.Url("/pay/1200")}}),
                          Json::Object({{"id", "gems_100"}, {"link", http.Url("/pay/100")}})}));
    LaunchWithStore();
    OpenScreen("Gems");
    // The rows depend on the links here, since the store lists nothing, so request and rows are
    // waited for together.
    ASSERT_TRUE(StepUntil([&] { return LinkRequests() == 1 && Gems()->ListData().Size() == 2; }));
    StepSeconds(0.5f);
    EXPECT_TRUE(Gems()->IsWebOnly());
    // The service named gems_1200 first, but the rows keep the catalogue's sort keys, 1 for
    // gems_100 and 2 for gems_1200. gems_550 has neither a store price nor a link and is left out.
    EXPECT_EQ(StoreIds(), (std::vector<std::string>{"gems_100", "gems_1200"}));
    // No store price exists for this pack, so a fixed text stands in its place, and the tap opens
    // the link directly.
    EXPECT_EQ(Bound(Row(6003), "price"), "Pay online");
    TapBuy(6003);
    EXPECT_EQ(Choice(), nullptr);
    EXPECT_EQ(Device().openedUrls, (std::vector<std::string>{http.Url("/pay/1200")}));
    EXPECT_TRUE(host->CallsTo("purchases", "buy").empty());
}

}  // namespace
}  // namespace shoptest
