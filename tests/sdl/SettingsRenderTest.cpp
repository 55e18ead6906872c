// The settings screen, the language picker and the rate popup drawn offscreen from the local
// lobby, through the real client, in every language the client offers. No golden pictures: the
// checks read the rectangles from the objects and look at the pixels: every text fits its
// rectangle and stays inside the object it is written on, the switch rows stand one under the
// other inside their column, and the picture shows more than the ground.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered picture there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Client.h"
#include "account/User.h"
#include "app/App.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/input/EventSystem.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "native/NativeBridge.h"
#include "platform/MobileInputField.h"
#include "shop/settings/LanguagesPopupController.h"
#include "shop/settings/RatePopupController.h"
#include "shop/settings/SettingsScreen.h"
#include "tests/app/AppFixture.h"
#include "tests/sdl/LobbyClientFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/CustomPopupController.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/ToggleButton.h"

namespace sdltest {
namespace {

class SettingsRenderTest : public LobbyClientTest {
protected:
    SettingsRenderTest() : LobbyClientTest("settings-render") {}

    void SetUp() override {
        Launch(Accounts());
        ASSERT_TRUE(SignIn(Json::Object({{"id", 1001}, {"pwd", "cookie-1001"}, {"n", "Tester"}}),
                           [] { return engine::Services::Get<User>()->RID() == "P1001"; }));
        StepSeconds(2.5f);  // the start-up's notices are gone
    }

    SettingsScreen* OpenSettings() {
        auto* navigator = engine::Services::Get<Navigator>();
        navigator->Screen("Settings", Json(), ScreenTransition::DEFAULT, true);
        EXPECT_TRUE(StepUntil([&] { return navigator->CurrentScreen() == "Settings"; }));
        auto* screen = engine::FindObjectOfType<SettingsScreen>(true);
        EXPECT_TRUE(StepUntil([&] { return screen->UpdateData().IsObject(); }));
        StepSeconds(0.5f);
        return screen;
    }

    // The children of a column stand one under the other inside it.
    static void ExpectStacked(engine::GameObject* column) {
        ASSERT_NE(column, nullptr);
        Area area = ScreenArea(column);
        std::vector<Area> rows;
        for (engine::GameObject* child : column->Children())
            rows.push_back(ScreenArea(child));
        ASSERT_GE(rows.size(), 5u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(area.Contains(rows[i])) << rows[i] << " in " << area;
            if (i > 0) {
                EXPECT_GE(rows[i].y0, rows[i - 1].y1) << "overlaps the row above";
            }
        }
    }
};

TEST_F(SettingsRenderTest, TheScreenInEveryLanguage) {
    SettingsScreen* screen = OpenSettings();
    engine::GameObject* root = screen->gameObject();
    EXPECT_EQ(root->GetComponentInChildren<MobileInputField>(true)->Text(), "Tester");
    for (engine::GameObject* column :
         {root->Find("Content/GameColumn"), root->Find("Content/PrivacyColumn")})
        ExpectStacked(column);
    const Area profile = ScreenArea(root->Find("Content/Profile"));
    for (const char* part :
         {"Content/Profile/Avatar", "Content/Profile/Name", "Content/Profile/Rid",
          "Content/Profile/Share", "Content/Profile/DeleteAccount", "Content/Profile/Debug"}) {
        engine::GameObject* object = root->Find(part);
        ASSERT_NE(object, nullptr) << part;
        EXPECT_TRUE(profile.Contains(ScreenArea(object))) << part;
    }
    for (ToggleButton* toggle : root->GetComponentsInChildren<ToggleButton>(true)) {
        EXPECT_NE(toggle->IconImage.Get()->sprite, nullptr)
            << toggle->gameObject()->parent()->name();
    }
    const Config& config = engine::Services::Get<Client>()->Config();
    for (const std::string& language : config.Languages()) {
        SCOPED_TRACE(language);
        engine::Services::Get<Localization>()->SetLanguage(language);
        screen->OnStartShow(Json());
        screen->OnShowed();
        StepSeconds(0.2f);
        auto picture = Shot("settings-" + language);
        ExpectNotBlank(*picture);
        ExpectTextsFit(root);
    }
    EXPECT_EQ(root->Find("Content/Profile/Rid/Text")->GetComponent<engine::Label>()->text(),
              "Oyuncu kimliği: P1001");
}

TEST_F(SettingsRenderTest, ThePopupsInEveryLanguage) {
    OpenSettings();
    const Config& config = engine::Services::Get<Client>()->Config();
    auto* popup = engine::Services::Get<Popup>();
    for (const std::string& language : config.Languages()) {
        SCOPED_TRACE(language);
        engine::Services::Get<Localization>()->SetLanguage(language);
        for (const std::string& path :
             {std::string(LanguagesPopupController::TEMPLATE), config.RatePopup}) {
            SCOPED_TRACE(path);
            popup->Custom(path, Json(), PopupTransition::DEFAULT, true, nullptr);
            StepSeconds(1.0f);
            engine::GameObject* open = popup->CustomObject();
            ASSERT_NE(open, nullptr);
            auto picture = Shot(open->name() + "-" + language);
            ExpectNotBlank(*picture);
            ExpectTextsFit(open);
            if (open->GetComponent<RatePopupController>()) {
                const Area panel = ScreenArea(open->Find("Panel"));
                for (int i = 0; i < RatePopupController::STARS; ++i) {
                    Area star = ScreenArea(open->Find("Panel/Star" + std::to_string(i)));
                    EXPECT_TRUE(panel.Contains(star)) << i;
                    if (i > 0) {
                        EXPECT_GE(star.x0,
                                  ScreenArea(open->Find("Panel/Star" + std::to_string(i - 1))).x1);
                    }
                }
            }
            popup->HideCustom();
            StepSeconds(0.5f);
        }
    }
}

// Presses button index of the standard dialog.
void PressDialogButton(int index) {
    engine::GameObject* dialog = engine::Services::Get<Popup>()->DialogObject();
    ASSERT_NE(dialog, nullptr);
    for (auto* label : dialog->GetComponentsInChildren<engine::Label>(false))
        if (engine::GameObject* button = label->gameObject()->parent();
            button && button->name() == "Button" + std::to_string(index)) {
            engine::Services::Get<engine::EventSystem>()->SendClick(button);
            return;
        }
    FAIL() << "no button " << index;
}

TEST_F(SettingsRenderTest, TheLocalLobbyAnswersEverySetting) {
    SettingsScreen* screen = OpenSettings();
    auto* user = engine::Services::Get<User>();
    auto* popup = engine::Services::Get<Popup>();
    auto confirmPrice = [&] {
        StepSeconds(0.5f);
        ASSERT_NE(popup->CustomController(), nullptr);
        popup->CustomController()->OnButtonClick(1);
    };

    // A flag goes to the lobby and comes back in its push.
    screen->GameToggle.Get()->SetState(0, true);
    ASSERT_TRUE(StepUntil([] { return Settings::Load<int>("user_flag_GAME_INVITES", 1) == 0; }));
    EXPECT_EQ(Settings::Load<int>("user_flag_FRIENDS_REQUESTS", 0), 1);

    // A paid name: the gems go down and the new info names the player.
    const std::int64_t gems = user->Gems();
    screen->SetName("  Neo  ");
    confirmPrice();
    ASSERT_TRUE(StepUntil([&] { return user->Name() == "Neo"; }));
    EXPECT_EQ(user->Gems(), gems - 5);
    auto* field = screen->GetComponentInChildren<MobileInputField>(true);
    EXPECT_EQ(field->Text(), "Neo");

    // Removing the photo is paid the same way.
    screen->RemoveAvatar();
    StepSeconds(0.5f);
    PressDialogButton(1);
    confirmPrice();
    ASSERT_TRUE(StepUntil([&] { return user->Gems() == gems - 10; }));

    // The language is accepted: the catalogue is asked for anew in it.
    screen->ChangeLanguage();
    StepSeconds(0.5f);
    ASSERT_NE(popup->CustomController(), nullptr);
    popup->CustomController()->OnButtonClick(6);
    ASSERT_TRUE(StepUntil([] {
        return engine::Services::Get<Localization>()->Language() == "tr" &&
               !engine::Services::Find<Popup>()->CustomController();
    }));
    StepSeconds(0.5f);
    EXPECT_FALSE(engine::Services::Get<Popup>()->DialogObject() &&
                 engine::Services::Get<Popup>()->DialogObject()->activeInHierarchy())
        << "no refusal";

    // The deletion: the lobby's push marks it and the screen goes back.
    screen->DeleteUser();
    StepSeconds(0.5f);
    PressDialogButton(1);
    StepSeconds(0.5f);
    PressDialogButton(1);
    ASSERT_TRUE(StepUntil([&] { return user->IsDeleting; }));
    ASSERT_TRUE(
        StepUntil([] { return engine::Services::Get<Navigator>()->CurrentScreen() == "Main"; }));
}

}  // namespace
}  // namespace sdltest
