#include "shop/gems/GemsScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        GemItemController* row = Row(id);
        ASSERT_NE(row, nullptr);
        Click(testsupport::FindInTree(row->gameObject(), "BuyButton"));
        StepSeconds(0.3f);
    }
    void WaitForPG(std::size_t count) {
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
    EXPECT_EQ(StoreIds(), (std::vector<std::string>{"gems_550", "gems_100"}));
    GemItemController* big = Row(6002);
    ASSERT_NE(big, nullptr);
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
    const std::vector<Case> cases = {
        {"empty", Json::Array(), ""},
        {"failed", Json::Array(), "REQUEST_FAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.products = c.products;
        store.listError = c.listError;
        Relaunch();
        OpenGems(0);
        EXPECT_TRUE(Gems()->ListData().Empty());
        EXPECT_EQ(Events("Buy fail"), c.listError.empty() ? 0 : 1);
        if (!c.listError.empty())
            EXPECT_TRUE(DialogShows("The store could not be reached"));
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
    EXPECT_EQ(Sent("PG")[0].ToString(), R"(["gems_550","token-1"])");
    EXPECT_EQ(Events("Buy verify"), 1);
    ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "finish") == 1; }));
    EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1"}));
    EXPECT_EQ(Events("Buy finish"), 1);
    ASSERT_EQ(Revenue().size(), 1u);
    EXPECT_EQ(Revenue()[0].name, "gems_550");
    EXPECT_DOUBLE_EQ(Revenue()[0].parameters["price"].AsDouble(), 449.0);
    EXPECT_EQ(Revenue()[0].parameters["currency"].AsString(), "RUB");
    EXPECT_EQ(Revenue()[0].parameters["transaction"].AsString(), "order-1");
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
        store.outcome = c.outcome;
        store.failMessage = "declined";
        Relaunch();
        OpenGems(2);
        TapBuy(6001);
        StepSeconds(0.5f);
        EXPECT_EQ(Events(c.event), 1);
        EXPECT_TRUE(Sent("PG").empty());
        EXPECT_TRUE(Gems()->Transactions().empty());
        EXPECT_FALSE(ClientConfig().IsOverlay());
        if (*c.dialog)
            EXPECT_TRUE(DialogShows(c.dialog)) << DialogText();
        else
            EXPECT_EQ(DialogText(), "");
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
    const std::vector<Case> cases = {
        {"PAP", 1, 0, ""},
        {"PF", 0, 1, "The purchase failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        lobby.ReplyError("PG", c.code, {"\"gems_550\"", "\"token-1\""});
        Relaunch();
        OpenGems(2);
        const std::size_t sent = Sent("PG").size();
        TapBuy(6002);
        WaitForPG(sent + 1);
        StepSeconds(0.3f);
        EXPECT_EQ(Events("Buy verify fail"), 1);
        EXPECT_EQ(host->Count("purchases", "finish"), c.finishes);
        if (c.finishes)
            EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1"}));
        EXPECT_TRUE(Revenue().empty());
        EXPECT_EQ(Gems()->Transactions().size(), c.recordsLeft);
        if (*c.dialog)
            EXPECT_TRUE(DialogShows(c.dialog)) << DialogText();
        EXPECT_FALSE(ErrorsMention("OnCompleteVerify"));
        app.reset();
    }
}

TEST_F(GemsScreenTest, AnAlreadyCreditedPurchaseCanBeBoughtAgain) {
    lobby.ReplyError("PG", "PAP");
    LaunchWithStore();
    OpenGems(2);
    TapBuy(6001);
    WaitForPG(1);
    TapBuy(6001);
    WaitForPG(2);
    StepSeconds(0.3f);
    EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1", "order-2"}));
    EXPECT_TRUE(Gems()->Transactions().empty());
}

TEST_F(GemsScreenTest, TheCreditPushFinishesAnOrderTheCheckHasNotAnswered) {
    lobby.Silence("PG");
    LaunchWithStore();
    OpenGems(2);
    TapBuy(6002);
    WaitForPG(1);
    EXPECT_EQ(Gems()->Transactions().size(), 1u);
    lobby.Push("ATC", {"\"order-1\""});
    ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "finish") == 1; }));
    EXPECT_EQ(Events("Buy finish Apple"), 1);
    EXPECT_EQ(Calls("finish"), (std::vector<std::string>{"order-1"}));
    ASSERT_EQ(Revenue().size(), 1u);
    EXPECT_TRUE(Gems()->Transactions().empty());
}

TEST_F(GemsScreenTest, AReceiptHandedOverWhileTheScreenIsHiddenIsCheckedOnTheNextVisit) {
    LaunchWithStore();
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
    EXPECT_EQ(Sent("PG")[0].ToString(), R"(["gems_100","token-7"])");
    ASSERT_TRUE(StepUntil([&] { return host->Count("purchases", "finish") == 1; }));
}

TEST_F(GemsScreenTest, AnUnreadableReceiptIsReportedWithoutItsContent) {
    LaunchWithStore();
    OpenGems(2);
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

TEST_F(GemsScreenTest, HidingTheScreenClosesTheStoreAndTheOverlay) {
    store.outcome = FakeNativeHost::StoreOutcome::Cancel;
    lobby.Silence("PG");
    LaunchWithStore();
    OpenGems(2);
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
