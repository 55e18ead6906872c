/*
 * Checks the contacts screen against a scripted lobby: where its list comes from, how pushes
 * change it, what the rows show and send, and when a chat opens by itself. A test stores a list
 * with SetContactsList or scripts the answer to "CL", opens the screen, then hands in pushes or
 * calls a row's controller. Results are read from the screen's records, the scroller's count, the
 * active rows and their bindings; these can disagree, so several tests compare more than one.
 * Replies to the row requests leave the list alone, while the pushes "CA", "CU" and "CD" change
 * it.
 */
#include "lobby/contacts/ContactsScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "lobby/ChatScreen.h"
#include "lobby/contacts/ContactItemController.h"
#include "lobby/contacts/ContactItemView.h"
#include "tests/lobby/ContactsFixture.h"
#include "ui/ScreensNames.h"

namespace lobbytest {
namespace {

// These numbers stand in the "t" field of a record and as the second field of "CA" and "CU", so
// they must match the values the screen works with.
constexpr int INVITE = 1, REQUEST = 2, FRIEND = 3, INVITE_BANNED = 4, REQUEST_BANNED = 5;

class ContactsScreenTest : public ContactsTest {
protected:
    // Looked up anew on each call, so it stays right when a test opens the screen several times.
    // List() and Shown() use the result unchecked and need the screen to exist.
    ContactsScreen* Screen() const { return Find<ContactsScreen>(); }
    Scroller* List() const { return ListOf(Screen()->gameObject()); }
    std::vector<std::int64_t> Shown() const { return Ids(Screen()->ListData()); }
    // The shown row of that contact; null when none shows it.
    engine::GameObject* RowOf(std::int64_t id) const {
        // Searches the active rows only: a contact that is in the list but has no view at the
        // moment gives null too.
        for (auto* row : ShownRows(List())) {
            auto* controller = row->GetComponent<ContactItemController>();
            // A row may hold no record, so Data() is tested before its id is read.
            if (controller && controller->Data() && controller->Data()["id"].AsInt64() == id)
                return row;
        }
        return nullptr;
    }
    // Opens the screen with data, here the id of the chat it should go on to.
    void OpenWith(const Json& data) {
        navigator->Screen(ScreensNames::CONTACTS, data, ScreenTransition::DEFAULT, true);
        StepSeconds(0.4f);
    }
};

TEST_F(ContactsScreenTest, AStoredListShowsNewestFirstWithoutAskingTheServer) {
    // Sorted by "d", newest first: 2 (300), then 3 and 4 (both 200), then 1 (100).
    user_->SetContactsList(Json::Array({Record(1, FRIEND, 0, 100), Record(2, FRIEND, 0, 300),
                                        Record(3, INVITE, 0, 200), Record(4, REQUEST, 0, 200)}));
    OpenScreen(ScreensNames::CONTACTS);
    // Equal times keep the stored order.
    EXPECT_EQ(Shown(), (std::vector<std::int64_t>{2, 3, 4, 1}));
    EXPECT_EQ(List()->Count(), 4);
    EXPECT_TRUE(Sent(lobby, "CL").empty());
    // The screen sorts its own copy: the user data keeps its order.
    EXPECT_EQ(Ids(user_->ContactsList()), (std::vector<std::int64_t>{1, 2, 3, 4}));
}

TEST_F(ContactsScreenTest, WithoutAStoredListTheServersListIsShownInItsOrderAndKept) {
    // 5 is older than 6 and still expected first; sorting by time would give 6, 5.
    Json list = Json::Array({Record(5, FRIEND, 1, 100), Record(6, INVITE, 0, 900)});
    lobby.Reply("CL", {list.ToString()});
    OpenScreen(ScreensNames::CONTACTS);
    // The answer arrives some steps after the screen has opened, so the rows are waited for.
    ASSERT_TRUE(Until([&] { return List()->Count() == 2; }));
    EXPECT_EQ(Shown(), (std::vector<std::int64_t>{5, 6})) << "the server's order, not sorted";
    EXPECT_EQ(user_->ContactsList().ToString(), list.ToString());
    EXPECT_TRUE(user_->ContactsListInited);
    EXPECT_EQ(Sent(lobby, "CL").size(), 1u);
}

TEST_F(ContactsScreenTest, AFailedListShowsTheUserErrorAndLeavingAfterwardsIsQuiet) {
    lobby.ReplyError("CL", "CW");
    OpenScreen(ScreensNames::CONTACTS);
    ASSERT_TRUE(Until([&] { return !DialogText().empty(); }));
    // A failed load must not mark the list as loaded, or the empty list would pass for the real
    // one.
    EXPECT_FALSE(user_->ContactsListInited);
    EXPECT_TRUE(Screen()->ListData().Empty());
    // The error dialog is closed first, then the screen is left as a player would do it.
    PressDialog(0);
    navigator->ScreenBack(Json(), ScreenTransition::BACK);
    StepSeconds(0.5f);
    EXPECT_EQ(CurrentScreen(), ScreensNames::MAIN);
}

// Every push case on a screen that shows 1 (friend, newest), 2 (invite) and 3 (friend).
TEST_F(ContactsScreenTest, PushesKeepTheListCurrent) {
    struct Case {
        const char* name;
        const char* code;
        Json fields;
        std::vector<std::int64_t> ids;
    };
    // "CA" and "CU" carry the id, the relation and the unread count, "CD" just the id. An update
    // to a banned relation takes the record out, while one to FRIEND moves it to the top: 1, 2, 3
    // becomes 3, 1, 2.
    const Case cases[] = {
        {"added goes on top", "CA", Json::Array({9, INVITE, 0}), {9, 1, 2, 3}},
        {"friend blocked leaves", "CU", Json::Array({1, REQUEST_BANNED, 0}), {2, 3}},
        {"invite blocked leaves", "CU", Json::Array({2, INVITE_BANNED, 0}), {1, 3}},
        {"invite accepted moves up", "CU", Json::Array({3, FRIEND, 2}), {3, 1, 2}},
        {"unknown update adds nothing", "CU", Json::Array({77, FRIEND, 0}), {1, 2, 3}},
        {"deleted goes", "CD", Json::Array({2}), {1, 3}},
        {"unknown delete changes nothing", "CD", Json::Array({77}), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, since the pushes of the case before changed the list. The
        // times 300, 200, 100 give the starting order 1, 2, 3.
        user_->SetContactsList(Json::Array(
            {Record(1, FRIEND, 0, 300), Record(2, INVITE, 0, 200), Record(3, INVITE, 0, 100)}));
        OpenScreen(ScreensNames::CONTACTS);
        Push(c.code, c.fields);
        EXPECT_EQ(Shown(), c.ids);
        EXPECT_EQ(List()->Count(), static_cast<int>(c.ids.size()));
        // Counts the active views as well: a removed contact whose row stayed on screen would pass
        // the two checks above and fail here.
        EXPECT_EQ(ShownRows(List()).size(), c.ids.size());
        for (std::int64_t id : c.ids) {
            EXPECT_NE(RowOf(id), nullptr) << id;
        }
        // Leaves the screen so that the next case opens it afresh with its own list.
        navigator->ScreenBack(Json(), ScreenTransition::BACK);
        StepSeconds(0.5f);
    }
}

TEST_F(ContactsScreenTest, AnAcceptedInviteTurnsIntoAFriendRowWithTheUnreadCount) {
    // Puts the name into the cache, because a download cannot succeed here and the row would read
    // "Unknown".
    Known(3, "Cleo");
    user_->SetContactsList(Json::Array({Record(1, FRIEND, 0, 300), Record(3, INVITE, 0, 100)}));
    OpenScreen(ScreensNames::CONTACTS);
    // Contact 3 starts as the older of two, an invite without unread messages; the update has to
    // change its place, its buttons and its text together.
    Push("CU", Json::Array({3, FRIEND, 3}));
    engine::GameObject* row = RowOf(3);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Shown().front(), 3);
    EXPECT_EQ(Bound(row, "chat-button"), "true");
    EXPECT_EQ(Bound(row, "delete-button"), "true");
    EXPECT_EQ(Bound(row, "request-button"), "false");
    EXPECT_EQ(Bound(row, "info"), "3 new messages");
    EXPECT_EQ(Bound(row, "name"), "Cleo");
}

TEST_F(ContactsScreenTest, AnAddedContactOnAnEmptyScreenMakesItsFirstRow) {
    lobby.Reply("CL", {"[]"});
    OpenScreen(ScreensNames::CONTACTS);
    // Waits for the flag and not for the count, which is 0 before the answer as well as after it.
    ASSERT_TRUE(Until([&] { return user_->ContactsListInited; }));
    ASSERT_EQ(List()->Count(), 0);
    Push("CA", Json::Array({8, REQUEST, 0}));
    EXPECT_EQ(List()->Count(), 1);
    EXPECT_NE(RowOf(8), nullptr);
}

// A long list: the new contact comes in on top and the last one stays in reach.
TEST_F(ContactsScreenTest, AnAddedContactOnAFullListKeepsEveryRowInTheList) {
    Json list = Json::Array();
    // Ids 100 to 129 with times 1000 down to 971, so the stored order is already the order shown
    // and 129 comes last.
    for (int i = 0; i < 30; ++i)
        list.Add(Record(100 + i, FRIEND, 0, 1000 - i));
    user_->SetContactsList(list);
    OpenScreen(ScreensNames::CONTACTS);
    // The test needs fewer views than records: just then are views shared between rows, and adding
    // one on top must not cost the last record its place.
    ASSERT_LT(List()->ViewsCount(), 30);
    Push("CA", Json::Array({8, REQUEST, 0}));
    EXPECT_EQ(List()->Count(), 31);
    EXPECT_EQ(Shown().front(), 8);
    EXPECT_EQ(Shown().back(), 129);
}

// What each relation shows and how much room its buttons take from the labels.
TEST_F(ContactsScreenTest, EachRelationShowsItsTextButtonsAndLabelRoom) {
    struct Case {
        int type;
        int unread;
        std::string info;
        std::vector<std::string> visible;
        int offset;
    };
    // Every button is checked for every relation, so one that should be hidden but is shown fails
    // too.
    const std::vector<std::string> all = {"request-button", "delete-button", "ban-button",
                                          "chat-button", "action-button"};
    // In these cases the offset is the number of visible buttons, but at least 1: three for an
    // invite, two for a friend, one for a sent request, and still one for a banned invite that
    // shows none.
    const Case cases[] = {
        {INVITE, 0, "Send a friend request?", {"request-button", "delete-button", "ban-button"}, 3},
        {REQUEST, 0, "Your request has been sent.", {"delete-button"}, 1},
        {FRIEND, 0, "", {"chat-button", "delete-button", "action-button"}, 2},
        {FRIEND, 1, "1 new message", {"chat-button", "delete-button", "action-button"}, 2},
        {FRIEND, 3, "3 new messages", {"chat-button", "delete-button", "action-button"}, 2},
        {INVITE_BANNED, 0, "", {}, 1},
    };
    Json list = Json::Array();
    int id = 1;
    for (const Case& c : cases) {
        // Falling times (999, 998 and so on) keep the rows in the order of the cases.
        list.Add(Record(id, c.type, c.unread, 1000 - id));
        ++id;
    }
    user_->SetContactsList(list);
    OpenScreen(ScreensNames::CONTACTS);
    id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + ", unread " + std::to_string(c.unread));
        engine::GameObject* row = RowOf(id++);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(Bound(row, "info"), c.info);
        EXPECT_EQ(Bound(row, "name"), "Unknown") << "no info could be downloaded";
        for (const std::string& button : all) {
            bool shown = std::find(c.visible.begin(), c.visible.end(), button) != c.visible.end();
            EXPECT_EQ(Bound(row, button), shown ? "true" : "false") << button;
        }
        auto* view = row->GetComponent<ContactItemView>();
        EXPECT_EQ(view->NameOffset(), c.offset);
        auto* name = view->Name.Get()->TransformAs<engine::RectTransform>();
        auto* info = view->Info.Get()->TransformAs<engine::RectTransform>();
        // A margin of 48 and 96 for each place kept for a button: offset 3 gives -336, offset 2
        // gives -240, offset 1 gives -144.
        const float right = -48.0f - 96.0f * static_cast<float>(c.offset);
        // The left edge and the heights are the same for all relations; the offset moves just the
        // right edge, and both labels share it.
        EXPECT_EQ(name->offsetMin(), (engine::Vector2{240, -94}));
        EXPECT_EQ(name->offsetMax(), (engine::Vector2{right, -30}));
        EXPECT_EQ(info->offsetMin(), (engine::Vector2{240, 30}));
        EXPECT_EQ(info->offsetMax(), (engine::Vector2{right, 94}));
    }
}

TEST_F(ContactsScreenTest, TheAutomaticChatOpensWithTheStoredListAndAfterTheServersList) {
    // The stored list comes first because requests are counted over the whole test: 0 "CL" after
    // this pass, 1 after the next.
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored list" : "from the server");
        // An empty stored list makes the screen ask the server.
        user_->SetContactsList(stored ? Json::Array({Record(42, FRIEND, 1, 10)}) : Json::Array());
        if (!stored)
            lobby.Reply("CL", {Json::Array({Record(42, FRIEND, 1, 10)}).ToString()});
        OpenWith(Json::Object({{"id", 42}}));
        ASSERT_TRUE(Until([&] { return CurrentScreen() == ScreensNames::CHAT; }));
        EXPECT_EQ(Find<ChatScreen>()->ChatId(), 42);
        EXPECT_EQ(Sent(lobby, "CL").size(), stored ? 0u : 1u);
        // The contacts screen was opened with a chat id. Acting on it again on the way back would
        // send the player straight into the chat once more.
        navigator->ScreenBack(Json(), ScreenTransition::BACK);
        StepSeconds(0.5f);
        ASSERT_EQ(CurrentScreen(), ScreensNames::CONTACTS);
        // Back from the chat, the screen opens nothing by itself.
        StepSeconds(0.5f);
        EXPECT_EQ(CurrentScreen(), ScreensNames::CONTACTS);
        navigator->ScreenBack(Json(), ScreenTransition::BACK);
        StepSeconds(0.5f);
    }
}

// The player left before the list came: the late list is kept for the next show, and no chat
// opens over whatever the player went to.
TEST_F(ContactsScreenTest, ALateListAfterTheScreenWasLeftOpensNoChat) {
    // Leaves the request without an answer, so the test can send one by hand after the screen is
    // gone.
    lobby.Silence("CL");
    OpenWith(Json::Object({{"id", 42}}));
    auto request = lobby.WaitForRequest("CL");
    ASSERT_TRUE(request);
    navigator->ScreenBack(Json(), ScreenTransition::BACK);
    StepSeconds(0.5f);
    ASSERT_EQ(CurrentScreen(), ScreensNames::MAIN);
    // The answer is built from the waiting request so that it is matched to it. It is sent raw, so
    // the line end has to be added here.
    lobby.SendRaw(
        LineServer::ReplyLine(*request, {Json::Array({Record(42, FRIEND, 0, 10)}).ToString()}) +
        "\n");
    // First the list has to arrive, then another half second passes in which a chat could wrongly
    // open.
    ASSERT_TRUE(Until([&] { return user_->ContactsListInited; }));
    StepSeconds(0.5f);
    EXPECT_EQ(CurrentScreen(), ScreensNames::MAIN);
    EXPECT_EQ(Ids(user_->ContactsList()), (std::vector<std::int64_t>{42}));
}

TEST_F(ContactsScreenTest, TheRowsSendTheirRequestsAndOnlyAConfirmedDeleteOrBanGoesOut) {
    Known(1, "Alma");
    Known(2, "Bruno");
    user_->SetContactsList(Json::Array({Record(1, INVITE, 0, 300), Record(2, FRIEND, 0, 200)}));
    lobby.Reply("CR");
    lobby.Reply("CD");
    lobby.Reply("CB");
    OpenScreen(ScreensNames::CONTACTS);

    // Sent at once, without a question, unlike Delete and Ban below.
    RowOf(1)->GetComponent<ContactItemController>()->Request();
    ASSERT_TRUE(UntilSent(lobby, "CR", 1));
    EXPECT_EQ(SentFields("CR")[0], "[1]");

    RowOf(2)->GetComponent<ContactItemController>()->Delete();
    StepSeconds(0.2f);
    PressDialog(0);  // "No"
    // Asked again after the "No". The events further down tell the two apart: two attempts but one
    // confirm.
    RowOf(2)->GetComponent<ContactItemController>()->Delete();
    StepSeconds(0.2f);
    engine::GameObject* dialog = popup->DialogObject();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(testsupport::LabelTextInTree(dialog, "content", ""),
              "Remove Bruno from your friends?");
    // Button 1 confirms, and the request goes out after that.
    PressDialog(1);
    ASSERT_TRUE(UntilSent(lobby, "CD", 1));
    EXPECT_EQ(SentFields("CD")[0], "[2]");

    RowOf(1)->GetComponent<ContactItemController>()->Ban();
    StepSeconds(0.2f);
    PressDialog(1);
    ASSERT_TRUE(UntilSent(lobby, "CB", 1));
    EXPECT_EQ(SentFields("CB")[0], "[1]");
    // Lets the three replies come in, so the unchanged list below is judged after them and not
    // before.
    ui->StepSeconds(0.5f);
    EXPECT_EQ(Events("Contacts"),
              (std::vector<std::string>{"Contacts/Request", "Contacts/Delete attempt",
                                        "Contacts/Delete attempt", "Contacts/Delete confirm",
                                        "Contacts/Ban attempt", "Contacts/Ban confirm"}));
    // The replies change nothing: the pushes do.
    EXPECT_EQ(Shown(), (std::vector<std::int64_t>{1, 2}));
}

// The player's info cannot be had: the dialog names the id, and the delete still goes.
TEST_F(ContactsScreenTest, DeleteWorksWhenThePlayersInfoCannotBeDownloaded) {
    user_->SetContactsList(Json::Array({Record(31, FRIEND, 0, 300)}));
    lobby.Reply("CD");
    OpenScreen(ScreensNames::CONTACTS);
    RowOf(31)->GetComponent<ContactItemController>()->Delete();
    // The question appears once the lookup of the name has failed, which takes no fixed time, so
    // it is waited for rather than stepped to.
    ASSERT_TRUE(Until([&] {
        engine::GameObject* dialog = popup->DialogObject();
        return dialog && dialog->activeInHierarchy();
    }));
    EXPECT_EQ(testsupport::LabelTextInTree(popup->DialogObject(), "content", ""),
              "Remove 31 from your friends?");
    PressDialog(1);
    ASSERT_TRUE(UntilSent(lobby, "CD", 1));
}

// Only the server's acceptance tells that requests are blocked now; a captcha take-over is no
// acceptance yet.
TEST_F(ContactsScreenTest, ABanShowsItsNoticeOnlyWhenTheServerAcceptsIt) {
    struct Case {
        const char* name;
        std::function<void(LineServer&)> script;
        bool notice;
        bool error;
    };
    // The three answers lead to three different signs: the notice, the error dialog, or the
    // captcha popup with neither of the two.
    const Case cases[] = {
        {"accepted", [](LineServer& s) { s.Reply("CB"); }, true, false},
        {"refused", [](LineServer& s) { s.ReplyError("CB", "CW"); }, false, true},
        {"captcha",
         [](LineServer& s) { s.ReplyError("CB", "C", {"\"http://127.0.0.1:9/c.png\""}); }, false,
         false},
    };
    const std::string done = "Requests from this player are now blocked.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_->SetContactsList(Json::Array({Record(1, INVITE, 0, 300)}));
        c.script(lobby);
        OpenScreen(ScreensNames::CONTACTS);
        // The "CB" requests of earlier cases are still in the server's record, so each case waits
        // for one more than it found.
        const std::size_t asked = Sent(lobby, "CB").size();
        RowOf(1)->GetComponent<ContactItemController>()->Ban();
        StepSeconds(0.2f);
        PressDialog(1);
        ASSERT_TRUE(UntilSent(lobby, "CB", asked + 1));
        // The answer is waited for: a notice, the error dialog or the captcha popup. The dialog's
        // text is looked at, not taken (DialogText clears it).
        ASSERT_TRUE(Until([&] {
            auto shown = Notices();
            if (c.notice)
                return std::count(shown.begin(), shown.end(), done) > 0;
            if (!c.error)
                return popup->CustomObject() != nullptr;
            engine::GameObject* dialog = popup->DialogObject();
            return dialog && dialog->activeInHierarchy() &&
                   testsupport::FindInTree(dialog, "content")
                           ->GetComponent<engine::Label>()
                           ->text() == ErrorText("user", "CW");
        }));
        StepSeconds(0.5f);
        auto texts = Notices();
        // Exactly one when accepted, so a notice shown twice fails as well.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), done), c.notice ? 1 : 0);
        EXPECT_EQ(DialogText(), c.error ? ErrorText("user", "CW") : "");
        if (c.error)
            PressDialog(0);
        // The captcha popup is closed without an answer, which sends nothing and leaves the screen
        // free.
        if (popup->CustomObject())
            popup->HideCustom();
        // A notice still up would be counted in the next case, which expects none.
        StepSeconds(2.5f);  // the notice goes
        Back();
    }
}

TEST_F(ContactsScreenTest, TheNotificationExplanationIsShownTheFirstTimeOnly) {
    // Takes back what SetUp stored, so this show counts as the first.
    Settings::Save<bool>(config->PushAsk, false);
    // The device reports missing permissions, which gives the screen a reason to ask.
    host->AnswerError("push", "checkPermissions", "NO_PERMISSIONS");
    user_->SetContactsList(Json::Array({Record(1, FRIEND, 0, 300)}));
    // The calls are compared with this count, as the host may have seen some before the screen
    // opened.
    const int asked = host->Count("push", "requestPermissions");
    OpenScreen(ScreensNames::CONTACTS);
    StepSeconds(0.4f);
    ASSERT_EQ(DialogText(), "Allow notifications to hear about invitations and messages?");
    // The device is not asked until the explanation has been closed; pressing its button makes the
    // first call.
    EXPECT_EQ(host->Count("push", "requestPermissions"), asked);
    PressDialog(0);
    EXPECT_EQ(host->Count("push", "requestPermissions"), asked + 1);
    EXPECT_TRUE(Settings::Load<bool>(config->PushAsk, false));

    navigator->ScreenBack(Json(), ScreenTransition::BACK);
    StepSeconds(0.5f);
    OpenScreen(ScreensNames::CONTACTS);
    StepSeconds(0.5f);
    EXPECT_EQ(DialogText(), "") << "the second show asks the device only";
    EXPECT_EQ(host->Count("push", "requestPermissions"), asked + 2);
}

}  // namespace
}  // namespace lobbytest
