// The gems store, the paywall and the payment choice drawn offscreen through the real client
// against the local lobby, on the desktop's native side: its store lists no product, so the
// store offers the lobby's web payment links, and a confirmed payment page credits the gems.
// No golden pictures: texts fit their rectangles, rows lie inside their list, pictures are not
// blank.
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

#include "account/Client.h"
#include "account/User.h"
#include "app/App.h"
#include "app/ui/Theme.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/image/Texture.h"
#include "engine/input/EventSystem.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Config.h"
#include "foundation/Http.h"
#include "shop/gems/GemItemController.h"
#include "shop/gems/GemsScreen.h"
#include "tests/app/AppFixture.h"
#include "tests/sdl/LobbyClientFixture.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TreeSearch.h"
#include "tools/local-server/LocalLobby.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

namespace sdltest {
namespace {

// Runs two tests on a freshly launched client and lobby, so gems credited in one do not carry over
// to the other. SetUp signs in before either body runs. The first test follows a purchase from the
// store row through the opened link and the lobby's confirm page back to the balance and its text
// on the screen. The second opens two popups in turn and checks their drawing and buttons. Waiting
// means stepping the client frame by frame, so nothing in it advances unless a step helper runs.
class GemsRenderTest : public LobbyClientTest {
protected:
    GemsRenderTest() : LobbyClientTest("gems") {}

    void SetUp() override {
        Launch(Accounts(), false);
        // The id and password must match the record Accounts() writes, here 1001 with
        // "cookie-1001". A fatal failure in SetUp keeps the test body from running, so the tests
        // can rely on a signed-in user.
        ASSERT_TRUE(SignIn(Json::Object({{"id", 1001}, {"pwd", "cookie-1001"}}),
                           [] { return engine::Services::Get<User>()->Points() == 1000; }));
        StepSeconds(2.5f);  // the start-up's notices are gone
    }

    // The page an address shows, fetched as a browser would.
    std::string Fetch(const std::string& url) {
        // Both callbacks end the wait. A failed download leaves the body empty, so a later search
        // for a page's text finds nothing in it.
        std::string body;
        bool done = false;
        engine::Services::Get<Http>()->Download(
            url,
            [&](const HttpResponse& response) {
                body = response.Text;
                done = true;
            },
            [&](HttpState) { done = true; });
        EXPECT_TRUE(StepUntil([&] { return done; })) << url;
        return body;
    }
};

TEST_F(GemsRenderTest, WithoutAStoreThePacksArePaidOnTheWebAndTheConfirmedPageCreditsThem) {
    auto* navigator = engine::Services::Get<Navigator>();
    navigator->Screen("Gems", Json(), ScreenTransition::DEFAULT, true);
    auto* gems = engine::FindObjectOfType<GemsScreen>(true);
    ASSERT_NE(gems, nullptr);
    // Three entries alone are not enough: the wait also needs a "link" on the first, since the
    // test goes on to pay by link.
    ASSERT_TRUE(
        StepUntil([&] { return gems->ListData().Size() == 3 && gems->ListData()[0].Has("link"); }));
    StepSeconds(1.0f);
    EXPECT_TRUE(gems->IsWebOnly());

    auto picture = Shot("gems-web");
    ExpectNotBlank(*picture);
    ExpectTextsFit(gems->gameObject());
    auto* list = gems->gameObject()->GetComponentInChildren<Scroller>(true);
    Area area = ScreenArea(list->gameObject());
    std::vector<GemItemController*> rows;
    // The scroller may hold inactive views, which show no pack and would upset the count and the
    // positions.
    for (auto* view : list->GetAllViews())
        if (view->activeSelf())
            rows.push_back(view->GetComponent<GemItemController>());
    ASSERT_EQ(rows.size(), 3u);
    // Views need not come in screen order. Sorting by top edge, with y growing downwards, makes
    // rows[1] the middle row and lets each row be compared with the one above it.
    std::sort(rows.begin(), rows.end(), [](GemItemController* a, GemItemController* b) {
        return ScreenArea(a->gameObject()).y0 < ScreenArea(b->gameObject()).y0;
    });
    const Rgb card = ToRgb(Theme::BACKGROUND_LIGHT);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        Area row = ScreenArea(rows[i]->gameObject());
        EXPECT_TRUE(area.Contains(row)) << row;
        if (i > 0) {
            EXPECT_GE(row.y0, ScreenArea(rows[i - 1]->gameObject()).y1);
        }
        // A point 12 pixels in from the row's top left corner must have the card's colour within a
        // tolerance of 6, which shows the row's background was really drawn there.
        EXPECT_TRUE(Near(At(*picture, static_cast<int>(row.x0) + 12, static_cast<int>(row.y0) + 12),
                         card, 6));
        EXPECT_EQ(testsupport::LabelTextInTree(rows[i]->gameObject(), "Text", ""), "Pay online");
    }
    EXPECT_EQ(rows[1]->Data()["p"].AsString(), "gems_550");

    // The pack's link goes to the browser; the page paid, the lobby credits the gems.
    auto& device = engine::Engine::Current().device();
    engine::Services::Get<engine::EventSystem>()->SendClick(
        testsupport::FindInTree(rows[1]->gameObject(), "BuyButton"));
    StepSeconds(0.3f);
    // Fatal, because the next line reads the first element. The count also shows that one click
    // opened one address.
    ASSERT_EQ(device.openedUrls.size(), 1u);
    const std::string link = device.openedUrls[0];
    // rfind with position 0 can match at the start alone, so this tests that the link begins with
    // the lobby's own address and payment path.
    EXPECT_EQ(link.rfind(lobby->StaticUrl() + "/shop/pay?payment=", 0), 0u) << link;
    const std::string page = Fetch(link);
    auto at = page.find("/shop/pay/confirm?payment=");
    ASSERT_NE(at, std::string::npos) << page;
    // The page gives the path without a host, so the lobby's address goes in front. The cut runs
    // up to the closing quote: from "/shop/pay/confirm?payment=7" in quotes it takes the path
    // through the 7.
    const std::string confirm = lobby->StaticUrl() + page.substr(at, page.find('"', at) - at);
    EXPECT_NE(Fetch(confirm).find("were added"), std::string::npos);
    ASSERT_TRUE(StepUntil([] { return engine::Services::Get<User>()->Gems() == 560; }));
    StepSeconds(1.0f);
    auto* context = gems->GetComponent<DataBindContext>();
    // The balance in User and the text bound to the screen are separate, so the screen is checked
    // too, after a second of frames to catch up.
    EXPECT_EQ(context->Get("gems").ToText(), "560");
    // A link pays once.
    EXPECT_EQ(Fetch(confirm).find("were added"), std::string::npos);
}

TEST_F(GemsRenderTest, ThePaywallAndThePaymentChoice) {
    const Config& config = engine::Services::Get<Client>()->Config();
    // The paywall gets its contents directly from this object, so the popup can be drawn without
    // an offer from the lobby.
    Json offer = Json::Object({{"icon", "product-8001"},
                               {"text", "A mountain of gems, now only"},
                               {"count", "5000 pieces"},
                               {"price", "1 990,00 ₽"},
                               {"asset", "10"},
                               {"value", "250"},
                               {"timer", 90},
                               {"id", "8001"},
                               {"purchase", "special_5000"}});
    struct Case {
        std::string name, path;
        Json data;
        std::vector<std::string> buttons;
    };
    // The popup paths come from the signed-in client's config. The payment choice is opened with
    // empty data.
    const std::vector<Case> cases = {
        {"paywall", config.PaywallPopup, offer, {"BuyButton", "SpendButton", "Close"}},
        {"payment-select", config.PaymentSelectPopup, Json(), {"Button0", "Button1", "Close"}},
    };
    auto* popup = engine::Services::Get<Popup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup->Custom(c.path, c.data, PopupTransition::DEFAULT, true, nullptr);
        StepSeconds(1.5f);
        engine::GameObject* open = popup->CustomObject();
        ASSERT_NE(open, nullptr);
        auto picture = Shot(c.name);
        ExpectNotBlank(*picture);
        ExpectTextsFit(open);
        // Presence and visibility are checked apart, so a failure tells a missing button from one
        // hidden by itself or by a parent.
        for (const std::string& name : c.buttons) {
            engine::GameObject* button = testsupport::FindInTree(open, name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->activeInHierarchy()) << name;
        }
        popup->HideCustom();
        // Gives the hidden popup half a second of frames before the next case opens its own
        // through the same Popup service.
        StepSeconds(0.5f);
    }
}

}  // namespace
}  // namespace sdltest
