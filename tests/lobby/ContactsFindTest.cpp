/*
 * Tests the player search and the blocked list of the contacts, each driven through its screen
 * against a scripted lobby. A search sends the typed name, fills the list from the reply, and
 * later pushes add or remove a "sent" mark on single results. Rows offer a request or a chat
 * depending on the player's contacts. In the blocked list an unblock is confirmed in a dialog
 * first, and the row leaves with the server's push, not with the reply to the request.
 */
#include "lobby/contacts/ContactsFindScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/TextInput.h"
#include "lobby/ChatScreen.h"
#include "lobby/contacts/ContactBannedItemController.h"
#include "lobby/contacts/ContactFindItemController.h"
#include "lobby/contacts/ContactsBannedScreen.h"
#include "platform/MobileInputField.h"
#include "tests/lobby/ContactsFixture.h"
#include "ui/ScreensNames.h"

namespace lobbytest {
namespace {

// Contact states as the server numbers them, used in the "t" field of a contact and as the second
// field of a CU push.
constexpr int FRIEND = 3, INVITE_BANNED = 4, REQUEST_BANNED = 5;

class ContactsFindTest : public ContactsTest {
protected:
    ContactsFindScreen* Screen() const { return Find<ContactsFindScreen>(); }
    Scroller* List() const { return ListOf(Screen()->gameObject()); }
    engine::TextInput* Field() const {
        return Screen()->gameObject()->GetComponentInChildren<MobileInputField>(true)->InputField();
    }
    // Searches only the rows now shown and returns null if the id is not among them. Callers ask
    // again after a push instead of relying on an earlier row pointer.
    engine::GameObject* RowOf(std::int64_t id) const {
        for (auto* row : ShownRows(List())) {
            auto* controller = row->GetComponent<ContactFindItemController>();
            if (controller && controller->Data() && controller->Data()["id"].AsInt64() == id)
                return row;
        }
        return nullptr;
    }
    bool HasSent(std::int64_t id) const {
        for (const Json& record : Screen()->ListData().Elements())
            if (record["id"].AsInt64() == id)
                return record.Has("sent");
        // The mark is the presence of the key, whatever its value. An id that is not listed also
        // reads as unmarked.
        return false;
    }
    // Types a name and searches; the server answers with the ids.
    void Search(const std::string& name, const std::vector<std::int64_t>& ids) {
        Json results = Json::Array();
        for (std::int64_t id : ids)
            results.Add(Json::Object({{"id", id}}));
        lobby.Reply("F", {results.ToString()});
        // Counting from the requests already sent lets one test search several times. RequestId
        // drops below zero once no search is pending, so the results are in when the wait ends. A
        // failed ASSERT here leaves only this helper, and the calling test runs on.
        const std::size_t before = Sent(lobby, "F").size();
        Field()->SetText(name);
        Screen()->ApplySearch();
        ASSERT_TRUE(UntilSent(lobby, "F", before + 1));
        ASSERT_TRUE(Until([&] { return Screen()->RequestId() < 0; }));
        StepSeconds(0.2f);
    }
};

TEST_F(ContactsFindTest, TheSearchSendsTheTrimmedNameAndShowsTheResults) {
    OpenScreen(ScreensNames::CONTACTS_FIND);
    Search("  Alma Birch \t", {11, 12});
    // Outer spaces and the tab are cut, while the space between the words stays.
    EXPECT_EQ(SentFields("F").back(), R"(["Alma Birch"])");
    EXPECT_EQ(Ids(Screen()->ListData()), (std::vector<std::int64_t>{11, 12}));
    EXPECT_EQ(List()->Count(), 2);
    // No results: the earlier ones are gone.
    Search("nobody", {});
    EXPECT_TRUE(Screen()->ListData().Empty());
    EXPECT_EQ(ShownRows(List()).size(), 0u);
    // Each search logs two events, and the one without results logs them too.
    EXPECT_EQ(Events("Find"), (std::vector<std::string>{"Find/Apply search", "Find/Find",
                                                        "Find/Apply search", "Find/Find"}));
}

// Nothing was typed yet: the search looks for "" rather than for nothing at all.
TEST_F(ContactsFindTest, ASearchBeforeTypingLooksForAnEmptyName) {
    lobby.Reply("F", {"[]"});
    OpenScreen(ScreensNames::CONTACTS_FIND);
    Screen()->ApplySearch();
    ASSERT_TRUE(UntilSent(lobby, "F", 1));
    EXPECT_EQ(SentFields("F")[0], R"([""])");
}

// How each push changes the "sent" mark of results 11 (marked) and 12 (not marked).
TEST_F(ContactsFindTest, PushesMarkAndUnmarkTheResults) {
    struct Case {
        const char* name;
        const char* code;
        Json fields;
        bool sent11, sent12;
        int notices;
    };
    // CA sets a mark and CD removes it. CU removes it only when the other player did the blocking;
    // the two other states leave it alone. A CA for an unlisted player changes no mark but still
    // shows the notice.
    const Case cases[] = {
        {"added result", "CA", Json::Array({12, 2, 0}), true, true, 1},
        {"added stranger", "CA", Json::Array({99, 2, 0}), true, false, 1},
        {"deleted result", "CD", Json::Array({11}), false, false, 0},
        {"deleted stranger", "CD", Json::Array({99}), true, false, 0},
        {"blocked by the other", "CU", Json::Array({11, INVITE_BANNED, 0}), false, false, 0},
        {"blocked by the player", "CU", Json::Array({11, REQUEST_BANNED, 0}), true, false, 0},
        {"became a friend", "CU", Json::Array({11, FRIEND, 0}), true, false, 0},
    };
    OpenScreen(ScreensNames::CONTACTS_FIND);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new search replaces the results with records holding only ids, so marks from the
        // previous case are gone. The push then marks 11 alone, the start each case relies on.
        Search("a", {11, 12});
        Push("CA", Json::Array({11, 2, 0}));
        ASSERT_TRUE(HasSent(11));
        StepSeconds(2.5f);  // the notice of that mark goes
        // Taken once the earlier notice has gone; if that one left between the two counts, the
        // difference would be wrong.
        const std::size_t before = Notices().size();
        Push(c.code, c.fields);
        EXPECT_EQ(HasSent(11), c.sent11);
        EXPECT_EQ(HasSent(12), c.sent12);
        auto texts = Notices();
        EXPECT_EQ(static_cast<int>(texts.size() - before), c.notices);
        if (c.notices) {
            EXPECT_EQ(texts.back(), "Friend request sent.");
        }
        StepSeconds(2.5f);
    }
}

TEST_F(ContactsFindTest, TheRowsRequestAndChatByTheirStateAndAMarkedOneSendsNothing) {
    Known(11, "Alma");
    Known(12, "Bruno");
    // Only 12 is a friend, so its row offers the chat and the row of 11 offers the request.
    user_->SetContactsList(
        Json::Array({Json::Object({{"id", 12}, {"t", FRIEND}, {"n", 0}, {"d", 1}})}));
    lobby.Reply("CR");
    OpenScreen(ScreensNames::CONTACTS_FIND);
    Search("a", {11, 12});
    engine::GameObject* stranger = RowOf(11);
    engine::GameObject* friendRow = RowOf(12);
    ASSERT_NE(stranger, nullptr);
    ASSERT_NE(friendRow, nullptr);
    EXPECT_EQ(Bound(stranger, "name"), "Alma");
    EXPECT_EQ(Bound(stranger, "request-button"), "true");
    EXPECT_EQ(Bound(stranger, "chat-button"), "false");
    EXPECT_EQ(Bound(stranger, "icon"), "add-icon");
    EXPECT_EQ(Bound(friendRow, "request-button"), "false");
    EXPECT_EQ(Bound(friendRow, "chat-button"), "true");

    stranger->GetComponent<ContactFindItemController>()->Request();
    ASSERT_TRUE(UntilSent(lobby, "CR", 1));
    EXPECT_EQ(SentFields("CR")[0], "[11]");
    StepSeconds(0.3f);
    Push("CA", Json::Array({11, 2, 0}));
    StepSeconds(0.1f);
    EXPECT_EQ(Bound(RowOf(11), "icon"), "ok-icon");
    RowOf(11)->GetComponent<ContactFindItemController>()->Request();
    // Nothing is expected here, so there is nothing to wait for; the half second gives an unwanted
    // request time to show up in the count.
    StepSeconds(0.5f);
    EXPECT_EQ(Sent(lobby, "CR").size(), 1u) << "a request exists already";

    friendRow->GetComponent<ContactFindItemController>()->Chat();
    ASSERT_TRUE(Until([&] { return CurrentScreen() == ScreensNames::CHAT; }));
    EXPECT_EQ(Find<ChatScreen>()->ChatId(), 12);
    EXPECT_EQ(Events("Find").back(), "Find/Chat");
}

TEST_F(ContactsFindTest, TheResultsAndTheNameTypedLastOutliveAHide) {
    OpenScreen(ScreensNames::CONTACTS_FIND);
    Search("Alma", {11});
    Back();
    // The screen object is still found after going back, and it keeps its results while hidden.
    EXPECT_EQ(Ids(Screen()->ListData()), (std::vector<std::int64_t>{11}));
    OpenScreen(ScreensNames::CONTACTS_FIND);
    // The name typed last still counts.
    lobby.Reply("F", {"[]"});
    // The field is not touched after reopening, so the name sent must be the one kept from the
    // first search.
    Screen()->ApplySearch();
    ASSERT_TRUE(UntilSent(lobby, "F", 2));
    EXPECT_EQ(SentFields("F").back(), R"(["Alma"])");
}

// ---- the blocked list ----

class ContactsBannedTest : public ContactsTest {
protected:
    ContactsBannedScreen* Screen() const { return Find<ContactsBannedScreen>(); }
    Scroller* List() const { return ListOf(Screen()->gameObject()); }
};

TEST_F(ContactsBannedTest, UnblockingAsksFirstAndTheRowGoesOnlyWithTheServersPush) {
    Known(21, "Dario");
    lobby.Reply("CLB", {R"([{"id":21},{"id":22}])"});
    lobby.Reply("CD");
    OpenScreen(ScreensNames::CONTACTS_BANNED);
    ASSERT_TRUE(Until([&] { return List()->Count() == 2; }));
    engine::GameObject* row = nullptr;
    for (auto* view : ShownRows(List()))
        if (view->GetComponent<ContactBannedItemController>()->Data()["id"].AsInt64() == 21)
            row = view;
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Bound(row, "name"), "Dario");

    row->GetComponent<ContactBannedItemController>()->Unban();
    StepSeconds(0.2f);
    EXPECT_EQ(DialogText(), "Unblock this player?");
    // Button 0 declines and button 1 confirms. After declining, the row can ask again.
    PressDialog(0);
    EXPECT_TRUE(Sent(lobby, "CD").empty()) << "not confirmed";
    row->GetComponent<ContactBannedItemController>()->Unban();
    StepSeconds(0.2f);
    PressDialog(1);
    ASSERT_TRUE(UntilSent(lobby, "CD", 1));
    EXPECT_EQ(SentFields("CD")[0], "[21]");
    // Leaves time for the reply to CD to arrive. Both ids must still be listed then, which shows
    // that the reply alone removes nothing.
    StepSeconds(0.5f);
    EXPECT_EQ(Ids(Screen()->ListData()), (std::vector<std::int64_t>{21, 22}));
    Push("CD", Json::Array({21}));
    EXPECT_EQ(Ids(Screen()->ListData()), (std::vector<std::int64_t>{22}));
    EXPECT_EQ(List()->Count(), 1);
    // Both attempts are logged but only one confirmation; declining leaves no event of its own.
    EXPECT_EQ(Events("Banned"),
              (std::vector<std::string>{"Banned/Unban attempt", "Banned/Unban attempt",
                                        "Banned/Unban confirm"}));
}

TEST_F(ContactsBannedTest, TheListIsLoadedAnewOnEveryShow) {
    lobby.Reply("CLB", {R"([{"id":21}])"});
    OpenScreen(ScreensNames::CONTACTS_BANNED);
    ASSERT_TRUE(Until([&] { return List()->Count() == 1; }));
    Back();
    // With no reply to the second load, an empty list can only mean that showing the screen
    // cleared it. A quick answer would fill the list again and hide that step.
    lobby.Silence("CLB");
    OpenScreen(ScreensNames::CONTACTS_BANNED);
    ASSERT_TRUE(UntilSent(lobby, "CLB", 2));
    EXPECT_EQ(List()->Count(), 0) << "the earlier list is gone";
    EXPECT_TRUE(Screen()->ListData().Empty());
}

}  // namespace
}  // namespace lobbytest
