/*
 * Drives the purchases plug-in against a fake native host: outgoing calls are read back from the
 * host's record, and replies are fed in as data or error payloads. Listen attaches to the
 * plug-in's events and writes them into one vector, so a single comparison covers both their
 * content and their order. Trouble while handling a reply lands in the fixture's reports, while
 * dialogs meant for the player land in its errors, so a test can tell the two apart. A list,
 * cancel or fail listener has to be attached before the reply arrives; a receipt waits in the
 * plug-in until somebody listens.
 */
#include "platform/Purchases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/templates/Templates.h"
#include "tests/platform/PluginFixture.h"
#include "ui/Loader.h"

namespace {

class PurchasesTest : public PluginFixture {
protected:
    PurchasesTest() {
        // Registered before any reply can come in, because a WAIT reply puts the loader on screen.
        RegisterLoaderTemplate(Engine().resources());
        InitAll();
    }
    // Handling is synchronous: the events of a reply have been raised by the time this returns, so
    // tests assert right after it.
    void Reply(const Json& payload) { Receive(FakeNativeHost::DataReply("purchases", payload)); }
    Purchases& Plugin() { return Purchases::Instance(); }

    // Records every event the plug-in raises, in order.
    void Listen() {
        Plugin().OnList.Add([this](Json list) { raised.push_back("list " + list.ToString()); });
        Plugin().OnCancel.Add([this] { raised.push_back("cancel"); });
        Plugin().OnFail.Add([this](std::string message) { raised.push_back("fail " + message); });
        // Receipts are taken through ListenVerify and not OnVerify.Add, because ListenVerify also
        // hands over the receipts that were already waiting.
        Purchases::ListenVerify(
            [this](Json receipt) { raised.push_back("verify " + receipt.ToString()); });
    }
    // One entry per event: a word for its kind, then the payload or message if it has one.
    std::vector<std::string> raised;
};

TEST_F(PurchasesTest, OperationsCallTheirNativeMethodsWithTheirArguments) {
    Purchases::Request(R"(["gems_100","gems_550"])");
    Purchases::Buy("gems_100", "");
    Purchases::Finish("order-7");
    Purchases::Restore();
    Purchases::Close();
    // An ASSERT, since the indexing below would run past the end if a call were lost.
    ASSERT_EQ(host->Calls().size(), 5u);
    const auto& calls = host->Calls();
    EXPECT_EQ(calls[0].className, "com.quorvane.purchases.Plugin");
    EXPECT_EQ(calls[0].method, "request");
    EXPECT_EQ(calls[0].Arg(0), R"(["gems_100","gems_550"])");
    EXPECT_EQ(calls[1].method, "buy");
    // The empty second argument still goes over, so the native side gets two arguments and not
    // one.
    EXPECT_EQ(calls[1].args, (native::NativeArgs{std::string("gems_100"), std::string("")}));
    EXPECT_EQ(calls[2].args, (native::NativeArgs{std::string("order-7")}));
    EXPECT_TRUE(calls[3].args.empty());
    EXPECT_EQ(calls[4].method, "close");

    // A native call that fails reaches the caller as an exception out of Buy itself, unlike a
    // store error, which comes back later as a reply and raises OnFail.
    host->Fail("purchases", "buy", "no store");
    EXPECT_THROW(Purchases::Buy("gems_100", ""), native::NativeCallError);
}

TEST_F(PurchasesTest, DataRepliesRaiseTheirEventsInOrder) {
    Listen();
    Reply(Json::Object(
        {{"type", "LIST"},
         {"data", Json::Array({Json::Object(
                      {{"id", "gems_100"}, {"price", "99,00 ₽"}, {"currency", "RUB"}})})}}));
    Reply(Json::Object({{"type", "CANCEL"}}));
    Json receipt = Json::Object({{"receipt", "{\"orderId\":\"o1\"}"}, {"signature", "s1"}});
    Reply(Json::Object({{"type", "PURCHASE"}, {"data", receipt}}));
    // The same receipt again raises a second verify: the plug-in does not filter duplicates, so
    // whoever verifies has to cope with them.
    Reply(Json::Object({{"type", "PURCHASE"}, {"data", receipt}}));
    // Types it does not know, or none, do nothing.
    Reply(Json::Object({{"type", "REFUND"}}));
    Reply(Json::Object({{"type", nullptr}}));
    // The texts are compared as written, so the keys must come out in the order they were put in:
    // id, price, currency.
    EXPECT_EQ(raised, (std::vector<std::string>{
                          R"(list [{"id":"gems_100","price":"99,00 ₽","currency":"RUB"}])",
                          "cancel",
                          "verify " + receipt.ToString(),
                          "verify " + receipt.ToString(),
                      }));
    // An unknown type counts as handled: it is neither reported nor kept for another try.
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(Plugin().KeptData());
}

// LIST needs an array and PURCHASE an object. Anything else makes the handling fail inside the
// plug-in, which reports it and keeps the payload instead of passing the exception on.
TEST_F(PurchasesTest, PayloadsOfTheWrongShapeFailTheHandlingAndStayKept) {
    Listen();
    struct Case {
        const char* name;
        Json payload;
    };
    const std::vector<Case> cases = {
        {"a list that is an object", Json::Object({{"type", "LIST"}, {"data", Json::Object()}})},
        {"a purchase that is an array",
         Json::Object({{"type", "PURCHASE"}, {"data", Json::Array()}})},
        {"a purchase without data", Json::Object({{"type", "PURCHASE"}})},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so one report means this payload alone failed. It also shows that
        // the payload kept from the case before is not handled again along with the new one.
        reports.clear();
        Reply(c.payload);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        // rfind with position 0 can match only at the start, so this is a starts-with test; the
        // rest of the description is left open.
        EXPECT_EQ(reports[0].description.rfind("Purchases plugin OnData error: ", 0), 0u) << c.name;
        EXPECT_TRUE(Plugin().KeptData()) << c.name;
    }
    // The shape is checked before the event is raised, so no listener saw a malformed list or
    // receipt.
    EXPECT_TRUE(raised.empty());
}

// OnFail gets the message of the reply and not its code; a missing message becomes an empty
// string.
TEST_F(PurchasesTest, EachErrorCodeTellsOnFailThenShowsItsOwnDialog) {
    Listen();
    // Two kinds of dialog text occur. The mask texts get the message put in, or nothing when there
    // is none: BUY_FAIL ends right after its key. The others are shown unformatted, so their {0}
    // stays even if a message came, as CANT_BUY with "ignored" shows.
    struct Case {
        std::string code;
        std::optional<std::string> message;
        std::string dialog;  // "" for none
    };
    // The fixture's texts are "<key>{0}", so a mask shows where the message went.
    const std::vector<Case> cases = {
        {"REQUEST_FAIL", "offline", "<plugins.purchase-request-mask>offline"},
        {"BUY_FAIL", std::nullopt, "<plugins.purchase-buy-mask>"},
        {"CANT_BUY", "ignored", "<plugins.purchase-cant>{0}"},
        {"EMPTY_LIST", std::nullopt, "<plugins.purchase-list>{0}"},
        {"FINISH_FAIL", std::nullopt, "<plugins.purchase-finish>{0}"},
        {"CONSUME_FAIL", std::nullopt, "<plugins.purchase-consume>{0}"},
        {"RESTORE_FAIL", std::nullopt, "<plugins.purchase-restore>{0}"},
        {"CHECK_FINISHED_FAIL", std::nullopt, "<plugins.purchase-check-fail>{0}"},
        {"ACKNOWLEDGE_FAIL", std::nullopt, "<plugins.purchase-acknowledge-fail>{0}"},
        {"UNKNOWN", std::nullopt, "<plugins.unknown-fail>{0}"},
        {"SOMETHING_ELSE", "odd", ""},
    };
    for (const Case& c : cases) {
        raised.clear();
        errors.clear();
        Receive(FakeNativeHost::ErrorReply("purchases", c.code, c.message));
        // REQUEST_FAIL with "offline" gives "fail offline", and BUY_FAIL without a message gives
        // "fail " with its trailing space.
        EXPECT_EQ(raised, (std::vector<std::string>{"fail " + c.message.value_or("")})) << c.code;
        // An unknown code still raises OnFail; just the dialog is left out.
        if (c.dialog.empty()) {
            EXPECT_TRUE(errors.empty()) << c.code;
        } else {
            ASSERT_EQ(errors.size(), 1u) << c.code;
            EXPECT_EQ(errors[0].text, c.dialog) << c.code;
        }
    }
    EXPECT_TRUE(reports.empty());

    // Without a code nothing is raised and the reply waits for another try.
    raised.clear();
    // Written as raw text because ErrorReply takes a code, and this reply must lack one.
    Receive(R"({"name":"purchases","error":{"message":"x"}})");
    EXPECT_TRUE(raised.empty());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].description.rfind("Purchases plugin OnError error: ", 0), 0u);
    EXPECT_TRUE(Plugin().KeptError());
}

TEST_F(PurchasesTest, AWaitShowsTheLoaderWhoseCancelOnlyClosesIt) {
    Listen();
    // WAIT raises no event of its own. The loader is pending as soon as the reply is handled,
    // without a frame in between.
    Reply(Json::Object({{"type", "WAIT"}}));
    auto* loader = engine::Services::Get<Loader>();
    EXPECT_TRUE(loader->IsPending());
    loader->Hide(nullptr);
    Json receipt = Json::Object({{"receipt", "{}"}, {"signature", ""}});
    Reply(Json::Object({{"type", "PURCHASE"}, {"data", receipt}}));
    // The receipt is the sole entry, so closing the loader neither raised a cancel nor made the
    // plug-in drop the purchase that arrived afterwards.
    EXPECT_EQ(raised, (std::vector<std::string>{"verify " + receipt.ToString()}));
}

// With nobody on OnVerify a receipt is queued, not lost; a purchase that completes before the game
// is listening depends on this.
TEST_F(PurchasesTest, AReceiptWithoutAListenerWaitsForTheNextOne) {
    Json first = Json::Object({{"receipt", "{\"orderId\":\"o1\"}"}, {"signature", "s1"}});
    Json second = Json::Object({{"receipt", "{\"orderId\":\"o2\"}"}, {"signature", "s2"}});
    Reply(Json::Object({{"type", "PURCHASE"}, {"data", first}}));
    Reply(Json::Object({{"type", "PURCHASE"}, {"data", second}}));
    EXPECT_EQ(Plugin().PendingVerifications(), 2u);

    std::vector<std::string> got;
    // The waiting receipts are handed over inside this call, oldest first, so got is filled before
    // the id is returned.
    int id = Purchases::ListenVerify([&](Json receipt) { got.push_back(receipt.ToString()); });
    EXPECT_EQ(got, (std::vector<std::string>{first.ToString(), second.ToString()}));
    EXPECT_EQ(Plugin().PendingVerifications(), 0u);

    // Handed over once: a second listener hears only what comes later.
    std::vector<std::string> later;
    int other = Purchases::ListenVerify([&](Json receipt) { later.push_back(receipt.ToString()); });
    EXPECT_TRUE(later.empty());
    // Both listeners must go before the next receipt, as one that remained would take it. With
    // none left the receipt is queued again: got stays at 2 and the pending count becomes 1.
    Plugin().OnVerify.Remove(id);
    Plugin().OnVerify.Remove(other);
    Reply(Json::Object({{"type", "PURCHASE"}, {"data", first}}));
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(Plugin().PendingVerifications(), 1u);
}

TEST_F(PurchasesTest, TheScriptedStoreAnswersListBuyAndFinish) {
    Listen();
    FakeNativeHost::StoreScript store;
    store.products = Json::Array(
        {Json::Object({{"id", "gems_100"}, {"price", "99,00 ₽"}, {"currency", "RUB"}}),
         Json::Object({{"id", "gems_550"}, {"price", "449,00 ₽"}, {"currency", "RUB"}})});
    // Makes the scripted store refuse the finish with this code, while the list and the purchase
    // still succeed.
    store.finishError = "CONSUME_FAIL";
    host->ScriptStore(store);
    // "missing" is not among the store's products; it is left out of the list and does not fail
    // the request.
    Purchases::Request(R"(["gems_550","missing"])");
    Purchases::Buy("gems_550", "");
    Purchases::Finish("order-1");
    // The store's answers wait until here, then arrive in the order of the three calls.
    Deliver();
    ASSERT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised[0], R"(list [{"id":"gems_550","price":"449,00 ₽","currency":"RUB"}])");
    // Entry 1 is the purchase; the "verify " prefix is cut off so that the rest parses as JSON.
    Json receipt = Json::Parse(raised[1].substr(std::string("verify ").size()));
    EXPECT_EQ(receipt["receipt"].AsString(), FakeNativeHost::StoreReceipt("gems_550", 1));
    EXPECT_EQ(receipt["signature"].AsString(), "signature-1");
    EXPECT_EQ(raised[2], "fail the store could not finish it");
    // A store error shows up twice: as the fail event with the store's message, and as a dialog
    // with the fixed text for the code.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "<plugins.purchase-consume>{0}");
}

}  // namespace
