/*
 * Drives the player profile popup from end to end: the tests answer its HTTP downloads from a
 * local server, open it through User::GetInfo and read back the values bound to its view. SetUp
 * routes a public and an extended reply for both test players, and a test routes a path again when
 * it needs other content. Open polls until values from both replies are bound, Shown finds the
 * live controller, and Close waits until it has gone. The popup belongs to the running client, so
 * a test looks it up afresh after every opening and leaves the pointer alone once it has closed.
 */
#include "shop/profile/ProfilePopupController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/ui/LabelMarkup.h"
#include "shop/inventory/GiftPopupController.h"
#include "shop/profile/ProfileItems.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/TreeSearch.h"
#include "ui/Loader.h"

namespace shoptest {
namespace {

// OWN has to be the id the launched client is signed in with, because the own profile case expects
// the history button and none of the others. OTHER can be made a contact or left a stranger.
constexpr long long OWN = 1001;
constexpr long long OTHER = 2002;

// Builds the body of an extended reply. The two sums are derived from the counts, so Extended(3,
// 1, ...) carries win 1500 and lose 300 beside wins 3 and loses 1.
Json Extended(long long wins, long long loses, Json assets, Json achieves) {
    return Json::Object(
        {{"assets", std::move(assets)},
         {"achieves", std::move(achieves)},
         {"stat",
          Json::Object(
              {{"wins", wins}, {"loses", loses}, {"win", wins * 500}, {"lose", loses * 300}})}});
}

// The popup the menu would open when it needs the complaint popup, standing in for it here.
class StubComplaintPopup : public CustomPopupController {};

class ProfilePopupTest : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        lobby.Reply("Lr", {"[]", "[\"rating\"]"});
        // Both players get a complete pair of replies up front, so a test overrides just the part
        // it is about, and Open can finish for either id.
        for (long long id : {OWN, OTHER}) {
            RouteInfo(id, "Player " + std::to_string(id), 15000);
            RouteExtended(id, Extended(1, 1, Json::Array(), Json::Array()));
        }
    }
    void RouteInfo(long long id, const std::string& name, long long rating) {
        http.Route("/info/" + std::to_string(id) + ".json",
                   Json::Object({{"id", id}, {"n", name}, {"r", rating}, {"a", ""}, {"f", 400}})
                       .ToString(),
                   "application/json");
    }
    void RouteExtended(long long id, const Json& info) {
        http.Route("/iex/" + std::to_string(id) + ".json", info.ToString(), "application/json");
    }

    // Returns null when there is no Popup service, when no custom popup is open, and also when the
    // open one has another controller type. Waiting for null therefore covers a replaced profile
    // as well as a closed one.
    static ProfilePopupController* Shown() {
        auto* popup = engine::Services::Find<Popup>();
        return popup ? dynamic_cast<ProfilePopupController*>(popup->CustomController()) : nullptr;
    }
    // Opens the profile as any part of the client does and waits until both downloads have come.
    ProfilePopupController* Open(long long id) {
        User::GetInfo(id, nullptr);
        ProfilePopupController* shown = nullptr;
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // After a timeout the result may be null, which is why callers assert on it before using
        // it.
        EXPECT_TRUE(StepUntil([&] {
            shown = Shown();
            if (!shown)
                return false;
            // The name comes from the public reply and the wins from the extended one, so both
            // have to be checked. "Unknown" is the text bound before the real name is there and
            // must not count as loaded.
            const std::string name = Bound(shown, "name");
            return !name.empty() && name != "Unknown" && !Bound(shown, "wins").empty();
        }));
        StepSeconds(0.2f);
        return shown;
    }
    // The ASSERT inside leaves Close alone, not the calling test, which goes on to its next step
    // after the failure is recorded.
    void Close(ProfilePopupController* popup) {
        popup->Hide();
        ASSERT_TRUE(StepUntil([] { return Shown() == nullptr; }));
        StepSeconds(0.1f);
    }
    static engine::GameObject* Named(engine::Component* on, const std::string& name) {
        return testsupport::FindInTree(on->gameObject(), name);
    }
};

TEST_F(ProfilePopupTest, TheActionsFitWhoThePlayerIsAndWhereTheProfileIsOpened) {
    struct Case {
        const char* name;
        long long id;
        int contactType;  // 0: not a contact
        const char* screen;
        bool request, chat, complaint, gift, history;
    };
    // The rows follow a few rules: history is for one's own profile alone, chat needs contact type
    // 3, complaint and gift appear for any other player, and a request is offered to a non-friend
    // except on the leaderboard.
    const Case cases[] = {
        {"own profile", OWN, 0, "Main", false, false, false, false, true},
        {"a friend", OTHER, 3, "Main", false, true, true, true, false},
        {"a request sent", OTHER, 1, "Main", true, false, true, true, false},
        {"a request received", OTHER, 2, "Main", true, false, true, true, false},
        {"another player", OTHER, 0, "Main", true, false, true, true, false},
        {"a blocked player", OTHER, 4, "Main", true, false, true, true, false},
        {"another player on the leaderboard", OTHER, 0, "Leaders", false, false, true, true, false},
        {"a friend on the leaderboard", OTHER, 3, "Leaders", false, true, true, true, false},
    };
    Launch();
    auto* user = engine::Services::Get<User>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs for type 0 too, with an empty list, so that the contact of the preceding case does
        // not leak into this one. Contacts and screen are both set before opening, as the buttons
        // depend on them.
        user->SetContactsList(
            c.contactType ? Json::Array({Json::Object({{"id", c.id}, {"t", c.contactType}})})
                          : Json::Array());
        OpenScreen(c.screen);
        ProfilePopupController* popup = Open(c.id);
        ASSERT_NE(popup, nullptr);
        // Bound gives the value as text, hence the comparison with "true" and "false" instead of a
        // bool.
        EXPECT_EQ(Bound(popup, "request-button"), c.request ? "true" : "false");
        EXPECT_EQ(Bound(popup, "chat-button"), c.chat ? "true" : "false");
        EXPECT_EQ(Bound(popup, "complaint-button"), c.complaint ? "true" : "false");
        EXPECT_EQ(Bound(popup, "gift-button"), c.gift ? "true" : "false");
        EXPECT_EQ(Bound(popup, "history-button"), c.history ? "true" : "false");
        // The buttons on show are exactly those bound true.
        EXPECT_EQ(Named(popup, "ChatButton")->activeSelf(), c.chat);
        EXPECT_EQ(Named(popup, "HistoryButton")->activeSelf(), c.history);
        Close(popup);
    }
}

TEST_F(ProfilePopupTest, TheExtendedInfoShowsStatisticsItemsAndTheReachedStages) {
    // The stage values are the thresholds a count is measured against. With 10, 50 and 100, a
    // count of 60 has reached 50 and is shown as 50, while 5 or 9 has reached nothing and the
    // achievement is left out.
    Json stages = Json::Array({Json::Object({{"value", 10}, {"name", "a"}, {"url", "x"}}),
                               Json::Object({{"value", 50}, {"name", "b"}, {"url", "x"}}),
                               Json::Object({{"value", 100}, {"name", "c"}, {"url", "x"}})});
    Json catalogue = Json::Object(
        {{"achieves",
          Json::Array(
              {Json::Object({{"id", 1}, {"stages", stages}}),
               Json::Object({{"id", 2}, {"stages", stages}}),
               Json::Object({{"id", 3},
                             {"stages", Json::Array({Json::Object(
                                            {{"value", 1}, {"name", "d"}, {"url", "x"}})})}})})}});
    struct Case {
        const char* name;
        Json info;
        const char* wins;
        const char* loses;
        std::vector<std::pair<int, long long>> achievements;  // id, count shown
        bool assetsHint;
    };
    // In the first case 3 wins of 4 games give 75.0% and 1 loss gives 25.0%. With no games there
    // is no total to divide by, and a plain "0" without the percentage line is expected. The
    // achievements are compared in order: 3 comes before 2, although the reply lists 2 first.
    const std::vector<Case> cases = {
        {"3 wins and 1 loss",
         Extended(3, 1,
                  Json::Array({Json::Object({{"id", 401}, {"c", 1}}),
                               Json::Object({{"id", 402}, {"c", 3}})}),
                  Json::Array({Json::Object({{"id", 1}, {"c", 5}, {"s", 2}}),
                               Json::Object({{"id", 2}, {"c", 60}, {"s", 3}}),
                               Json::Object({{"id", 3}, {"c", 1}, {"s", 1}})})),
         "3\n<alpha=#88><size=70%>75.0%</size>",
         "1\n<alpha=#88><size=70%>25.0%</size>",
         {{3, 1}, {2, 50}},
         false},
        {"no games, nothing reached",
         Extended(0, 0, Json::Array(),
                  Json::Array({Json::Object({{"id", 1}, {"c", 9}, {"s", 1}})})),
         "0",
         "0",
         {},
         true},
    };
    Launch();
    // The catalogue has to be in place before the popup opens, since the extended reply names
    // achievements by id and holds no thresholds.
    engine::Services::Get<User>()->SetAchievements(catalogue);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must precede Open, which triggers the download of this reply.
        RouteExtended(OTHER, c.info);
        ProfilePopupController* popup = Open(OTHER);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Bound(popup, "wins"), c.wins);
        EXPECT_EQ(Bound(popup, "loses"), c.loses);
        EXPECT_EQ(Bound(popup, "assets-text"), c.assetsHint ? "true" : "false");
        // The hint was decided before the unreached ones were dropped.
        EXPECT_EQ(Bound(popup, "achievements-text"), "false");
        std::vector<std::pair<int, long long>> shown;
        for (const Json& a : popup->AchievementsData().Elements())
            shown.emplace_back(a["id"].AsInt(), a["c"].AsInt64());
        EXPECT_EQ(shown, c.achievements);
        auto* assets = popup->ListAssets.Get();
        // Goes through the assets that were sent, so the empty second case checks no cells. The
        // counter is meant for more than one piece: id 401 with count 1 hides it, id 402 with
        // count 3 shows it.
        for (const Json& a : c.info["assets"].Elements()) {
            auto* cell = ShownRow<ProfileAssetItemController>(assets, a["id"].AsInt());
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(Bound(cell, "counter"), a["c"].AsInt() > 1 ? "true" : "false");
        }
        Close(popup);
    }
}

TEST_F(ProfilePopupTest, ThePublicInfoShowsTheNameAsTypedAndTheLeagueBar) {
    // A player name may contain markup characters. They must reach the label escaped, so the tags
    // appear as typed and do not style the text.
    RouteInfo(OTHER, "<b>Eve</b> <color=red>x", 15000);
    Launch();
    ProfilePopupController* popup = Open(OTHER);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Bound(popup, "name"), engine::EscapeMarkup("<b>Eve</b> <color=red>x"));
    EXPECT_EQ(Bound(popup, "rating"), "Rating: 15 000");
    EXPECT_EQ(Bound(popup, "level-1-percent"), "72.22");
    EXPECT_EQ(Bound(popup, "level-0-percent"), "");
    auto* context = popup->gameObject()->GetComponentInChildren<DataBindContext>(true);
    // Read from the context as a colour because the alpha is what matters: full for level-1, whose
    // bar is partly filled, and a quarter for level-2.
    EXPECT_EQ(context->Get("level-1").AsColour().a, 1.0f);
    EXPECT_EQ(context->Get("level-2").AsColour().a, 0.25f);
}

TEST_F(ProfilePopupTest, ClosingThePopupStopsItsDownloadAndALateAnswerBindsNothing) {
    HttpTestServer::Response stalled;
    stalled.Body = Extended(3, 1, Json::Array(), Json::Array()).ToString();
    // The extended reply is held back, which keeps the download pending while the popup is closed.
    // The public reply still arrives as usual.
    stalled.Mode = HttpTestServer::Behavior::Stall;
    http.Route("/iex/" + std::to_string(OTHER) + ".json", stalled);
    Launch();
    struct Case {
        const char* name;
        std::function<void(ProfilePopupController*)> close;
    };
    // Two ways for the profile to go: hidden by its own call, or pushed out when another custom
    // popup takes its place.
    const Case cases[] = {
        {"closed", [](ProfilePopupController* popup) { popup->Hide(); }},
        {"replaced by another popup",
         [](ProfilePopupController*) {
             engine::Services::Get<Popup>()->Custom(
                 engine::Services::Get<Client>()->Config().GiftPopup, Json::Object({{"id", OTHER}}),
                 PopupTransition::DEFAULT, true, nullptr);
         }},
    };
    auto* loader = engine::Services::Get<Loader>();
    auto loaderShown = [loader] {
        return loader->LoaderObject() && loader->LoaderObject()->activeInHierarchy();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Open cannot be used here, because it waits for the wins and they do not arrive from a
        // stalled reply. The loop below waits for the name alone.
        User::GetInfo(OTHER, nullptr);
        ProfilePopupController* popup = nullptr;
        ASSERT_TRUE(StepUntil([&] {
            popup = Shown();
            return popup && Bound(popup, "name") != "Unknown" && !Bound(popup, "name").empty();
        }));
        // A visible loader and a request id other than -1 prove that the download is really under
        // way. Without this the checks after closing could pass with nothing to stop.
        ASSERT_TRUE(StepUntil(loaderShown));
        EXPECT_NE(popup->RequestId(), -1);
        c.close(popup);
        ASSERT_TRUE(StepUntil([] { return Shown() == nullptr; }));
        // Leaves time for a late callback to do harm before checking that the loader is gone and
        // that the stopped download was not reported as a failure, by dialog or by event.
        StepSeconds(1.0f);
        EXPECT_FALSE(loaderShown());
        EXPECT_EQ(DialogText(), "");
        EXPECT_EQ(Events("Failed to download user data"), 0);
        // Removes the gift popup of the second case. The navigator must then be unblocked, or the
        // screen below would stay unusable.
        engine::Services::Get<Popup>()->HideCustom();
        StepSeconds(0.5f);
        EXPECT_FALSE(engine::Services::Get<Navigator>()->IsBlocked());
    }
}

TEST_F(ProfilePopupTest, TheButtonsCloseTheProfileAndOpenWhatTheyLeadTo) {
    Launch();
    auto& resources = engine::Engine::Current().resources();
    const std::string complaint = engine::Services::Get<Client>()->Config().ComplaintPopup;
    // Registers a minimal popup under the configured complaint path, so the button has something
    // to open whose Data can be inspected.
    resources.RegisterTemplate(complaint, [](engine::GameObject& root) {
        root.AddComponent<StubComplaintPopup>();
        root.AddComponent<CustomPopupView>();
    });
    struct Case {
        const char* button;
        std::function<bool()> opened;
    };
    // Fetches the current controller on each call, since the predicates are polled while one popup
    // gives way to the next. A cast to the wrong type yields null and simply means not yet.
    auto custom = [] { return engine::Services::Get<Popup>()->CustomController(); };
    const Case cases[] = {
        {"ComplaintButton",
         [&] {
             auto* c = dynamic_cast<StubComplaintPopup*>(custom());
             return c && c->Data["id"].AsInt64() == OTHER;
         }},
        {"GiftButton",
         [&] {
             auto* c = dynamic_cast<GiftPopupController*>(custom());
             return c && c->Data["id"].AsInt64() == OTHER;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ProfilePopupController* popup = Open(OTHER);
        ASSERT_NE(popup, nullptr);
        Click(Named(popup, c.button));
        // The profile goes first; what the button leads to comes after it has gone.
        StepSeconds(0.2f);
        EXPECT_FALSE(c.opened());
        ASSERT_TRUE(StepUntil(c.opened));
        engine::Services::Get<Popup>()->HideCustom();
        StepSeconds(0.5f);
    }
    // The history button is on show for one's own profile alone, and it leads to a screen, so the
    // navigator is asked instead of the popup service.
    ProfilePopupController* own = Open(OWN);
    ASSERT_NE(own, nullptr);
    Click(Named(own, "HistoryButton"));
    ASSERT_TRUE(
        StepUntil([] { return engine::Services::Get<Navigator>()->CurrentScreen() == "History"; }));
}

}  // namespace
}  // namespace shoptest
