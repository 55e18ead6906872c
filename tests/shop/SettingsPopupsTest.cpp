/*
 * Opens the rating, language and picture preview popups through the popup service of a running
 * client and checks what each leaves in the saved settings, the analytics events and the fake
 * native host's calls. Launch has to come first in a test, because the app, its services and the
 * event recorder are set up there. Popups open and close over simulated frames, so the tests step
 * time before they touch a popup and again before they read its effects.
 */
#include "shop/settings/RatePopupController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Device.h"
#include "foundation/Settings.h"
#include "shop/settings/LanguagesPopupController.h"
#include "tests/shop/ShopFixture.h"
#include "ui/CustomPopupController.h"

namespace shoptest {
namespace {

class SettingsPopupsTest : public ShopFixture {
protected:
    const Config& ClientConfig() { return engine::Services::Get<Client>()->Config(); }
    RatePopupController* OpenRate() {
        auto* popup = engine::Services::Get<Popup>()->Custom(
            ClientConfig().RatePopup, Json(), PopupTransition::DEFAULT, true, nullptr);
        StepSeconds(0.4f);
        return popup ? popup->gameObject()->GetComponent<RatePopupController>() : nullptr;
    }
    // A missing custom object and a custom object without the rating controller both count as
    // closed.
    bool RateOpen() {
        engine::GameObject* object = engine::Services::Get<Popup>()->CustomObject();
        return object && object->GetComponent<RatePopupController>();
    }
    // Stars are counted from 0, so the five of them are bound as "star-0" to "star-4".
    std::string Star(RatePopupController* rate, int index) {
        return Bound(rate, "star-" + std::to_string(index));
    }
};

TEST_F(SettingsPopupsTest, ShowingTheRatePopupMakesItNoLongerDue) {
    Launch();
    // Stored as true first, so the false read below can only come from showing the popup. That
    // load defaults to true, which makes a missing key fail as well.
    Settings::Save(ClientConfig().RateShowKey, true);
    RatePopupController* rate = OpenRate();
    ASSERT_NE(rate, nullptr);
    EXPECT_FALSE(Settings::Load<bool>(ClientConfig().RateShowKey, true));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Star(rate, i), "radio-off") << i;
    }
    rate->Hide();
    StepSeconds(0.5f);
    // Closing without choosing a star must not count as having rated.
    EXPECT_FALSE(Settings::Load<bool>(ClientConfig().RatedKey, false));
    EXPECT_EQ(Events("Rate"), 1);
}

TEST_F(SettingsPopupsTest, LowStarsLeadToSupportAndHighStarsToTheReview) {
    struct Case {
        int star;
        bool reviewAvailable;
        int mails, asks, reviews;  // the review's availability is asked only for high stars
    };
    // The split lies between index 2 and index 3: the third star still writes a mail, the fourth
    // asks for the review.
    const Case cases[] = {
        {0, true, 1, 0, 0},
        {2, true, 1, 0, 0},
        {3, true, 0, 1, 1},
        {4, false, 0, 1, 0},  // the store page instead
    };
    Launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        // The cases share one client and one host, so the calls of the previous case have to go
        // before this one is counted.
        host->ClearCalls();
        host->SetBool("review", "isAvailable", c.reviewAvailable);
        RatePopupController* rate = OpenRate();
        ASSERT_NE(rate, nullptr);
        rate->Rate(c.star);
        for (int i = 0; i < 5; ++i) {
            // For star 2 the indices 0, 1 and 2 are on while 3 and 4 are off.
            EXPECT_EQ(Star(rate, i), i <= c.star ? "radio-on" : "radio-off");
        }
        EXPECT_TRUE(Settings::Load<bool>(ClientConfig().RatedKey, false));
        EXPECT_EQ(Settings::Load<int>(ClientConfig().RatedValueKey, -1), c.star);
        // The counts below stay at the case's own numbers, which shows that this repeat adds no
        // second mail or review.
        rate->Rate(c.star);  // a second tap while it closes
        // The checks fall at 0.3, 0.4 and 1.0 seconds after the tap: still open, then closing with
        // nothing called yet, then gone with the follow-up made.
        StepSeconds(0.3f);
        EXPECT_TRUE(RateOpen()) << "still up before its delay";
        StepSeconds(0.1f);
        EXPECT_EQ(host->Count("mail", "send") + host->Count("review", "isAvailable"), 0)
            << "nothing while it slides out";
        StepSeconds(0.6f);
        EXPECT_FALSE(RateOpen());
        EXPECT_EQ(host->Count("mail", "send"), c.mails);
        EXPECT_EQ(host->Count("review", "isAvailable"), c.asks);
        EXPECT_EQ(host->Count("review", "openReview"), c.reviews);
    }
    const FakeNativeHost::Call* mail = nullptr;
    host->ClearCalls();
    // Index 1 is a low star, so this extra round produces a mail whose fields can be read one by
    // one.
    OpenRate()->Rate(1);
    StepSeconds(1);
    mail = host->Last("mail", "send");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->Arg(0), ClientConfig().SupportMail());
    EXPECT_EQ(mail->Arg(1), "ruveve android, user: 1001") << "the numeric id";
    EXPECT_NE(mail->Arg(2).find("Language: en"), std::string::npos) << mail->Arg(2);
    EXPECT_EQ(mail->Arg(4), "");
}

TEST_F(SettingsPopupsTest, DontShowTurnsThePopupOffForGood) {
    Launch();
    RatePopupController* rate = OpenRate();
    // Declining sets its own key and leaves the rated key alone, so the two outcomes stay
    // distinguishable.
    rate->DontShow();
    StepSeconds(0.5f);
    EXPECT_FALSE(RateOpen());
    EXPECT_TRUE(Settings::Load<bool>(ClientConfig().RateNoShowKey, false));
    EXPECT_FALSE(Settings::Load<bool>(ClientConfig().RatedKey, false));
    EXPECT_EQ(Events("Dont show"), 1);
}

TEST_F(SettingsPopupsTest, ThePickerHandsBackTheRowsIndexOnce) {
    Launch();
    // Each call of the callback adds an entry, so a second result would show up in the size.
    std::vector<Json> results;
    auto* popup = engine::Services::Get<Popup>()->Custom(
        LanguagesPopupController::TEMPLATE, Json(), PopupTransition::DEFAULT, true,
        [&](Json result) { results.push_back(result); });
    StepSeconds(0.4f);
    auto rows = popup->gameObject()->GetComponentsInChildren<LanguageItemController>(false);
    ASSERT_EQ(rows.size(), 7u);
    std::vector<int> indices;
    for (auto* row : rows)
        indices.push_back(row->Index());
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Both clicks land before any frame is stepped, while the popup is still there. The first one
    // decides: the result is 4, and the click on row 2 adds neither a result nor an event.
    Click(rows[4]->gameObject());
    Click(rows[2]->gameObject());
    StepSeconds(0.5f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].AsInt(), 4);
    EXPECT_EQ(Events("Language select"), 1);
}

TEST_F(SettingsPopupsTest, APreviewWithoutItsCachedPictureSaysSo) {
    Launch();
    // No picture was stored under this id, so the popup has to report the failure itself, through
    // a notice, and remain open.
    auto* popup = engine::Services::Get<Popup>()->Custom(ClientConfig().PreviewImagePopup,
                                                         Json::Object({{"id", "never-cached"}}),
                                                         PopupTransition::DEFAULT, true, nullptr);
    ASSERT_NE(popup, nullptr);
    StepSeconds(0.5f);
    EXPECT_NE(NoticeTexts().find("The picture could not be loaded."), std::string::npos)
        << NoticeTexts();
    EXPECT_NE(engine::Services::Get<Popup>()->CustomObject(), nullptr) << "the popup stays";
}

}  // namespace
}  // namespace shoptest
