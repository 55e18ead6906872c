/*
 * Tests one chat row on its own, outside the list, so that each test picks the record and the
 * side. The fixture opens the chat, creates a row from the row template, and Fill passes it a
 * record through ChatItemController::SetData. Results are read from the row's data context and
 * rectangles, from the requests at the lobby, from the native host's calls and from the overlay
 * count.
 */
#include "lobby/ChatItemController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "lobby/ChatItemView.h"
#include "tests/lobby/ChatFixture.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadView.h"

namespace {

using lobbytest::ChatTest;
using lobbytest::ME;
using lobbytest::PARTNER;

class ChatItemTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        // The screen is opened first because each SetData call hands it to the row.
        Open();
        row = engine::Instantiate(eng().resources().LoadTemplate(ChatScreen::ROW_TEMPLATE), canvas);
        controller = row->GetComponent<ChatItemController>();
        context = row->GetComponent<DataBindContext>();
    }
    // The receiver follows from the sender: a message from ME goes to PARTNER, anything else to
    // ME. The payload is stored as JSON text, as in TextMessage.
    static Json Message(std::int64_t id, std::int64_t from, int type, const Json& payload) {
        return Json::Object({{"id", id},
                             {"f", from},
                             {"to", from == ME ? PARTNER : ME},
                             {"d", 1700000000},
                             {"t", type},
                             {"m", payload.ToString()}});
    }
    // The height comes from the screen's own rule for the record, so the record must have a
    // payload that rule can handle.
    void Fill(const Json& record, ChatMessageSide side) {
        controller->SetData(screen, record, ChatScreen::GetMessageItemHeight(record), side);
    }
    std::string Text(const std::string& key) { return context->Get(key).AsText(); }
    bool Flag(const std::string& key) { return context->Get(key).AsFlag(); }
    // The object must still be alive, since the locked pointer is used without a check.
    engine::RectTransform& Rect(const engine::Weak<engine::GameObject>& object) {
        return *object.Lock()->TransformAs<engine::RectTransform>();
    }

    engine::GameObject* row = nullptr;
    ChatItemController* controller = nullptr;
    DataBindContext* context = nullptr;
};

// An anchor and pivot x of 0 put the bubble on the left for the partner, and 1 puts it on the
// right for the player. The date's right offset changes with the side, from -64 to -16.
TEST_F(ChatItemTest, SidesMoveTheBubbleAndTheDateOnlyWhenTheyChange) {
    auto* view = row->GetComponent<ChatItemView>();
    Fill(Message(1, PARTNER, 1, Json("hi")), ChatMessageSide::OPPONENT);
    EXPECT_EQ(controller->Side(), ChatMessageSide::OPPONENT);
    EXPECT_EQ(Rect(view->Content).anchorMin().x, 0);
    EXPECT_EQ(Rect(view->Content).pivot().x, 0);
    EXPECT_EQ(Rect(view->Date).offsetMax().x, -64);

    // The same side again keeps what the row has, even when moved by hand meanwhile.
    Rect(view->Date).SetOffsetMax({-1, Rect(view->Date).offsetMax().y});
    // The offset of -1 set by hand survives only if the row skips its layout when the side is
    // unchanged.
    Fill(Message(2, PARTNER, 1, Json("again")), ChatMessageSide::OPPONENT);
    EXPECT_EQ(Rect(view->Date).offsetMax().x, -1);

    Fill(Message(3, ME, 1, Json("mine")), ChatMessageSide::MY);
    EXPECT_EQ(Rect(view->Content).anchorMin().x, 1);
    EXPECT_EQ(Rect(view->Content).pivot().x, 1);
    EXPECT_EQ(Rect(view->Date).offsetMax().x, -16);
}

TEST_F(ChatItemTest, KindsShowTheirPartsAndBrokenPayloadsShowDots) {
    // A count of 1 is shown as an empty text; only the second record, with 2, gets a number.
    Fill(Message(1, PARTNER, 2, Json::Object({{"asset_id", 12}, {"count", 1}})),
         ChatMessageSide::OPPONENT);
    EXPECT_TRUE(Flag("asset"));
    EXPECT_FALSE(Flag("text"));
    EXPECT_EQ(Text("count"), "");
    Fill(Message(2, PARTNER, 2, Json::Object({{"asset_id", 12}, {"count", 2}})),
         ChatMessageSide::OPPONENT);
    EXPECT_EQ(Text("count"), "2");

    Json broken = Json::Object(
        {{"id", 3}, {"f", PARTNER}, {"to", ME}, {"d", 1700000000}, {"t", 1}, {"m", "{not json"}});
    // Calls SetData directly with a fixed height, so GetMessageItemHeight is not run on the broken
    // payload.
    controller->SetData(screen, broken, ChatScreen::MIN_ITEM_HEIGHT, ChatMessageSide::OPPONENT);
    EXPECT_EQ(Text("message"), "...");
    EXPECT_FALSE(Text("date").empty()) << "the date is still shown";
    bool reported = false;
    // rfind from position 0 makes this a prefix test, so the parser's own wording after it does
    // not matter.
    for (const auto& e : analytics->Of("error"))
        reported |= e.name.rfind("Chat message parse error: ", 0) == 0;
    EXPECT_TRUE(reported);
}

TEST_F(ChatItemTest, CopyTakesThePlainTextOfTextRowsOnly) {
    // The four escaped bytes are one emoji in UTF-8. The copied text must keep them and the tags
    // exactly as sent, whatever the row displays.
    Fill(Message(1, PARTNER, 1, Json("<b>see</b> www.a.io \xF0\x9F\x98\x80")),
         ChatMessageSide::OPPONENT);
    controller->CopyMessage();
    ASSERT_EQ(host->Count("hardware", "copyClipboard"), 1);
    EXPECT_EQ(host->Last("hardware", "copyClipboard")->Arg(0),
              "<b>see</b> www.a.io \xF0\x9F\x98\x80");
    Fill(Message(2, PARTNER, 2, Json::Object({{"asset_id", 1}, {"count", 1}})),
         ChatMessageSide::OPPONENT);
    controller->CopyMessage();
    Fill(Message(3, PARTNER, 3, Json("p3")), ChatMessageSide::OPPONENT);
    controller->CopyMessage();
    // Still 1 after trying an asset row and a picture row, so neither reached the clipboard.
    EXPECT_EQ(host->Count("hardware", "copyClipboard"), 1);
}

TEST_F(ChatItemTest, DeleteAsksAndSendsTheSixtyFourBitId) {
    // Past 32 bits, so a narrowed id would show up as a different number in the request.
    std::int64_t id = 9000000000123LL;
    Fill(Message(id, ME, 1, Json("bye")), ChatMessageSide::MY);
    controller->DeleteMessage();
    Step(2, 0.02f);
    // The expected text is the bare localization key, as this test supplies no string table.
    EXPECT_EQ(DialogText(), "chat.delete-message-confirm");
    // Nothing is expected at the lobby until this answer; button 1 is the one that confirms.
    engine::Services::Get<Popup>()->Controller()->OnButtonClick(1);
    ASSERT_TRUE(lobby.WaitForRequest("CMD"));
    EXPECT_EQ(RequestsOf("CMD")[0].Fields, (std::vector<std::string>{std::to_string(id)}));
}

TEST_F(ChatItemTest, APictureIsFetchedOnceWithTheOverlayUpUntilItsReply) {
    engine::Texture picture(400, 300);
    auto png = picture.EncodePng();
    // The reply field is JSON, so the Base64 text starts and ends with a quote.
    std::string base64 = "\"";
    {
        static const char* digits =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::size_t i = 0;
        // Three bytes form 24 bits, which are read as four 6-bit digits from the top. A PNG begins
        // with 89 50 4E, giving 34, 21, 1, 14 and so "iVBO". The bound i + 2 < size keeps the read
        // inside the data.
        for (; i + 2 < png.size(); i += 3) {
            unsigned v = (png[i] << 16) | (png[i + 1] << 8) | png[i + 2];
            for (int k = 3; k >= 0; --k)
                base64 += digits[(v >> (6 * k)) & 63];
        }
        // One byte left over fills two digits and two '=' signs; two bytes fill three digits and
        // one '='.
        if (i + 1 == png.size()) {
            unsigned v = png[i] << 16;
            base64 += std::string{digits[(v >> 18) & 63], digits[(v >> 12) & 63], '=', '='};
        } else if (i + 2 == png.size()) {
            unsigned v = (png[i] << 16) | (png[i + 1] << 8);
            base64 += std::string{digits[(v >> 18) & 63], digits[(v >> 12) & 63],
                                  digits[(v >> 6) & 63], '='};
        }
    }
    base64 += "\"";
    lobby.Reply("CGI", {base64});
    Fill(Message(1, PARTNER, 3, Json("pic-1")), ChatMessageSide::OPPONENT);
    EXPECT_TRUE(Flag("picture"));
    // The overlay is up as soon as the row is filled, before any reply has been handled.
    EXPECT_EQ(config->OverlayCount(), 1);
    ASSERT_TRUE(lobby.WaitForRequest("CGI"));
    EXPECT_EQ(RequestsOf("CGI")[0].Fields, (std::vector<std::string>{"\"pic-1\""}));
    StepUntilIdle();
    EXPECT_EQ(config->OverlayCount(), 0);

    // Another row with the same picture finds it cached.
    auto* other =
        engine::Instantiate(eng().resources().LoadTemplate(ChatScreen::ROW_TEMPLATE), canvas);
    other->GetComponent<ChatItemController>()->SetData(
        screen, Message(2, PARTNER, 3, Json("pic-1")), 288, ChatMessageSide::OPPONENT);
    StepUntilIdle();
    // Still the single request from the first row, and the overlay is down again although the
    // second row asked for the same picture.
    EXPECT_EQ(RequestsOf("CGI").size(), 1u);
    EXPECT_EQ(config->OverlayCount(), 0);
}

TEST_F(ChatItemTest, ARowGoneBeforeItsPictureCameTakesItsOverlayDown) {
    // Without a reply, only the end of the row can take the overlay down.
    lobby.Silence("CGI");
    Fill(Message(1, PARTNER, 3, Json("pic-2")), ChatMessageSide::OPPONENT);
    EXPECT_EQ(config->OverlayCount(), 1);
    engine::Destroy(row);
    // The step gives the destruction a frame to take effect; row and controller must not be used
    // after it.
    Step(1, 0.02f);
    EXPECT_EQ(config->OverlayCount(), 0);
}

}  // namespace
