/*
 * Drives the chat screen against a scripted lobby and a fake native host, then checks the listed
 * messages, the requests sent, the dialogs and the overlay count. Replies and history pages are
 * set up before the action that asks for them, since opening the screen already requests the first
 * page. A test then acts, waits for the request to reach the lobby and steps until idle, so that
 * the reply has been handled before anything is compared. The later tests follow a picture from
 * the source popup through the gallery to the upload, with the overlay count as the state to
 * balance.
 */
#include "lobby/ChatScreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/image/Texture.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Stats.h"
#include "lobby/ChatItemController.h"
#include "lobby/ChatView.h"
#include "platform/MobileInputField.h"
#include "shop/ImageSelectPopupController.h"
#include "tests/lobby/ChatFixture.h"
#include "ui/CustomPopupView.h"

namespace {

using lobbytest::ChatTest;
using lobbytest::ME;
using lobbytest::PARTNER;
using lobbytest::TextMessage;

// The records are JSON text already, so they are joined as they are; an empty vector gives "[]".
std::string Page(const std::vector<std::string>& records) {
    std::string out = "[";
    for (std::size_t i = 0; i < records.size(); ++i)
        out += (i ? "," : "") + records[i];
    return out + "]";
}

std::string P() {
    return std::to_string(PARTNER);
}

class ChatScreenTest : public ChatTest {
protected:
    MobileInputField* Field() {
        return screenObject->GetComponentInChildren<MobileInputField>(true);
    }
    // Types into the element the native field follows, as its TEXT_CHANGE does.
    void Type(const std::string& text) {
        // The silent set leaves the notification to the Invoke below, so listeners hear each text
        // once.
        auto* input = Field()->InputField();
        input->SetTextWithoutNotify(text);
        input->onValueChanged.Invoke(text);
    }
    // The image-source popup while it is up.
    ImageSelectPopupController* SourcePopup() {
        return engine::FindObjectOfType<ImageSelectPopupController>(true);
    }
    // Adds the comparison itself, 1 for a match and 0 otherwise, over the logged entries of kind
    // "event".
    int Events(const std::string& action) const {
        int n = 0;
        for (const auto& e : analytics->Of("event"))
            n += e.name == action;
        return n;
    }
};

TEST_F(ChatScreenTest, PagesRunOldestFirstAndAPullPutsTheOlderPageOnTop) {
    // Pages are keyed by partner and starting id, with 0 for the newest page. Records come newest
    // first (30, 20) and are listed oldest first (20, 30). The pull then asks from the oldest
    // listed id, 20, which is the key of the second page.
    pages[P() + "/0"] =
        Page({TextMessage(30, PARTNER, ME, "c"), TextMessage(20, ME, PARTNER, "b")});
    pages[P() + "/20"] =
        Page({TextMessage(10, PARTNER, ME, "a"), TextMessage(5, ME, PARTNER, "z")});
    Open();
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{20, 30}));
    EXPECT_EQ(list->Count(), 2);
    screen->OnPull(Direction::Top);
    // The index counts from zero: opening sent request 0, so the pull is request 1.
    ASSERT_TRUE(lobby.WaitForRequest("CC", 1));
    StepUntilIdle();
    EXPECT_EQ(RequestsOf("CC")[1].Fields, (std::vector<std::string>{P(), "20"}));
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{5, 10, 20, 30}));
    EXPECT_EQ(list->Count(), 4);

    // An older page with nothing in it changes nothing.
    screen->OnPull(Direction::Top);
    ASSERT_TRUE(lobby.WaitForRequest("CC", 2));
    StepUntilIdle();
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{5, 10, 20, 30}));
}

TEST_F(ChatScreenTest, APullWithNothingLoadedSendsNothing) {
    Open();
    EXPECT_TRUE(screen->ListData().Empty());
    EXPECT_FALSE(list->IsInited());
    screen->OnPull(Direction::Top);
    StepUntilIdle();
    // The one request is from opening. With an empty list there is no oldest id to page back from,
    // so the pull adds none.
    EXPECT_EQ(Count("CC"), 1u);
}

TEST_F(ChatScreenTest, PushedMessagesAppendAndScrollToTheNewest) {
    Open();
    // The fields are id, sender, receiver, time, type and message. The message is JSON within
    // JSON: decoding it once leaves "hi" in quotes, decoding it again gives the bare text.
    PushAndWait("CM", {"1", std::to_string(PARTNER), "7", "1700000000", "1", "\"\\\"hi\\\"\""},
                [&] { return screen->ListData().Size() == 1; });
    EXPECT_TRUE(list->IsInited());
    EXPECT_EQ(list->Count(), 1);
    // Each push is awaited before the next, which fixes the order. These three carry the player's
    // own id as sender, so own messages arriving by push are listed as well.
    for (int id = 2; id <= 4; ++id)
        PushAndWait(
            "CM",
            {std::to_string(id), "7", std::to_string(PARTNER), "1700000000", "1", "\"\\\"yo\\\"\""},
            [&] { return screen->ListData().Size() == static_cast<std::size_t>(id); });
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(screen->ListData()[3]["f"].AsInt64(), ME);
}

TEST_F(ChatScreenTest, PushesOfAnotherConversationAreDropped) {
    pages[P() + "/0"] = Page({TextMessage(1, PARTNER, ME, "a")});
    Open();
    // Another partner writes, then the shown one: only the second reaches the list.
    lobby.Push("CM", {"8", "99", "7", "1700000000", "1", "\"\\\"other\\\"\""});
    // Waiting for the second push shows that the first was dealt with. The condition is >= 2, so a
    // wrongly listed 8 would end the wait and fail on the ids below.
    PushAndWait("CM", {"9", std::to_string(PARTNER), "7", "1700000000", "1", "\"\\\"me\\\"\""},
                [&] { return screen->ListData().Size() >= 2; });
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{1, 9}));
}

TEST_F(ChatScreenTest, DeletePushesRemoveListedMessagesOnly) {
    pages[P() + "/0"] = Page({TextMessage(3, PARTNER, ME, "c"), TextMessage(2, ME, PARTNER, "b")});
    Open();
    // Id 77 is not listed. It goes out first and without a wait; the awaited removal of 2 then
    // shows that it took nothing with it.
    lobby.Push("CMD", {"77"});
    PushAndWait("CMD", {"2"}, [&] { return screen->ListData().Size() == 1; });
    EXPECT_EQ(Ids(), (std::vector<std::int64_t>{3}));
    EXPECT_EQ(list->Count(), 1);
}

TEST_F(ChatScreenTest, BlankTextSendsNothingAndTextGoesTrimmed) {
    Open();
    Type("  \n \n ");
    // Any typed text, even blank, switches the input to MESSAGE, and the trim happens on sending.
    // In the PICTURE state the same SendMessage call opens the image picker instead.
    EXPECT_EQ(screen->InputType(), ChatInputType::MESSAGE);
    screen->SendMessage();
    StepUntilIdle();
    EXPECT_EQ(Count("CM"), 0u);
    Type("  hello \n");
    screen->SendMessage();
    ASSERT_TRUE(lobby.WaitForRequest("CM"));
    StepUntilIdle();
    // The text travels as JSON, hence the quotes inside the second field.
    EXPECT_EQ(RequestsOf("CM")[0].Fields, (std::vector<std::string>{P(), "\"hello\""}));
    EXPECT_EQ(screen->InputType(), ChatInputType::PICTURE) << "a sent text clears the input";
    EXPECT_EQ(Field()->Text(), "");
}

TEST_F(ChatScreenTest, RefusedTextsShowTheirErrors) {
    Open();
    lobby.ReplyError("CM", "B", {"1700000000"});
    Type("hi");
    screen->SendMessage();
    ASSERT_TRUE(lobby.WaitForRequest("CM"));
    StepUntilIdle();
    EXPECT_EQ(DialogText(), "errors.user-B") << "no string table: the key";
    EXPECT_EQ(Field()->Text(), "hi") << "a refused text stays";
    EXPECT_EQ(screen->InputType(), ChatInputType::MESSAGE);

    lobby.ReplyError("CM", "X");
    // No retyping is needed here, because the refused text is still in the field.
    screen->SendMessage();
    ASSERT_TRUE(lobby.WaitForRequest("CM", 1));
    StepUntilIdle();
    EXPECT_EQ(DialogText(), "errors.user-X");
    bool logged = false;
    for (const auto& e : analytics->Of("event"))
        logged |= e.name == "Send message fail";
    EXPECT_TRUE(logged);
}

TEST_F(ChatScreenTest, ABanWithoutItsDateStillShowsTheBanText) {
    Open();
    // The ban reply comes without its time field, so the handler must cope with an empty list of
    // extras.
    lobby.ReplyError("CM", "B");
    Type("hi");
    screen->SendMessage();
    ASSERT_TRUE(lobby.WaitForRequest("CM"));
    StepUntilIdle();
    EXPECT_EQ(DialogText(), "errors.user-B");
}

TEST_F(ChatScreenTest, ATextHandedToTheCaptchaStaysInTheInput) {
    Open();
    // This code leads to a custom popup and not to an error dialog. The text was not delivered, so
    // it must stay for another try.
    lobby.ReplyError("CM", "C");
    Type("hello");
    screen->SendMessage();
    ASSERT_TRUE(lobby.WaitForRequest("CM"));
    StepUntilIdle();
    ASSERT_EQ(frontend->customs.size(), 1u) << "the captcha popup was asked for";
    EXPECT_EQ(Field()->Text(), "hello");
    EXPECT_EQ(screen->InputType(), ChatInputType::MESSAGE);
    EXPECT_EQ(DialogText(), "");
}

TEST_F(ChatScreenTest, ThePriceIsAskedOncePerScreen) {
    Open();
    ASSERT_TRUE(screen->ImagePrice());
    EXPECT_EQ(screen->ImagePrice()[1].AsInt(), 5);
    Hide();
    Open();
    Hide();
    Open();
    // Three opens share a single price request, so the price has to survive a hide.
    EXPECT_EQ(Count("CGP"), 1u);
}

TEST_F(ChatScreenTest, BackWithoutDataKeepsThePartnerAndReloads) {
    Open();
    Hide();
    // Showing with no data names no partner, so the id in the second history request can only come
    // from the first show.
    Show(Json());
    ASSERT_TRUE(lobby.WaitForRequest("CC", 1));
    StepUntilIdle();
    EXPECT_EQ(RequestsOf("CC")[1].Fields[0], P());
    EXPECT_EQ(RequestsOf("CE")[0].Fields[0], P());
}

TEST_F(ChatScreenTest, TheInputBoxGrowsByLinesAndRisesWithTheKeyboard) {
    struct Case {
        int lines;
        float keyboard;
        float top;
    };
    // The top is the keyboard height plus the box height, and the box has three sizes: 178 for one
    // line, 218 for two or three, 258 from four up. With the keyboard at 300 and four lines that
    // is 558.
    const std::vector<Case> cases = {
        {1, 0, 178}, {2, 0, 218},   {3, 0, 218},   {4, 0, 258},
        {9, 0, 258}, {4, 300, 558}, {1, 300, 478},
    };
    auto& box = *view->InputRect.Lock()->TransformAs<engine::RectTransform>();
    auto& area = *view->ContainerRect.Lock()->TransformAs<engine::RectTransform>();
    for (const auto& c : cases) {
        view->MoveInputBox(c.keyboard);
        view->SetInputBoxLines(c.lines);
        EXPECT_FLOAT_EQ(box.offsetMax().y, c.top) << c.lines << " lines, " << c.keyboard;
        EXPECT_FLOAT_EQ(box.offsetMin().y, c.keyboard) << c.lines << " lines, " << c.keyboard;
        // The list area starts where the box ends, so a taller box never covers the last messages.
        EXPECT_FLOAT_EQ(area.offsetMin().y, c.top) << c.lines << " lines, " << c.keyboard;
    }
    // A 4-line box with the keyboard down, then the keyboard up by 300: the box keeps its height.
    view->MoveInputBox(0);
    view->SetInputBoxLines(4);
    ASSERT_FLOAT_EQ(box.offsetMax().y, 258);
    view->MoveInputBox(300);
    EXPECT_FLOAT_EQ(box.offsetMax().y, 558);
    EXPECT_FLOAT_EQ(box.offsetMin().y, 300);
    EXPECT_FLOAT_EQ(area.offsetMin().y, 558);
}

// A picture file as the gallery hands it back.
std::string WritePicture(const std::filesystem::path& folder) {
    engine::Texture texture(64, 48);
    auto bytes = texture.EncodePng();
    auto path = folder / "picked.png";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

TEST_F(ChatScreenTest, APictureGoesFromTheGalleryWithTheOverlayUpMeanwhile) {
    Open();
    ASSERT_EQ(config->OverlayCount(), 0);
    // Nothing was typed, so this opens the source popup rather than sending a text.
    screen->SendMessage();
    Step(2, 0.02f);
    auto* popup = SourcePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(config->OverlayCount(), 1) << "the picker is up";
    popup->Gallery();
    EXPECT_EQ(host->Count("images", "pick"), 1);
    EXPECT_EQ(config->OverlayCount(), 1) << "the gallery is still up";
    // Plays the native side's answer; Deliver then hands it to the game, and the upload starts
    // from there.
    host->SendData("images", Json::Object({{"path", WritePicture(dir)}, {"degree", 90}}));
    engine::Services::Get<native::NativeBridge>()->Deliver();
    Step(1, 0.02f);
    ASSERT_TRUE(lobby.WaitForRequest("CMI"));
    auto sent = RequestsOf("CMI")[0];
    ASSERT_EQ(sent.Fields.size(), 2u);
    EXPECT_EQ(sent.Fields[0], P());
    std::string base64 = Json::Parse(sent.Fields[1]).AsString();
    // With position 0, rfind looks only at the start, which makes this a prefix test. The picked
    // file was a PNG, so it was encoded anew before sending.
    EXPECT_EQ(base64.rfind("/9j/", 0), 0u) << "a JPEG in Base64";
    StepUntilIdle();
    EXPECT_EQ(config->OverlayCount(), 0) << "the reply came";
    EXPECT_EQ(Events("Get image from gallery"), 1);
    EXPECT_EQ(Events("Image selected"), 1);
}

TEST_F(ChatScreenTest, TheOverlayComesDownOnEveryWayThePickerCloses) {
    Open();
    struct Way {
        const char* name;
        std::function<void(ImageSelectPopupController&)> close;
    };
    // Each way ends the picker by a different route, and each must give back exactly the one raise
    // the picker made. The last gets as far as the camera and then names a file that does not
    // exist.
    const std::vector<Way> ways = {
        {"a tap outside",
         [](ImageSelectPopupController& p) {
             auto* shade = p.GetComponent<ImageSelectPopupView>()->GetShadowObject();
             engine::PointerEventData e;
             shade->GetComponent<PointerClickTrigger>()->OnPointerClick(e);
         }},
        {"hidden by the popup service",
         [](ImageSelectPopupController&) { engine::Services::Get<Popup>()->HideCustom(); }},
        {"an unknown result", [](ImageSelectPopupController& p) { p.OnPopupResult(Json(7)); }},
        {"the camera, then no file",
         [this](ImageSelectPopupController& p) {
             p.Camera();
             host->SendData("images", Json::Object({{"path", "/nowhere/x.jpg"}, {"degree", 0}}));
             engine::Services::Get<native::NativeBridge>()->Deliver();
         }},
    };
    // A row fetching a picture holds the count up meanwhile.
    config->SetIsOverlay(true);
    for (const auto& way : ways) {
        screen->SendMessage();
        Step(2, 0.02f);
        auto* popup = SourcePopup();
        ASSERT_NE(popup, nullptr) << way.name;
        // The overlay is a count, not a flag: 1 from the raise above plus 1 from the picker.
        // Closing must bring it back to 1; 2 would be a leak, and 0 would take down someone else's
        // raise.
        EXPECT_EQ(config->OverlayCount(), 2) << way.name;
        way.close(*popup);
        Step(40, 0.02f);
        EXPECT_EQ(config->OverlayCount(), 1) << way.name;
        EXPECT_EQ(SourcePopup(), nullptr) << way.name;
        // Clears whatever popup the last way may have left, so the next round starts from the bare
        // screen.
        engine::Services::Get<Popup>()->Hide(nullptr);
        Step(20, 0.02f);
    }
    EXPECT_TRUE(config->IsOverlay()) << "the row's own raise is not taken down by the picker";
    config->SetIsOverlay(false);
    EXPECT_FALSE(config->IsOverlay());
}

TEST_F(ChatScreenTest, HidingTheScreenTakesItsOverlayDown) {
    Open();
    screen->SendMessage();
    Step(2, 0.02f);
    ASSERT_EQ(config->OverlayCount(), 1);
    // The picker is still open here and reports no result, so the hide itself has to release the
    // raise.
    Hide();
    EXPECT_EQ(config->OverlayCount(), 0);
}

TEST_F(ChatScreenTest, RefusedPicturesShowTheLimit) {
    Open();
    lobby.ReplyError("CMI", "US", {"1048576"});
    screen->SendMessage();
    Step(2, 0.02f);
    SourcePopup()->Gallery();
    host->SendData("images", Json::Object({{"path", WritePicture(dir)}, {"degree", 0}}));
    engine::Services::Get<native::NativeBridge>()->Deliver();
    Step(1, 0.02f);
    ASSERT_TRUE(lobby.WaitForRequest("CMI"));
    StepUntilIdle();
    EXPECT_EQ(DialogText(), "errors.user-US");
    EXPECT_EQ(Events("Send picture size limit"), 1);
    // A refusal has to lower the overlay just as a success does, or it would stay up behind the
    // error dialog.
    EXPECT_EQ(config->OverlayCount(), 0);
}

}  // namespace
