/*
 * Drives the complaint popup and the captcha popup against a scripted lobby and checks the
 * requests sent, the notices and dialogs shown and the analytics events. A test scripts answers by
 * request code, opens a popup or sends a request, calls controller methods in place of button
 * presses, and waits with Until or UntilSent before it reads results. A request refused with "C"
 * brings up the captcha; the typed code then goes out as one more field under the same request
 * code with "_" added.
 */
#include "lobby/contacts/ComplaintPopupController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/TextInput.h"
#include "foundation/Signals.h"
#include "lobby/contacts/CaptchaPopupController.h"
#include "platform/Hardware.h"
#include "platform/MobileInputField.h"
#include "tests/lobby/ContactsFixture.h"
#include "ui/CustomPopupController.h"

namespace lobbytest {
namespace {

// Comes back as the first field of "Com" and as the argument of ComplaintSent.
constexpr std::int64_t REPORTED = 55;

// Keeps the ids in a list rather than a flag, so a signal raised twice shows up as two entries.
struct ComplaintListener : IProfileAction {
    std::vector<std::int64_t> sent;
    void ComplaintSent(std::int64_t id) override { sent.push_back(id); }
};

class ContactsPopupsTest : public ContactsTest {
protected:
    void SetUp() override {
        ContactsTest::SetUp();
        listener = std::make_shared<ComplaintListener>();
        Signals::Subscribe(listener);
    }
    void TearDown() override {
        // The signal hub is reached through static calls and is not part of the fixture, so the
        // listener is taken out by hand before the lobby world goes down.
        Signals::Unsubscribe(listener.get());
        ContactsTest::TearDown();
    }

    // Steps 0.4 s before handing the popup back. The result is null when the popup that opened has
    // another controller type.
    ComplaintPopupController* OpenComplaint() {
        auto* controller = popup->Custom(config->ComplaintPopup, Json::Object({{"id", REPORTED}}),
                                         PopupTransition::DEFAULT, true, nullptr);
        StepSeconds(0.4f);
        return dynamic_cast<ComplaintPopupController*>(controller);
    }
    // Serves both popups, as each wraps its text input in a MobileInputField. Nothing is checked
    // for null, so the popup must be open.
    static engine::TextInput* FieldOf(CustomPopupController* controller) {
        return controller->gameObject()
            ->GetComponentInChildren<MobileInputField>(true)
            ->InputField();
    }
    // Null while no custom popup is up and also while another one is, so UntilCaptcha can wait
    // with the complaint popup still on screen.
    CaptchaPopupController* Captcha() const {
        return dynamic_cast<CaptchaPopupController*>(popup->CustomController());
    }
    bool UntilCaptcha() {
        return Until([&] { return Captcha() != nullptr; });
    }
    // Types the code into the captcha field and confirms it.
    void Answer(const std::string& code) {
        CaptchaPopupController* captcha = Captcha();
        // A fatal assertion leaves only this helper, not the calling test, so callers wait with
        // UntilCaptcha first.
        ASSERT_NE(captcha, nullptr);
        // An empty code leaves the field untouched instead of setting it to "", which is how a
        // test confirms a captcha before any typing.
        if (!code.empty())
            FieldOf(captcha)->SetText(code);
        captcha->Done();
        StepSeconds(0.4f);
    }

    std::shared_ptr<ComplaintListener> listener;
};

// A missing reason still travels as "", so the request has two fields in all three cases. In the
// third, "  rude words \n" loses its outer blanks and keeps the inner one.
TEST_F(ContactsPopupsTest, AComplaintSendsTheReasonTrimmedAndAnEmptyOneAsEmptyText) {
    struct Case {
        const char* name;
        bool opensReason;
        std::string typed;
        std::string fields;
    };
    const Case cases[] = {
        {"reason never opened", false, "", R"([55,""])"},
        {"blanks only", true, "   \t ", R"([55,""])"},
        {"a reason", true, "  rude words \n", R"([55,"rude words"])"},
    };
    lobby.Reply("Com");
    // Counts over all cases, because the requests of earlier cases stay in the server's record;
    // the newest is then read with back().
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComplaintPopupController* complaint = OpenComplaint();
        ASSERT_NE(complaint, nullptr);
        if (c.opensReason) {
            // Swaps the button for the input, seen as two bindings with opposite values.
            complaint->EnterReason();
            EXPECT_EQ(Bound(complaint->gameObject(), "reason-input"), "true");
            EXPECT_EQ(Bound(complaint->gameObject(), "reason-button"), "false");
            FieldOf(complaint)->SetText(c.typed);
        }
        complaint->Complaint();
        ASSERT_TRUE(UntilSent(lobby, "Com", ++sent));
        EXPECT_EQ(SentFields("Com").back(), c.fields);
        StepSeconds(0.5f);
        StepSeconds(2.5f);  // the thanks go
    }
}

TEST_F(ContactsPopupsTest, AnAcceptedComplaintClosesThanksAndTellsTheTable) {
    lobby.Reply("Com");
    ComplaintPopupController* complaint = OpenComplaint();
    complaint->Complaint();
    // Waits for the signal and not for the request: the request is out before its answer, and the
    // checks below depend on the acceptance.
    ASSERT_TRUE(Until([&] { return !listener->sent.empty(); }));
    StepSeconds(0.5f);
    EXPECT_EQ(listener->sent, (std::vector<std::int64_t>{REPORTED}));
    EXPECT_EQ(popup->CustomObject(), nullptr);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"Thank you. Your complaint has been sent."}));
    EXPECT_EQ(Events("Complaint"),
              (std::vector<std::string>{"Complaint/Attempt", "Complaint/Success"}));
    EXPECT_EQ(EventCount("Popups", "Complaint"), 1);
}

TEST_F(ContactsPopupsTest, ARefusedComplaintShowsTheErrorAndStaysOpenForAnotherTry) {
    lobby.ReplyError("Com", "CW");
    ComplaintPopupController* complaint = OpenComplaint();
    complaint->Complaint();
    ASSERT_TRUE(Until([&] { return !DialogText().empty(); }));
    EXPECT_TRUE(listener->sent.empty());
    // Compared by pointer, so a popup that was closed and opened anew would not pass.
    EXPECT_EQ(popup->CustomController(), complaint);
    EXPECT_EQ(Events("Complaint"),
              (std::vector<std::string>{"Complaint/Attempt", "Complaint/Fail/CW"}));
    EXPECT_TRUE(Notices().empty());
}

// The captcha takes the complaint over: only the repeated request's answer counts, once.
TEST_F(ContactsPopupsTest, AComplaintHandedToTheCaptchaCountsOnlyWhenTheRetryIsAccepted) {
    // Reply fields are JSON text, so the link carries its own quotes.
    lobby.ReplyError("Com", "C", {"\"http://127.0.0.1:9/captcha.png\""});
    lobby.Reply("Com_");
    ComplaintPopupController* complaint = OpenComplaint();
    complaint->EnterReason();
    FieldOf(complaint)->SetText("spam");
    complaint->Complaint();
    ASSERT_TRUE(UntilCaptcha());
    // Gives a take-over mistaken for success or failure the time to show a notice or record a
    // second event.
    StepSeconds(0.5f);
    EXPECT_TRUE(listener->sent.empty());
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Events("Complaint"), (std::vector<std::string>{"Complaint/Attempt"}));
    Answer("k3y");
    ASSERT_TRUE(UntilSent(lobby, "Com_", 1));
    EXPECT_EQ(SentFields("Com_")[0], R"([55,"spam","k3y"])");
    // The complaint popup went with the captcha; the thanks come all the same, once.
    ASSERT_TRUE(Until([&] { return !listener->sent.empty(); }));
    StepSeconds(0.5f);
    EXPECT_EQ(listener->sent, (std::vector<std::int64_t>{REPORTED}));
    EXPECT_EQ(Notices(), (std::vector<std::string>{"Thank you. Your complaint has been sent."}));
    EXPECT_EQ(Events("Complaint"),
              (std::vector<std::string>{"Complaint/Attempt", "Complaint/Success"}));
}

TEST_F(ContactsPopupsTest, TheKeyboardMovesThePopupAndAReplacedPopupLetsGoOfIt) {
    Hardware& hardware = Hardware::Instance();
    // Hardware is a shared instance that may have other handlers already, so the counts are
    // compared with this one and not with 0.
    const std::size_t before = hardware.OnKeyboardAction.Count();
    ComplaintPopupController* complaint = OpenComplaint();
    ASSERT_EQ(hardware.OnKeyboardAction.Count(), before + 1);
    auto* rect = complaint->gameObject()->TransformAs<engine::RectTransform>();
    // A keyboard of 700 lifts the popup to 320, not by the full 700, and hiding it brings the
    // popup back to 0.
    hardware.OnKeyboardAction.Raise(true, 700);
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 320);
    hardware.OnKeyboardAction.Raise(false, 0);
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0);

    // Another popup replaces it: it never reaches its exit, and still lets go.
    popup->Custom(config->CaptchaPopup(), Json::Object({{"link", ""}}), PopupTransition::DEFAULT,
                  true, nullptr);
    StepSeconds(0.4f);
    EXPECT_EQ(hardware.OnKeyboardAction.Count(), before);
    // A handler left behind by the replaced popup would run here.
    hardware.OnKeyboardAction.Raise(true, 700);
    StepSeconds(0.4f);
}

// ---- the captcha ----

// "CM" is refused with "C", the code goes under "CM_", a wrong code ("W") opens the prompt
// again after a second with the same picture, and the next code replaces the wrong one.
TEST_F(ContactsPopupsTest, TheCaptchaChainRetriesWithTheNewCodeInPlaceOfTheWrongOne) {
    const std::string link = "http://127.0.0.1:9/captcha.png";
    lobby.ReplyError("CM", "C", {Json(link).ToString()});
    int retries = 0;
    // The counter makes the first "CM_" fail with "W" and later ones succeed.
    lobby.Respond("CM_", [&retries](const LineServer::Request& r) {
        return std::vector<std::string>{++retries == 1 ? LineServer::ErrorLine(r, "W")
                                                       : LineServer::ReplyLine(r, {"true"})};
    });
    auto replies = std::make_shared<std::vector<std::string>>();
    // The callback has to hand itself on for the retries. Holding itself strongly would keep it
    // alive for good, so it has a weak pointer, and this variable keeps the target alive until the
    // test ends. After that lock() gives null and a late reply is ignored.
    auto callback = std::make_shared<Connection::Callback>();
    *callback = [this, replies, weak = std::weak_ptr<Connection::Callback>(callback)](Json reply) {
        auto self = weak.lock();
        if (!self)
            return;
        // Passing itself along is what brings the answers of the retries back here, so the list
        // grows by one entry for each answer.
        RequestCheck check = connector->IsRequestValidated(reply, *self, false);
        replies->push_back(check == RequestCheck::SUCCESS   ? "success"
                           : check == RequestCheck::CAPTCHA ? "captcha"
                                                            : "error");
    };
    user->SendRequest("CM", Json::Array({12, "hi"}), *callback, true);
    ASSERT_TRUE(UntilCaptcha());
    StepSeconds(0.4f);
    EXPECT_EQ(Captcha()->Data.ToString(), R"({"link":"http://127.0.0.1:9/captcha.png"})");
    EXPECT_EQ(EventCount("Popups", "Captcha"), 1);
    Answer("abc");
    ASSERT_TRUE(UntilSent(lobby, "CM_", 1));
    EXPECT_EQ(SentFields("CM_")[0], R"([12,"hi","abc"])");

    // The second entry is the refusal of "abc"; the new prompt must still be waiting for its
    // second to pass.
    ASSERT_TRUE(Until([&] { return replies->size() == 2; }));
    EXPECT_EQ(popup->CustomController(), nullptr) << "not before the second has passed";
    StepSeconds(1.1f);
    ASSERT_TRUE(UntilCaptcha());
    // The "W" answer brought no link, so this one has to be kept from the first refusal.
    EXPECT_EQ(Captcha()->Data.ToString(), R"({"link":"http://127.0.0.1:9/captcha.png"})");
    StepSeconds(0.4f);
    Answer("xyz");
    ASSERT_TRUE(UntilSent(lobby, "CM_", 2));
    // The new code takes the third place; [12,"hi","abc","xyz"] would mean the wrong one was kept.
    EXPECT_EQ(SentFields("CM_")[1], R"([12,"hi","xyz"])");
    ASSERT_TRUE(Until([&] { return replies->size() == 3; }));
    EXPECT_EQ(*replies, (std::vector<std::string>{"captcha", "captcha", "success"}));
}

TEST_F(ContactsPopupsTest, ACaptchaClosedWithoutDoneSendsNothingAndDoneBeforeTypingSendsEmpty) {
    lobby.ReplyError("CB", "C", {"\"http://127.0.0.1:9/c.png\""});
    lobby.Reply("CB_");
    user->SendRequest(
        "CB", Json::Array({3}),
        [this](Json reply) { connector->IsRequestValidated(reply, nullptr, false); }, true);
    ASSERT_TRUE(UntilCaptcha());
    StepSeconds(0.4f);
    popup->HideCustom();
    StepSeconds(1.0f);
    EXPECT_TRUE(Sent(lobby, "CB_").empty());

    // Sends 4 where the first request had 3, so the "CB_" checked below can be told to belong to
    // this one.
    user->SendRequest(
        "CB", Json::Array({4}),
        [this](Json reply) { connector->IsRequestValidated(reply, nullptr, false); }, true);
    ASSERT_TRUE(UntilCaptcha());
    StepSeconds(0.4f);
    // No code at all differs from an empty one here, yet Done sends it as "".
    EXPECT_FALSE(Captcha()->Code().has_value());
    Answer("");
    ASSERT_TRUE(UntilSent(lobby, "CB_", 1));
    EXPECT_EQ(SentFields("CB_")[0], R"([4,""])");
}

}  // namespace
}  // namespace lobbytest
