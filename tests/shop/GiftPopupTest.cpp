/*
 * Drives the gift popup against a scripted lobby: the product rows it offers, the request each
 * kind of gift sends, and the bounds of the gems field. A test scripts the replies it needs,
 * launches the client, opens the popup for one receiver and acts on a row or on the gems count.
 * The outcome is read from the requests sent, the bound values and whether the popup closed.
 * Whether the receiver is a stored contact decides both the gems section and the request code for
 * giving a held piece.
 */
#include "shop/inventory/GiftPopupController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/Exec.h"
#include "shop/store/AssetsCatalog.h"
#include "shop/store/ProductItemController.h"
#include "tests/shop/ShopFixture.h"
#include "ui/Scroller.h"

namespace shoptest {
namespace {

constexpr std::int64_t RECEIVER = 2002;

class GiftPopupTest : public ShopFixture {
protected:
    // Opens the gift popup for RECEIVER, a friend when isFriend (by the stored contacts).
    GiftPopupController* OpenGift(bool isFriend) {
        auto* user = engine::Services::Get<User>();
        // Without isFriend an already stored list stays as it is, so a test that opens the popup
        // both ways has to take the stranger first.
        if (isFriend)
            user->SetContactsList(Json::Array({Json::Object({{"id", RECEIVER}, {"t", 3}})}));
        auto* popup = engine::Services::Get<Popup>();
        popup->Custom(engine::Services::Get<Client>()->Config().GiftPopup,
                      Json::Object({{"id", RECEIVER}}), PopupTransition::DEFAULT, true, nullptr);
        // Waits for the rows and not just for the controller, since the tests open a group right
        // afterwards. If the wait runs out, the result can be null or a popup without rows.
        StepUntil([&] { return Gift() && Gift()->ListData().Size() > 0; });
        return Gift();
    }
    GiftPopupController* Gift() {
        auto* controller = engine::Services::Get<Popup>()->CustomController();
        return dynamic_cast<GiftPopupController*>(controller);
    }
    // Finds the row by its product id, not by the id of the asset inside. Rows without data are
    // passed over, and null means that no row shows the product.
    ProductItemController* Row(int product) {
        for (auto* row :
             Gift()->List.Get()->gameObject()->GetComponentsInChildren<ProductItemController>(
                 false))
            if (row->Data() && row->Data()["id"].AsInt() == product)
                return row;
        return nullptr;
    }
    std::string Field() {
        return Gift()->gameObject()->GetComponentInChildren<engine::TextInput>(true)->text();
    }
    // Text typed into the gems field.
    void Type(const std::string& text) {
        Gift()->gameObject()->GetComponentInChildren<engine::TextInput>(true)->SetText(text);
    }
    bool Closed() { return engine::Services::Get<Popup>()->CustomObject() == nullptr; }
};

TEST_F(GiftPopupTest, ARowOffersGivingFromTwoPiecesAndBuyingBelow) {
    Launch();
    GiftPopupController* gift = OpenGift(false);
    ASSERT_NE(gift, nullptr);
    // No contact list stored: it is asked for once, and an empty answer asks no more.
    // The answer comes over a socket: "no more" counts only once it has been handled.
    ASSERT_TRUE(StepUntil([&] {
        return Sent("CL").size() == 1 && engine::Services::Get<User>()->ContactsListInited;
    }));
    StepSeconds(0.3f);
    EXPECT_EQ(Sent("CL").size(), 1u);
    EXPECT_EQ(Bound(gift, "gems-gift"), "false");
    gift->OpenGroup(1);
    StepSeconds(0.1f);
    struct Case {
        int product;
        const char* count;
        const char* gift;
        const char* buy;
    };
    // The two buttons exclude each other: with 2 pieces held only giving is offered, with none
    // only buying.
    const Case cases[] = {{1002, "2", "true", "false"}, {1001, "0", "false", "true"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        ProductItemController* row = Row(c.product);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Bound(row, "count"), c.count);
        EXPECT_EQ(Bound(row, "gift-button"), c.gift);
        EXPECT_EQ(Bound(row, "buy-button"), c.buy);
    }
    EXPECT_EQ(Bound(gift, "back"), "true");
}

TEST_F(GiftPopupTest, GivingAPieceGoesAsAgOrCsaAndEmptiesTheCache) {
    struct Case {
        bool isFriend;
        const char* code;
    };
    // The stranger comes first because the contact list stored for the friend stays for the rest
    // of the test.
    const Case cases[] = {{false, "AG"}, {true, "CSA"}};
    lobby.Reply("AG", {});
    lobby.Reply("CSA", {});
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        GiftPopupController* gift = OpenGift(c.isFriend);
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->IsContactGift(), c.isFriend);
        gift->OpenGroup(1);
        StepSeconds(0.1f);
        // The cache has to be full before the gift, or the empty cache at the end would prove
        // nothing. In the second round this also shows that opening the popup filled it again.
        ASSERT_TRUE(AssetsCatalog::IsCached(*engine::Services::Get<User>()));
        Row(1002)->Gift();
        ASSERT_TRUE(StepUntil([&] { return Sent(c.code).size() == 1; }));
        // Both codes carry the same arguments: receiver 2002, asset 409 and one piece. The row was
        // found by product 1002, but the request names the asset.
        EXPECT_EQ(Sent(c.code)[0].ToString(), "[2002,409,1]");
        ASSERT_TRUE(StepUntil([&] { return Closed(); }));
        EXPECT_FALSE(AssetsCatalog::IsCached(*engine::Services::Get<User>()));
    }
}

TEST_F(GiftPopupTest, BuyingAGiftSendsGpAndKeepsTheCache) {
    lobby.Reply("GP", {});
    Launch();
    GiftPopupController* gift = OpenGift(false);
    gift->OpenGroup(1);
    StepSeconds(0.1f);
    Row(1001)->Buy();
    ASSERT_TRUE(StepUntil([&] { return Sent("GP").size() == 1; }));
    // A purchase names the product first and the receiver second, the other way round from giving
    // a piece.
    EXPECT_EQ(Sent("GP")[0].ToString(), "[1001,2002]");
    ASSERT_TRUE(StepUntil([&] { return Closed(); }));
    EXPECT_TRUE(AssetsCatalog::IsCached(*engine::Services::Get<User>()));
}

TEST_F(GiftPopupTest, ARefusedGiftShowsTheErrorAndThePopupStaysOpen) {
    lobby.ReplyError("GP", "PNT");
    Launch();
    GiftPopupController* gift = OpenGift(false);
    gift->OpenGroup(1);
    StepSeconds(0.1f);
    Row(1001)->Buy();
    ASSERT_TRUE(StepUntil([&] { return DialogShows("This product cannot be given."); }));
    EXPECT_FALSE(Closed());
}

TEST_F(GiftPopupTest, TheGemsCountKeepsItsBoundsWhenTypedSteppedAndSent) {
    lobby.Reply("CSA", {});
    Launch();
    GiftPopupController* gift = OpenGift(true);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(Bound(gift, "gems-gift"), "true");
    EXPECT_EQ(Field(), "10");
    struct Typed {
        const char* text;
        int now;            // the count at once
        const char* later;  // the field after the correction delay
    };
    // The texts are typed one after another into the same field. A number counts at once even when
    // out of bounds and is corrected after the delay: 20000 is first 20000, then the field reads
    // 10000. Text that is no number keeps the last count, so "12x" still gives 10000, while an
    // empty field counts as 0 and is left empty.
    const Typed typed[] = {
        {"500", 500, "500"},       {"0", 0, "1"},         {"-5", -5, "1"},
        {"20000", 20000, "10000"}, {"12x", 10000, "12x"}, {"", 0, ""},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        Type(t.text);
        EXPECT_EQ(gift->GemsCount(), t.now);
        StepSeconds(0.6f);
        EXPECT_EQ(Field(), t.later);
    }
    // An emptied field sends nothing: the count comes back to the bound first.
    gift->SendGems();
    StepSeconds(0.3f);
    EXPECT_TRUE(Sent("CSA").empty());
    EXPECT_EQ(gift->GemsCount(), 1);
    EXPECT_EQ(Field(), "1");

    // The steps go on from the 1 that the refused send left: 1 - 10 is held at 1, 1 + 20000 is
    // held at 10000, and 10000 - 9925 gives exactly 75.
    for (auto [step, expected] :
         std::vector<std::pair<int, int>>{{-10, 1}, {20000, 10000}, {-9925, 75}}) {
        gift->ChangeGems(step);
        EXPECT_EQ(gift->GemsCount(), expected);
        EXPECT_EQ(Field(), std::to_string(expected));
    }
    // 100 gems held: 75 leave the 25 that must stay.
    gift->SendGems();
    ASSERT_TRUE(StepUntil([&] { return Sent("CSA").size() == 1; }));
    // Gems travel as asset 10 in the same request that gives a piece to a contact, with the count
    // last.
    EXPECT_EQ(Sent("CSA")[0].ToString(), "[2002,10,75]");
    ASSERT_TRUE(StepUntil([&] { return Closed(); }));
}

TEST_F(GiftPopupTest, TooFewGemsLeftBringTheWarningInsteadOfSending) {
    Launch();
    GiftPopupController* gift = OpenGift(true);
    // The field starts at 10, so this step makes 76. Of the 100 gems held only 24 would remain,
    // one short of the 25 that must stay.
    gift->ChangeGems(66);
    EXPECT_EQ(gift->GemsCount(), 76);
    gift->SendGems();
    StepSeconds(0.4f);
    EXPECT_TRUE(DialogShows("You need at least 25 gems."));
    TapDialogButton(0);
    EXPECT_TRUE(Sent("CSA").empty());
    EXPECT_FALSE(Closed());
}

}  // namespace
}  // namespace shoptest
