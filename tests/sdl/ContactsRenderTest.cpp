// The contacts, search and blocked-list screens and the complaint and captcha popups drawn
// offscreen with the shipped fonts and atlases, filled by the local lobby (tools/local-server)
// through the real client. No golden pictures: the checks read the rectangles from the objects
// and look at the pixels inside and around them; a label's pixels are found by drawing once more
// with it switched off.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered screen there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "app/ui/Theme.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "lobby/contacts/CaptchaPopupController.h"
#include "lobby/contacts/ComplaintPopupController.h"
#include "lobby/contacts/ContactBannedItemController.h"
#include "lobby/contacts/ContactFindItemController.h"
#include "lobby/contacts/ContactItemController.h"
#include "lobby/contacts/ContactsFindScreen.h"
#include "native/NativeBridge.h"
#include "platform/MobileInputField.h"
#include "platform/Plugins.h"
#include "tests/account/AccountFixture.h"
#include "tests/sdl/KeepPicture.h"
#include "tests/sdl/MenuSceneFixture.h"
#include "tests/sdl/PixelBox.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/ScreensNames.h"
#include "ui/Scroller.h"
#include "ui/UiTimers.h"

namespace sdltest {
namespace {

using testsupport::FindInTree;

// Each test opens a screen or popup, steps until the data has arrived, lets it settle, takes one
// picture with Shot and then compares that picture with boxes read from the live objects. Stepping
// or changing the scene between Shot and the ScreenBox calls would make the two disagree, so a
// changed state needs a new picture, as in the complaint test.
class ContactsRenderTest : public MenuSceneTest {
protected:
    void InstallNative() override {
        // The native side of the text fields, answered by the scripted host.
        engine::Services::Get<native::NativeBridge>()->SetHost(std::make_shared<FakeNativeHost>());
        // The host goes in first, so a plugin that calls the bridge while it starts already has
        // something to answer it.
        engine::Services::Get<Plugins>()->Init(Config().PluginsList());
    }
    void BeforeSignIn(Client& client) override {
        // The notification explanation was shown before.
        Settings::Save<bool>(client.Config().PushAsk, true);
    }

    // Gives "" for an object without a context, for a key not set and for an empty value alike.
    // Waits can therefore poll it before the data is there, but a comparison with "" does not
    // prove that the key exists.
    static std::string Bound(engine::GameObject* object, const std::string& key) {
        auto* context = object->GetComponent<DataBindContext>();
        return context && context->ContainsKey(key) ? context->Get(key).ToText() : "";
    }
    // Every row's name came from the local lobby's public info.
    static bool NamesKnown(const std::vector<engine::GameObject*>& rows) {
        // "Unknown" counts as not loaded yet, just like an empty name, so one such row keeps the
        // wait going.
        for (auto* row : rows)
            if (Bound(row, "name").empty() || Bound(row, "name") == "Unknown")
                return false;
        // No rows means not ready; otherwise a wait on an unfilled list would end at once and the
        // row checks would run on nothing.
        return !rows.empty();
    }

    // The device draws the native text fields over the app; the text the engine keeps under
    // them comes and goes with the field's state, so only the fields' frames are looked at.
    static void QuietFields(engine::GameObject* root) {
        // Call this after the last step and right before Shot: a later change of the field's state
        // can bring the label back. The labels stay off for the rest of the test.
        for (auto* field : root->GetComponentsInChildren<MobileInputField>(true))
            for (auto* label : field->gameObject()->GetComponentsInChildren<engine::Label>(true))
                label->SetEnabled(false);
    }
    // A shown control lies in the row, right of where the labels end, with its icon drawn.
    void ExpectControl(const engine::Texture& picture, engine::GameObject* control,
                       const PixelBox& band, int labelsEnd) {
        // A failed ASSERT leaves only this helper, and the calling test goes on with its next
        // control.
        ASSERT_NE(control, nullptr);
        SCOPED_TRACE("control " + control->name());
        PixelBox box = ScreenBox(control);
        EXPECT_TRUE(band.Contains(box)) << box << " not in " << band;
        // A box's x1 is the first column past it, so touching is allowed: with labels ending at
        // 600 the last label column is 599 and a control may start at 600.
        EXPECT_GE(box.x0, labelsEnd) << "under the labels";
        // The picture of a control is looked up as "Icon" first and as "State" where there is no
        // such child; a control with neither fails here instead of passing without a pixel check.
        engine::GameObject* icon = FindInTree(control, "Icon");
        if (!icon)
            icon = FindInTree(control, "State");
        ASSERT_NE(icon, nullptr);
        // The first count is of the icon's pixels within its own box, the second of those beyond
        // it. More than 100 inside means it is really drawn, and a single one outside means it
        // spills over.
        auto [inside, outside] =
            Footprint(picture, icon->GetComponent<engine::Image>(), ScreenBox(icon));
        EXPECT_GT(inside, 100);
        EXPECT_EQ(outside, 0);
    }
};

TEST_F(ContactsRenderTest, ContactsShowEachRelationWithItsTextsAndControls) {
    Open(ScreensNames::CONTACTS);
    Scroller* list = ListOf(ScreensNames::CONTACTS);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(StepUntil([&] { return list->Count() == 4; }));
    // The entries and the players' names arrive separately, so a full list is not yet a list with
    // names; the picture has to wait for both.
    ASSERT_TRUE(StepUntil([&] { return NamesKnown(VisibleRows(list)); }));
    StepSeconds(1.0f);
    auto picture = Shot("contacts");

    // The search starts at the list's parent, which keeps it to the bar of this screen.
    engine::GameObject* bar = FindInTree(list->gameObject()->parent(), "Bar");
    PixelBox barBox = ScreenBox(bar);
    // Rows of the picture count downwards from 0, so the bar has to touch the top edge.
    EXPECT_EQ(barBox.y0, 0);
    ExpectTextInside(*picture, FindInTree(bar, "Title"), barBox);
    for (const char* button : {"FindButton", "BannedButton"}) {
        engine::GameObject* control = FindInTree(bar, button);
        ExpectTextInside(*picture, FindInTree(control, "Text"), ScreenBox(control));
        EXPECT_TRUE(barBox.Contains(ScreenBox(control))) << button;
    }
    // Both controls stay clear of the title.
    PixelBox title = ScreenBox(FindInTree(bar, "Title"));
    // With whole pixels, "less than x0 + 1" means "at most x0". For a title from 700 to 1200 the
    // left button may end at 700 and the right one may start at 1200, but neither may share a
    // column with it.
    EXPECT_LT(ScreenBox(FindInTree(bar, "BannedButton")).x1, title.x0 + 1);
    EXPECT_GT(ScreenBox(FindInTree(bar, "FindButton")).x0, title.x1 - 1);

    // Newest change first: the chatting friend, the received request, the other friend, the
    // sent request.
    auto rows = VisibleRows(list);
    // The tables below are indexed by row, so a fifth row would read past their ends; the test
    // stops here instead.
    ASSERT_EQ(rows.size(), 4u);
    // The controls each row must show, in the order of the rows. The loop takes a control left out
    // here as one that must be hidden, so a new control has to be added both here and to the
    // loop's own list.
    const std::vector<std::vector<const char*>> controls = {
        {"ChatButton", "DeleteButton"},
        {"RequestButton", "BanButton", "DeleteButton"},
        {"ChatButton", "DeleteButton"},
        {"DeleteButton"}};
    // The empty text belongs to the friend without new messages. Its label has no pixels to find,
    // so the drawing check is skipped for that row.
    const std::vector<std::string> infos = {"2 new messages", "Send a friend request?", "",
                                            "Your request has been sent."};
    PixelBox panel = ScreenBox(list->gameObject());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        PixelBox band = ScreenBox(rows[i]);
        EXPECT_TRUE(panel.Contains(band)) << band;
        EXPECT_EQ(Bound(rows[i], "info"), infos[i]);
        engine::GameObject* name = FindInTree(rows[i], "Name");
        ExpectTextInside(*picture, name, band);
        if (!infos[i].empty())
            ExpectTextInside(*picture, FindInTree(rows[i], "Info"), band);
        EXPECT_TRUE(band.Contains(ScreenBox(FindInTree(rows[i], "Avatar"))));
        // This is the end of the label's rectangle, not of the drawn letters, so the controls stay
        // clear of the name's whole field even when the name is short.
        const int labelsEnd = ScreenBox(name).x1;
        int shown = 0;
        // All four controls are visited for every row, so one shown by mistake fails just like one
        // that is missing.
        for (const char* control : {"RequestButton", "ChatButton", "BanButton", "DeleteButton"}) {
            engine::GameObject* object = FindInTree(rows[i], control);
            // The names are compared as strings, because comparing two char pointers would compare
            // addresses and not letters.
            bool expected = std::find_if(controls[i].begin(), controls[i].end(), [&](auto* c) {
                                return std::string(c) == control;
                            }) != controls[i].end();
            EXPECT_EQ(object->activeSelf(), expected) << control;
            if (expected) {
                ExpectControl(*picture, object, band, labelsEnd);
                ++shown;
            }
        }
        // Catches a name in the table that the loop does not know: it would never be looked up,
        // and the count would fall short. Row 1 must reach 3: request, ban and delete.
        EXPECT_EQ(shown, static_cast<int>(controls[i].size()));
    }
}

TEST_F(ContactsRenderTest, TheSearchShowsItsFieldAndTheFoundPlayers) {
    Open(ScreensNames::CONTACTS_FIND);
    auto* screen = engine::FindObjectOfType<ContactsFindScreen>(true);
    ASSERT_NE(screen, nullptr);
    auto* field = screen->gameObject()->GetComponentInChildren<MobileInputField>(true);
    // The text is put straight into the engine's field and the search is started by a call, so
    // neither the native keyboard nor a press on the button is exercised here.
    field->InputField()->SetText("al");
    screen->ApplySearch();
    Scroller* list = ListOf(ScreensNames::CONTACTS_FIND);
    // "Alma Birch", "Kira Sand"... every made-up name with "al" in it.
    ASSERT_TRUE(StepUntil([&] { return list->Count() >= 2; }));
    ASSERT_TRUE(StepUntil([&] { return NamesKnown(VisibleRows(list)); }));
    StepSeconds(1.0f);
    QuietFields(screen->gameObject());
    auto picture = Shot("contacts-find");

    engine::GameObject* search = FindInTree(screen->gameObject(), "Search");
    PixelBox searchBox = ScreenBox(search);
    engine::GameObject* input = FindInTree(search, "NameInput");
    engine::GameObject* button = FindInTree(search, "SearchButton");
    EXPECT_TRUE(searchBox.Contains(ScreenBox(input)));
    EXPECT_TRUE(searchBox.Contains(ScreenBox(button)));
    // The field ends where the button starts or earlier; the two may touch but not overlap.
    EXPECT_LT(ScreenBox(input).x1, ScreenBox(button).x0 + 1);
    ExpectTextInside(*picture, FindInTree(button, "Text"), ScreenBox(button));
    // The middle of the field must show its background. This relies on QuietFields above, since a
    // letter of "al" could otherwise lie on that very pixel.
    EXPECT_TRUE(Near(At(*picture, ScreenBox(input).MidX(), ScreenBox(input).MidY()),
                     ToRgb(Theme::PANEL), 8));
    // The list begins at or below the lower edge of the search strip.
    EXPECT_GT(ScreenBox(list->gameObject()).y0, searchBox.y1 - 1);

    auto rows = VisibleRows(list);
    // The wait promises only two results, so the limit is the smaller of the row count and three:
    // two rows give indexes 0 and 1, ten rows give 0 to 2.
    for (std::size_t i = 0; i < std::min<std::size_t>(rows.size(), 3); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        PixelBox band = ScreenBox(rows[i]);
        engine::GameObject* name = FindInTree(rows[i], "Name");
        ExpectTextInside(*picture, name, band);
        // The flag is read as text, hence the comparison with "true".
        EXPECT_EQ(Bound(rows[i], "request-button"), "true");
        ExpectControl(*picture, FindInTree(rows[i], "RequestButton"), band, ScreenBox(name).x1);
        EXPECT_FALSE(FindInTree(rows[i], "ChatButton")->activeSelf());
        // Before a request the row carries the default icon; the last test follows the same object
        // to the sent icon.
        auto* state = FindInTree(rows[i], "State")->GetComponent<engine::Image>();
        ASSERT_NE(state->sprite, nullptr);
        EXPECT_EQ(state->sprite->name, ContactFindItemController::DEFAULT_ICON);
    }
}

TEST_F(ContactsRenderTest, TheBlockedListShowsEachPlayerWithTheUnblockControl) {
    Open(ScreensNames::CONTACTS_BANNED);
    Scroller* list = ListOf(ScreensNames::CONTACTS_BANNED);
    ASSERT_TRUE(StepUntil([&] { return list->Count() == 2; }));
    ASSERT_TRUE(StepUntil([&] { return NamesKnown(VisibleRows(list)); }));
    StepSeconds(1.0f);
    auto picture = Shot("contacts-banned");
    auto rows = VisibleRows(list);
    ASSERT_EQ(rows.size(), 2u);
    for (auto* row : rows) {
        PixelBox band = ScreenBox(row);
        engine::GameObject* name = FindInTree(row, "Name");
        ExpectTextInside(*picture, name, band);
        engine::GameObject* unban = FindInTree(row, "UnbanButton");
        PixelBox unbanBox = ScreenBox(unban);
        EXPECT_TRUE(band.Contains(unbanBox)) << unbanBox;
        // The button may start right at the end of the name's rectangle but not a pixel earlier.
        EXPECT_GT(unbanBox.x0, ScreenBox(name).x1 - 1);
        ExpectTextInside(*picture, FindInTree(unban, "Text"), unbanBox);
        // The button's fill is sampled 30 pixels in from its left edge, since the middle could
        // fall on a letter of the caption.
        EXPECT_TRUE(
            Near(At(*picture, unbanBox.x0 + 30, unbanBox.MidY()), ToRgb(Theme::SECONDARY), 10));
    }
}

TEST_F(ContactsRenderTest, TheComplaintPopupNamesThePlayerAndOpensItsReasonField) {
    const long long reported = LocalLobby::FIRST_CONTACT_ID;  // "Alma Birch"
    auto* popup = engine::Services::Get<Popup>();
    // The cast gives null when the popup opened with another controller, and the ASSERT then ends
    // the test before anything is read from it.
    auto* complaint = dynamic_cast<ComplaintPopupController*>(
        popup->Custom(Config().ComplaintPopup, Json::Object({{"id", reported}}),
                      PopupTransition::DEFAULT, true, nullptr));
    ASSERT_NE(complaint, nullptr);
    engine::GameObject* root = complaint->gameObject();
    // The question stays empty until the player's details are in, so its text serves as the sign
    // that the popup is filled.
    ASSERT_TRUE(StepUntil([&] { return !Bound(root, "info").empty(); }));
    StepSeconds(1.0f);
    QuietFields(root);
    auto picture = Shot("complaint");
    PixelBox panel = ScreenBox(FindInTree(root, "Panel"));
    EXPECT_EQ(Bound(root, "info"), "Send a complaint about Alma Birch?");
    // "info" is the name of a label here, while the check above used it as a key of the root's
    // bound data.
    for (const char* name : {"Title", "info"})
        ExpectTextInside(*picture, FindInTree(root, name), panel);
    for (const char* button : {"ReasonButton", "SendButton"}) {
        engine::GameObject* control = FindInTree(root, button);
        EXPECT_TRUE(panel.Contains(ScreenBox(control))) << button;
        ExpectTextInside(*picture, FindInTree(control, "Text"), ScreenBox(control));
    }
    EXPECT_TRUE(panel.Contains(ScreenBox(FindInTree(root, "Avatar"))));
    EXPECT_FALSE(FindInTree(FindInTree(root, "Avatar"), "Level")->activeSelf());
    // The field starts hidden and the reason button stands in its place; EnterReason below swaps
    // them.
    EXPECT_FALSE(FindInTree(root, "ReasonInput")->activeSelf());
    EXPECT_TRUE(Near(At(*picture, panel.MidX(), panel.y0 + 12), ToRgb(Theme::PANEL), 8));

    // The reason control gives way to the field in the same place.
    complaint->EnterReason();
    StepSeconds(0.2f);
    // The field has just become active, which may have switched its labels on again, so they are
    // silenced a second time before the new picture.
    QuietFields(root);
    auto withField = Shot("complaint-reason");
    engine::GameObject* field = FindInTree(root, "ReasonInput");
    EXPECT_TRUE(field->activeSelf());
    EXPECT_FALSE(FindInTree(root, "ReasonButton")->activeSelf());
    PixelBox fieldBox = ScreenBox(field);
    EXPECT_TRUE(panel.Contains(fieldBox));
    // The field ends above the send button, so opening it does not cover the way to send.
    EXPECT_LT(fieldBox.y1, ScreenBox(FindInTree(root, "SendButton")).y0 + 1);
    // TEXT_LIGHT is the colour of the field's background here, so the sample is taken from the new
    // picture at the field's centre.
    EXPECT_TRUE(
        Near(At(*withField, fieldBox.MidX(), fieldBox.MidY()), ToRgb(Theme::TEXT_LIGHT), 8));
}

TEST_F(ContactsRenderTest, TheCaptchaPopupShowsTheServedPicture) {
    auto* popup = engine::Services::Get<Popup>();
    // The link points at the local lobby's static files, so the picture takes the same way through
    // the client as a served one.
    auto* captcha = dynamic_cast<CaptchaPopupController*>(popup->Custom(
        Config().CaptchaPopup(), Json::Object({{"link", lobby->StaticUrl() + "/captcha/code.png"}}),
        PopupTransition::DEFAULT, true, nullptr));
    ASSERT_NE(captcha, nullptr);
    engine::GameObject* root = captcha->gameObject();
    auto* image = FindInTree(root, "Image")->GetComponent<engine::RawImage>();
    // The texture stays null until the picture has been loaded; a shot taken earlier would show an
    // empty frame.
    ASSERT_TRUE(StepUntil([&] { return image->texture != nullptr; }));
    StepSeconds(1.0f);
    QuietFields(root);
    auto picture = Shot("captcha");
    PixelBox panel = ScreenBox(FindInTree(root, "Panel"));
    for (const char* name : {"Title", "Hint"})
        ExpectTextInside(*picture, FindInTree(root, name), panel);
    engine::GameObject* done = FindInTree(root, "DoneButton");
    ExpectTextInside(*picture, FindInTree(done, "Text"), ScreenBox(done));
    PixelBox frame = ScreenBox(FindInTree(root, "Picture"));
    EXPECT_TRUE(panel.Contains(frame));
    // The code's dark digits are drawn inside the picture's frame, and only there.
    auto [inside, outside] = Footprint(*picture, image, frame);
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(outside, 0);
    // The footprint alone would also accept a blank pale plate. Counting pixels near the digits'
    // dark colour shows that the code itself can be seen.
    int dark = 0;
    for (int y = frame.y0; y < frame.y1; ++y)
        for (int x = frame.x0; x < frame.x1; ++x)
            dark += Near(At(*picture, x, y), Rgb{31, 41, 46}, 24);
    EXPECT_GT(dark, 1000);
    engine::GameObject* field = FindInTree(root, "CodeInput");
    PixelBox fieldBox = ScreenBox(field);
    EXPECT_TRUE(panel.Contains(fieldBox));
    // The field lies below the picture, so typing the code does not hide it.
    EXPECT_GT(fieldBox.y0, frame.y1 - 1);
    // The field stands out from the card it lies on.
    EXPECT_TRUE(Near(At(*picture, fieldBox.MidX(), fieldBox.MidY()), ToRgb(Theme::TEXT_LIGHT), 8));
}

// The local lobby asks a captcha on the first friend request: a wrong code is refused once
// more, the code of the picture lets the request through, and the result is marked sent.
TEST_F(ContactsRenderTest, AFriendRequestFromTheSearchPassesTheLocalCaptchaRound) {
    engine::Services::Get<Frontend>()->SetPort(nullptr);  // the real popups
    Open(ScreensNames::CONTACTS_FIND);
    auto* screen = engine::FindObjectOfType<ContactsFindScreen>(true);
    screen->gameObject()->GetComponentInChildren<MobileInputField>(true)->InputField()->SetText(
        "greta");
    screen->ApplySearch();
    Scroller* list = ListOf(ScreensNames::CONTACTS_FIND);
    // Both conditions are checked in the same step, and NamesKnown is false for an empty list, so
    // taking the first row afterwards is within range.
    ASSERT_TRUE(StepUntil([&] { return list->Count() == 1 && NamesKnown(VisibleRows(list)); }));
    engine::GameObject* row = VisibleRows(list)[0];
    row->GetComponent<ContactFindItemController>()->Request();

    auto* popup = engine::Services::Get<Popup>();
    // The order matters: the right code first would let the request through, and no popup would
    // come for the second round.
    for (const std::string code : {"1234", LocalLobby::CAPTCHA_CODE}) {
        SCOPED_TRACE(code);
        CaptchaPopupController* captcha = nullptr;
        // The popup opens only after the lobby has answered, so the controller is looked up again
        // at every step until it is a captcha.
        ASSERT_TRUE(StepUntil([&] {
            captcha = dynamic_cast<CaptchaPopupController*>(popup->CustomController());
            return captcha != nullptr;
        }));
        auto* image = FindInTree(captcha->gameObject(), "Image")->GetComponent<engine::RawImage>();
        ASSERT_TRUE(StepUntil([&] { return image->texture != nullptr; }));
        StepSeconds(0.5f);
        captcha->gameObject()
            ->GetComponentInChildren<MobileInputField>(true)
            ->InputField()
            ->SetText(code);
        captcha->Done();
        // Gives the answer time to be handled; without it the next round's lookup could still find
        // the popup that was just answered.
        StepSeconds(0.5f);
    }
    // The results are read anew at every step, and the presence of the "sent" key is enough; its
    // value is not looked at.
    ASSERT_TRUE(StepUntil([&] {
        const Json& results = screen->ListData();
        return results.Size() == 1 && results[0].Has("sent");
    }));
    StepSeconds(0.5f);
    // The row is fetched again rather than taken from the earlier pointer, since the list may have
    // refilled its rows when the result changed.
    auto* state = FindInTree(VisibleRows(list)[0], "State")->GetComponent<engine::Image>();
    ASSERT_NE(state->sprite, nullptr);
    EXPECT_EQ(state->sprite->name, ContactFindItemController::SENT_ICON);
}

}  // namespace
}  // namespace sdltest
