/*
 * Plays both sides of a table invitation: a push lands in the client service and the test reads
 * what the invitation popup binds and sends, or the test opens the invites list and taps its rows.
 * Joins ("J") and contact loads ("CL") are looked for on the scripted `lobby`, outgoing invites
 * ("IG") on the scripted `game`. The popups work on engine time, so the tests step the clock
 * between an action and the check of its effect.
 */
#include "lobby/tables/InviteToGamePopupController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "account/User.h"
#include "engine/ui/ScrollView.h"
#include "lobby/tables/InviteContactItemController.h"
#include "lobby/tables/InvitesListPopupController.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/DataBindContext.h"
#include "ui/Scroller.h"

namespace lobbytest {
namespace {

// Both ids are above 4294967295, so an id narrowed to 32 bits on its way to the popup or the
// server fails the comparisons.
constexpr std::int64_t INVITER = 7000000001LL;
constexpr std::int64_t TABLE = 8000000002LL;

class InvitationTest : public LobbyTest {
protected:
    // The base goes first because the services used next come from its engine. The name cached
    // here is what the popup's "name" label must show.
    void SetUp() override {
        LobbyTest::SetUp();
        engine::Services::Get<Caches>()->SetUserInfo(INVITER, Json::Object({{"n", "Vera"}}));
    }
    // The client service's handler of the push "IG".
    InviteToGamePopupController* Receive(const std::string& info) {
        engine::Services::Get<Client>()->OnGameInvite(
            Json::Array({INVITER, TABLE, Json::Parse(info)}));
        StepSeconds(0.4f);
        // The cast gives null when another kind of popup is up, so callers assert on the result
        // before using it.
        return dynamic_cast<InviteToGamePopupController*>(popup->CustomController());
    }
    // The popup object can outlive its hiding, so it must both exist and be active to count as
    // open.
    bool Open() const {
        return popup->CustomObject() && popup->CustomObject()->activeInHierarchy();
    }
};

TEST_F(InvitationTest, ShowsTheInviterAndTheTableAndAcceptingEntersIt) {
    // Here "mu" is the player count 3, "b" the bet shown as "12 500", "t" 2 picks the fast sprite,
    // and "bl" and "s" turn on blitz and private.
    auto* invitation = Receive(R"({"mu":3,"s":1,"p":"4321","b":12500,"t":2,"bl":1})");
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->InviterId(), INVITER);
    EXPECT_EQ(invitation->GameId(), TABLE);
    engine::GameObject* root = popup->CustomObject();
    EXPECT_EQ(testsupport::LabelTextInTree(root, "name", "?"), "Vera");
    EXPECT_EQ(testsupport::LabelTextInTree(root, "players", "?"), "3");
    EXPECT_EQ(testsupport::LabelTextInTree(root, "bet", "?"), "12 500");
    auto* context = root->GetComponent<DataBindContext>();
    EXPECT_TRUE(context->Get("blitz").AsFlag());
    EXPECT_EQ(context->Get("speed").AsSprite(), invitation->SpeedFast);
    EXPECT_EQ(context->Get("private").AsSprite(), invitation->PrivateOn);

    // A refused join leaves the invitation open for another try.
    lobby.ReplyError("J", "GU");
    Click(testsupport::FindInTree(root, "AcceptButton"));
    ASSERT_TRUE(UntilSent(lobby, "J", 1));
    // Fields are compared as raw JSON text, so the id is bare while the code keeps its quotes and
    // goes as a string, not a number.
    EXPECT_EQ(Sent(lobby, "J")[0].Fields,
              (std::vector<std::string>{std::to_string(TABLE), "\"4321\""}));
    ASSERT_TRUE(Until([&] { return popup->DialogObject()->activeInHierarchy(); }));
    StepSeconds(0.4f);
    EXPECT_EQ(DialogText(), ErrorText("user", "GU"));
    PressDialog(0);
    EXPECT_TRUE(Open());

    // From here "J" succeeds: a quoted cookie and an address object, which the client must merge
    // into one ServerData before the scene changes.
    lobby.Reply("J", {"\"inv-cookie\"", R"({"host":"10.5.5.5","port":7500})"});
    Click(testsupport::FindInTree(root, "AcceptButton"));
    ASSERT_TRUE(Until([&] { return config->GameServer().Host == "10.5.5.5"; }));
    EXPECT_EQ(config->GameServer(), ServerData("10.5.5.5", 7500, false, "inv-cookie"));
    StepSeconds(1.0f);
    EXPECT_EQ(navigator->CurrentScene(), "Game");
}

TEST_F(InvitationTest, APublicTableGoesWithAnEmptyCodeAndATapOutsideSendsNothing) {
    auto* invitation = Receive(R"({"mu":2,"s":0,"p":"","b":100,"t":0,"bl":0})");
    ASSERT_NE(invitation, nullptr);
    auto* context = popup->CustomObject()->GetComponent<DataBindContext>();
    EXPECT_EQ(context->Get("private").AsSprite(), invitation->PrivateOff);
    EXPECT_EQ(context->Get("speed").AsSprite(), invitation->SpeedNormal);
    EXPECT_FALSE(context->Get("blitz").AsFlag());
    Click(testsupport::FindInTree(popup->CustomObject(), "Shadow"));
    StepSeconds(0.5f);
    EXPECT_FALSE(Open());
    EXPECT_TRUE(Sent(lobby, "J").empty());

    // The join stays unanswered, so the second half looks at the request without entering a game.
    lobby.Silence("J");
    invitation = Receive(R"({"mu":2,"s":0,"p":"","b":100,"t":0,"bl":0})");
    invitation->AcceptInvite();
    ASSERT_TRUE(UntilSent(lobby, "J", 1));
    // The code field is sent even when empty, so the request keeps its two fields.
    EXPECT_EQ(Sent(lobby, "J")[0].Fields,
              (std::vector<std::string>{std::to_string(TABLE), "\"\""}));
}

TEST_F(InvitationTest, InviteListMarksTheFriendTheReplyNames) {
    // Invites travel over the game connection, which must be up before the popup sends one.
    Connect(game, Connector::GAME);
    game.Reply("IG");
    // The test relies on this Json sharing its array with the service: the popup sees the contacts
    // added here, and its "sent" mark is read back through the same variable.
    Json contacts = engine::Services::Get<User>()->ContactsList();
    contacts.Add(Json::Object({{"id", INVITER}, {"t", 3}}));
    contacts.Add(Json::Object({{"id", 2}, {"t", 1}}));
    contacts.Add(Json::Object({{"id", 3}, {"t", 3}}));
    popup->Custom(config->InvitesListPopup, PopupTransition::DEFAULT, true, nullptr);
    StepSeconds(0.5f);
    auto* invites = dynamic_cast<InvitesListPopupController*>(popup->CustomController());
    ASSERT_NE(invites, nullptr);
    // Contacts with "t" 3 count as friends, so ids 7000000001 and 3 remain and id 2 is dropped.
    ASSERT_EQ(invites->ListData().Size(), 2u) << "friends only";
    EXPECT_TRUE(Sent(lobby, "CL").empty()) << "the cached contacts are used";

    // Rows are found by the id bound to them, skipping inactive and unbound views, as a view's
    // position says nothing certain about its contact.
    auto Row = [&](std::int64_t id) -> engine::GameObject* {
        for (engine::GameObject* view : invites->List.Lock()->GetAllViews()) {
            auto* row = view->GetComponent<InviteContactItemController>();
            if (view->activeSelf() && row->BoundData() && row->BoundData()["id"].AsInt64() == id)
                return view;
        }
        return nullptr;
    };
    ASSERT_NE(Row(INVITER), nullptr);
    Click(testsupport::FindInTree(Row(INVITER), "InviteButton"));
    ASSERT_TRUE(UntilSent(game, "IG", 1));
    EXPECT_EQ(Sent(game, "IG")[0].Fields, (std::vector<std::string>{std::to_string(INVITER)}));
    ASSERT_TRUE(Until([&] { return contacts[0].Has("sent"); }));
    // Index 2 is the contact with id 3, the other friend; marking by position in the filtered list
    // would go wrong here.
    EXPECT_FALSE(contacts[2].Has("sent"));
    EXPECT_EQ(Row(INVITER)->GetComponent<DataBindContext>()->Get("icon").AsSprite(),
              engine::Services::Get<Caches>()->GetSprite("ok-icon", "Runtime"));
    Click(testsupport::FindInTree(Row(INVITER), "InviteButton"));
    // Time has to pass before the count is read, or a wrongly repeated invite would not have
    // arrived yet.
    StepSeconds(0.3f);
    EXPECT_EQ(Sent(game, "IG").size(), 1u) << "a marked friend is not invited again";

    game.ReplyError("IG", "CP");
    Click(testsupport::FindInTree(Row(3), "InviteButton"));
    ASSERT_TRUE(Until([&] { return popup->DialogObject()->activeInHierarchy(); }));
    StepSeconds(0.4f);
    EXPECT_EQ(DialogText(), ErrorText("game", "CP"));
    // A refused invite leaves no mark, unlike the accepted one above.
    EXPECT_FALSE(contacts[2].Has("sent"));
}

TEST_F(InvitationTest, InviteListLoadsTheContactsWhenNoneAreKnown) {
    // Neither contact has "t" 3, so two contacts get stored while the list stays empty and the
    // hint must still appear.
    lobby.Reply("CL", {R"([{"id":4,"t":1},{"id":5,"t":2}])"});
    popup->Custom(config->InvitesListPopup, PopupTransition::DEFAULT, true, nullptr);
    StepSeconds(0.2f);
    EXPECT_TRUE(Sent(lobby, "CL").empty()) << "not before the show delay";
    ASSERT_TRUE(UntilSent(lobby, "CL", 1));
    auto* invites = dynamic_cast<InvitesListPopupController*>(popup->CustomController());
    ASSERT_TRUE(Until([&] { return engine::Services::Get<User>()->ContactsList().Size() == 2; }));
    StepSeconds(0.1f);
    EXPECT_TRUE(invites->ListData().Empty());
    auto* context = popup->CustomObject()->GetComponent<DataBindContext>();
    EXPECT_TRUE(context->Get("no-contacts").AsFlag());
    EXPECT_TRUE(testsupport::FindInTree(popup->CustomObject(), "ShareButton")->activeSelf());
}

}  // namespace
}  // namespace lobbytest
