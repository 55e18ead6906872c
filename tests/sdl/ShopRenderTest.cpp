// The shop's screens and popups drawn offscreen from the local lobby's catalogue, through the
// real client. No golden pictures: the checks read the rectangles from the objects and look at
// the pixels: every text fits its rectangle and stays inside the object it is written on, list
// rows lie inside their list without overlapping and show their card, and every picture shows
// more than the ground.
//
// Set RUVEVE_PICTURES_DIR to a folder to keep every rendered screen there as a PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Assets.h"
#include "account/Client.h"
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
#include "foundation/Config.h"
#include "native/NativeBridge.h"
#include "shop/inventory/ConfirmPayPopupController.h"
#include "shop/inventory/GiftPopupController.h"
#include "shop/inventory/InventoryScreen.h"
#include "shop/profile/AssetCards.h"
#include "shop/store/ShopScreen.h"
#include "tests/app/AppFixture.h"
#include "tests/sdl/LobbyClientFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

namespace sdltest {
namespace {

class ShopRenderTest : public LobbyClientTest {
protected:
    ShopRenderTest() : LobbyClientTest("shop") {}

    void SetUp() override {
        Launch(Accounts(R"(,{"id":1002,"pwd":"cookie-1002","provider":"GOOGLE",)"
                        R"("token_sha256":"y","n":"Friend <b>1002</b>"})"));
        // A friend, so the gift popup shows its gems panel and asks for no contact list.
        ASSERT_TRUE(SignIn(Json::Object({{"id", 1001}, {"pwd", "cookie-1001"}}),
                           [] { return engine::Services::Get<User>()->Points() == 1000; }));
        engine::Services::Get<User>()->SetContactsList(
            Json::Array({Json::Object({{"id", 1002}, {"t", 3}})}));
        StepSeconds(2.5f);  // the start-up's notices are gone
    }

    void OpenScreen(const std::string& name, Json data = Json()) {
        auto* navigator = engine::Services::Get<Navigator>();
        navigator->Screen(name, std::move(data), ScreenTransition::DEFAULT, true);
        ASSERT_TRUE(StepUntil([&] { return navigator->CurrentScreen() == name; }));
        StepSeconds(0.5f);
    }

    // The active rows of a list lie inside it, one under the other, and show their card.
    static void ExpectRows(const engine::Texture& picture, Scroller* list, std::size_t count) {
        ASSERT_NE(list, nullptr);
        Area area = ScreenArea(list->gameObject());
        std::vector<Area> rows;
        for (auto* view : list->GetAllViews())
            if (view->activeSelf())
                rows.push_back(ScreenArea(view));
        ASSERT_EQ(rows.size(), count);
        std::sort(rows.begin(), rows.end(),
                  [](const Area& a, const Area& b) { return a.y0 < b.y0; });
        const Rgb card = ToRgb(Theme::BACKGROUND_LIGHT);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(rows[i].x0, area.x0 - 1) << rows[i];
            EXPECT_LE(rows[i].x1, area.x1 + 1) << rows[i];
            if (i > 0) {
                EXPECT_GE(rows[i].y0, rows[i - 1].y1) << "overlaps the row above";
            }
            if (rows[i].y1 > area.y1)
                continue;  // below the fold
            const int x = static_cast<int>(rows[i].x0) + 12;
            const int y = static_cast<int>(rows[i].y0) + 12;
            EXPECT_TRUE(Near(At(picture, x, y), card, 6)) << At(picture, x, y);
        }
    }
};

TEST_F(ShopRenderTest, TheShopsGroupsProductsAndBundles) {
    OpenScreen("Shop");
    auto* shop = engine::FindObjectOfType<ShopScreen>(true);
    ASSERT_TRUE(StepUntil([&] { return shop->ListData().Size() > 0; }));
    StepSeconds(2.5f);  // the preview hint of the first products list goes by in the next steps
    struct Case {
        const char* name;
        int group;  // -1: the group list
        std::size_t rows;
    };
    const Case cases[] = {{"shop-groups", -1, 5}, {"shop-frames", 1, 2}, {"shop-bundles", 40, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.group >= 0)
            shop->OpenGroup(c.group);
        StepSeconds(0.3f);
        auto picture = Shot(c.name);
        ExpectNotBlank(*picture);
        ExpectTextsFit(shop->gameObject());
        ExpectRows(*picture, (c.group < 0 ? shop->GroupsList : shop->ProductsList).Get(), c.rows);
        if (c.group >= 0)
            shop->CustomBack();
    }
}

TEST_F(ShopRenderTest, TheInventorysGroupsAndItems) {
    OpenScreen("Inventory");
    auto* inventory = engine::FindObjectOfType<InventoryScreen>(true);
    ASSERT_TRUE(StepUntil([&] { return inventory->ListData().Size() > 0; }));
    StepSeconds(1.0f);  // past the screen's slide and the rows' first fill
    auto groups = Shot("inventory-groups");
    ExpectNotBlank(*groups);
    ExpectTextsFit(inventory->gameObject());
    ExpectRows(*groups, inventory->GroupsList.Get(), 4);
    inventory->OpenGroup(1, 1);
    StepSeconds(2.5f);
    auto items = Shot("inventory-frames");
    ExpectTextsFit(inventory->gameObject());
    ExpectRows(*items, inventory->AssetsList.Get(), 3);
}

TEST_F(ShopRenderTest, ThePopups) {
    const Config& config = engine::Services::Get<Client>()->Config();
    struct Case {
        std::string name, path;
        Json data;
        bool isList;  // waits for the catalogue's rows
    };
    const std::vector<Case> cases = {
        {"preview-asset", config.PreviewAssetPopup, Json::Object({{"id", 400}}), false},
        {"preview-table", config.PreviewTablePopup, Json::Object({{"asset", 501}}), false},
        {"confirm-pay", ConfirmPayPopupController::TEMPLATE,
         Json::Object({{"id", 10}, {"count", 3}}), false},
        {"gift", config.GiftPopup, Json::Object({{"id", 1002}}), true},
    };
    auto* popup = engine::Services::Get<Popup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->Custom(c.path, c.data, PopupTransition::DEFAULT, true, nullptr);
        StepSeconds(1.0f);
        engine::GameObject* open = popup->CustomObject();
        ASSERT_NE(open, nullptr);
        if (c.isList) {
            auto* gift = dynamic_cast<GiftPopupController*>(popup->CustomController());
            ASSERT_NE(gift, nullptr);
            ASSERT_TRUE(StepUntil([&] { return gift->ListData().Size() > 0; }));
            StepSeconds(0.3f);
            ExpectRows(*Shot(c.name), gift->List.Get(), 5);
        }
        auto picture = Shot(c.name);
        ExpectNotBlank(*picture);
        ExpectTextsFit(open);
        popup->HideCustom();
        StepSeconds(0.5f);
    }
}

TEST_F(ShopRenderTest, TheAnnouncementCards) {
    struct Case {
        std::string name;
        Json push;
        AssetTransition kind;
        std::function<engine::GameObject*()> card;
    };
    const std::vector<Case> cases = {
        {"card-asset", Json::Array({10, 150, 160}), AssetTransition::DEFAULT,
         [] { return engine::FindObjectOfType<AssetController>(true)->gameObject(); }},
        {"card-gift", Json::Array({1002, 1001, 401, 3}), AssetTransition::GIFT,
         [] { return engine::FindObjectOfType<GiftController>(true)->gameObject(); }},
        {"card-achievement",
         Json::Array({5, 10, 0, Json::Object({{"name", "First steps"}, {"url", "ach-1"}})}),
         AssetTransition::ACHIEVEMENT,
         [] { return engine::FindObjectOfType<AchievementController>(true)->gameObject(); }},
    };
    auto* assets = engine::Services::Get<Assets>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets->Show(c.push, c.kind);
        StepSeconds(1.0f);  // entered, still shown
        engine::GameObject* card = c.card();
        ASSERT_TRUE(card->activeInHierarchy());
        if (c.kind == AssetTransition::GIFT) {
            // The sender's public info comes from the lobby's web server.
            engine::Label* name = nullptr;
            for (auto* label : card->GetComponentsInChildren<engine::Label>(true))
                if (label->gameObject()->name() == "Name")
                    name = label;
            ASSERT_NE(name, nullptr);
            ASSERT_TRUE(StepUntil([&] { return !name->text().empty(); }));
        }
        auto picture = Shot(c.name);
        ExpectNotBlank(*picture);
        ExpectTextsFit(card);
        ASSERT_TRUE(StepUntil([&] { return !assets->IsShowing(); }));
    }
}

}  // namespace
}  // namespace sdltest
