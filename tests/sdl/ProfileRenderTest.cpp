// The achievements screen and the profile popup drawn offscreen from the local lobby's data,
// through the real client. No golden pictures: every text fits its rectangle and stays inside
// the object it is written on, rows and cells lie inside their lists, the stage markers inside
// their bar, the remote stage pictures arrive, and the league bar is lit up to the league.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered screen there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/User.h"
#include "app/App.h"
#include "app/ui/Theme.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "native/NativeBridge.h"
#include "shop/achievements/AchievementItemController.h"
#include "shop/achievements/AchievementsScreen.h"
#include "shop/achievements/StagesController.h"
#include "shop/profile/ProfileItems.h"
#include "shop/profile/ProfilePopupController.h"
#include "tests/app/AppFixture.h"
#include "tests/sdl/LobbyClientFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/ImageLoadController.h"
#include "ui/LevelController.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

namespace sdltest {
namespace {

class ProfileRenderTest : public LobbyClientTest {
protected:
    ProfileRenderTest() : LobbyClientTest("profile") {}

    void SetUp() override {
        Launch(Accounts());
        // Signed in, with the catalogue downloaded.
        ASSERT_TRUE(SignIn(Json::Object({{"id", 1001}, {"pwd", "cookie-1001"}}), [] {
            auto* user = engine::Services::Get<User>();
            return user->Points() == 1000 && user->Achievements() && !user->Achievements().Empty();
        }));
        // The progress as the lobby tells it, without a card: old equals new.
        const std::vector<std::vector<std::string>> progress = {
            {"1", "30", "30"}, {"2", "250", "250"}, {"4", "60", "60"}, {"6", "0", "0"}};
        for (const auto& fields : progress)
            lobby->Lobby().Push("Ac", fields);
        ASSERT_TRUE(StepUntil(
            [] { return engine::Services::Get<User>()->AchievementsList().Size() == 4; }));
        StepSeconds(2.5f);  // the start-up's notices are gone
    }

    // Every shown text fits; the avatar widget writes its league progress under its badge, by
    // design.
    static void ExpectTextsFit(engine::GameObject* root) {
        sdltest::ExpectTextsFit(root, [](engine::GameObject* parent) {
            return parent->GetComponent<LevelController>() != nullptr;
        });
    }

    // The active views of a list lie inside it, one after the other along its axis.
    static std::vector<engine::GameObject*> ExpectInside(Scroller* list, bool vertical) {
        Area area = ScreenArea(list->gameObject());
        std::vector<engine::GameObject*> views;
        float previous = -1e9f;
        auto all = list->GetAllViews();
        std::sort(all.begin(), all.end(), [&](engine::GameObject* a, engine::GameObject* b) {
            return vertical ? ScreenArea(a).y0 < ScreenArea(b).y0
                            : ScreenArea(a).x0 < ScreenArea(b).x0;
        });
        for (auto* view : all) {
            if (!view->activeSelf())
                continue;
            Area box = ScreenArea(view);
            if (vertical) {
                EXPECT_GE(box.x0, area.x0 - 1) << box;
                EXPECT_LE(box.x1, area.x1 + 1) << box;
                EXPECT_GE(box.y0, previous - 1) << "overlaps the row before";
                previous = box.y1;
            } else {
                EXPECT_GE(box.y0, area.y0 - 1) << box;
                EXPECT_LE(box.y1, area.y1 + 1) << box;
                EXPECT_GE(box.x0, previous - 1) << "overlaps the cell before";
                previous = box.x1;
            }
            views.push_back(view);
        }
        return views;
    }
};

TEST_F(ProfileRenderTest, TheAchievementsScreen) {
    auto* navigator = engine::Services::Get<Navigator>();
    navigator->Screen("Achievements", Json(), ScreenTransition::DEFAULT, true);
    ASSERT_TRUE(StepUntil([&] { return navigator->CurrentScreen() == "Achievements"; }));
    auto* screen = engine::FindObjectOfType<AchievementsScreen>(true);
    auto* list = screen->gameObject()->GetComponentInChildren<Scroller>(true);
    // The stage pictures are web addresses of the lobby's web server.
    ASSERT_TRUE(StepUntil([&] {
        for (auto* row : list->gameObject()->GetComponentsInChildren<AchievementItemController>())
            if (!row->gameObject()->GetComponentInChildren<ImageLoadController>(true)->Image())
                return false;
        return true;
    }));
    StepSeconds(1.0f);                         // the fills have grown
    EXPECT_EQ(screen->ListData().Size(), 5u);  // one of the six is hidden
    auto picture = Shot("achievements");
    ExpectNotBlank(*picture);
    ExpectTextsFit(screen->gameObject());
    auto rows = ExpectInside(list, true);
    ASSERT_GE(rows.size(), 3u);
    for (auto* row : rows) {
        auto* controller = row->GetComponent<AchievementItemController>();
        SCOPED_TRACE(controller->Data().ToString());
        auto* bar = row->GetComponentInChildren<StagesController>(true);
        EXPECT_EQ(bar->Count(), static_cast<int>(controller->Data()["stages"].Size()));
        Area track = ScreenArea(bar->gameObject());
        for (int i = 0; i < bar->Count(); ++i) {
            Area marker = ScreenArea(bar->Item(i)->gameObject());
            const float centre = (marker.x0 + marker.x1) / 2;
            EXPECT_GE(centre, track.x0 - 1);
            EXPECT_LE(centre, track.x1 + 1);
            if (Clipped(bar->gameObject()))
                continue;
            EXPECT_TRUE(ScreenArea(row).Contains(marker)) << marker << " in " << ScreenArea(row);
        }
    }
}

TEST_F(ProfileRenderTest, TheProfilesOfTheOwnPlayerAndOfAListedOne) {
    struct Case {
        const char* name;
        long long id;
        const char* button;  // an action shown for this player
    };
    const Case cases[] = {{"profile-own", 1001, "HistoryButton"},
                          {"profile-leader", LocalLobby::FIRST_LEADER_ID + 4, "RequestButton"}};
    auto* popup = engine::Services::Get<Popup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        User::GetInfo(c.id, nullptr);
        ProfilePopupController* profile = nullptr;
        ASSERT_TRUE(StepUntil([&] {
            profile = dynamic_cast<ProfilePopupController*>(popup->CustomController());
            return profile && profile->RequestId() == -1 &&
                   profile->ListAssets.Get()->ViewsCount() > 0;
        }));
        StepSeconds(1.0f);
        auto picture = Shot(c.name);
        ExpectNotBlank(*picture);
        engine::GameObject* open = popup->CustomObject();
        ExpectTextsFit(open);
        auto* context = open->GetComponentInChildren<DataBindContext>(true);
        EXPECT_NE(context->Get("name").ToText(), "Unknown");
        EXPECT_FALSE(profile->AssetsData().Empty());
        EXPECT_FALSE(profile->AchievementsData().Empty());
        // The statistics show their shares as smaller, fainter text, not as markup.
        EXPECT_NE(context->Get("wins").ToText().find('%'), std::string::npos);
        auto cells = ExpectInside(profile->ListAssets.Get(), false);
        EXPECT_EQ(cells.size(), profile->AssetsData().Size());
        EXPECT_FALSE(ExpectInside(profile->ListAchievements.Get(), false).empty());
        engine::GameObject* button = testsupport::FindInTree(open, c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->activeInHierarchy());
        popup->HideCustom();
        StepSeconds(0.5f);
    }
}

}  // namespace
}  // namespace sdltest
