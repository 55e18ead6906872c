#pragma once
// The real client, headless, signed in to a scripted lobby on 127.0.0.1 that answers "Ass"
// with the fixture catalogue; helpers to open the shop's screens and popups, read what they
// show, press the standard dialog's buttons and read what the lobby received.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Client.h"
#include "account/User.h"
#include "app/App.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Config.h"
#include "foundation/Json.h"
#include "native/NativeBridge.h"
#include "tests/app/AppFixture.h"
#include "tests/shop/FixtureCatalogue.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/SentFields.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

namespace shoptest {

class ShopFixture : public ::testing::Test {
protected:
    // The row of that kind bound to the id, among the list's rows on show.
    template <class Row>
    static Row* ShownRow(Scroller* list, int id) {
        for (auto* row : list->gameObject()->GetComponentsInChildren<Row>(false))
            if (row->Data() && row->Data()["id"].AsInt() == id)
                return row;
        return nullptr;
    }

    void SetUp() override {
        http.Route("/config.json", ConfigJson(), "application/json");
        http.Route("/achieves_en.json", "[]", "application/json");
        lobby.Reply("ID2", {"6", "1767000000000"});
        lobby.Respond("CFG", testsupport::ConfigReply);
        lobby.Reply("TG", {});
        lobby.Respond("A", [](const LineServer::Request& r) {
            return std::vector<std::string>{LineServer::ReplyLine(r, {}), "A\t0\t1000",
                                            "A\t10\t100"};
        });
        Json catalogue = FixtureCatalogue();
        std::vector<std::string> fields;
        for (const Json& part : catalogue.Elements())
            fields.push_back(part.ToString());
        lobby.Reply("Ass", fields);
        lobby.Reply("CL", {"[]"});
    }
    void TearDown() override { app.reset(); }

    std::string ConfigJson() const {
        return Json::Object(
                   {{"servers",
                     Json::Array({Json::Object({{"host", "127.0.0.1"}, {"port", lobby.Port()}})})},
                    {"static_url", http.Url("")},
                    {"avatar_url", http.Url("")},
                    {"client", Json::Object({{"timeout_rpc", 30000}, {"timeout_ping", 30000}})}})
            .ToString();
    }

    // Starts the client and waits for the main screen with both balances known.
    void Launch() {
        app = std::make_unique<App>(testsupport::HeadlessAppOptions(dir, ConfigJson()), false);
        app->Start();
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        host->AutoAnswer({});
        analytics = RecordingAnalytics::Install();
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", 1001}, {"pwd", "cookie-1001"}}));
        ASSERT_TRUE(StepUntil([] {
            auto* navigator = engine::Services::Find<Navigator>();
            return navigator && navigator->CurrentScreen() == "Main" &&
                   engine::Services::Get<User>()->Gems() == 100;
        }));
        StepSeconds(0.5f);
    }

    bool StepUntil(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { app->Step(App::FRAME_TIME); }, condition);
    }
    void StepSeconds(float seconds) {
        for (float t = 0; t < seconds; t += App::FRAME_TIME)
            app->Step(App::FRAME_TIME);
    }

    // Opens a menu screen and waits until its slide has ended.
    void OpenScreen(const std::string& name, Json data = Json()) {
        auto* navigator = engine::Services::Get<Navigator>();
        navigator->Screen(name, std::move(data), ScreenTransition::DEFAULT, true);
        ASSERT_TRUE(StepUntil([&] { return navigator->CurrentScreen() == name; }));
        StepSeconds(0.4f);
    }

    // The value bound under key on a view's context, as text ("" when absent).
    static std::string Bound(engine::Component* on, const std::string& key) {
        auto* context = on->gameObject()->GetComponentInChildren<DataBindContext>(true);
        if (!context || !context->ContainsKey(key))
            return "";
        return context->Get(key).ToText();
    }

    static std::string DialogText() { return testsupport::DialogText(); }
    static bool DialogShows(const std::string& text) { return testsupport::DialogShows(text); }
    // Taps the dialog's button and waits out the dialog's slide.
    void TapDialogButton(int index) {
        testsupport::TapDialogButton(index);
        if (!HasFatalFailure())
            StepSeconds(0.4f);
    }
    static std::string NoticeTexts() { return testsupport::NoticeTexts(); }

    // The fields of the requests with that code, each as the one array the client sent.
    std::vector<Json> Sent(const std::string& code) const {
        return testsupport::SentArrays(lobby, code);
    }
    int Events(const std::string& action) const {
        int count = 0;
        for (const auto& record : analytics->Of("event"))
            count += record.name == action ? 1 : 0;
        return count;
    }

    // A buy and how it ends: the lobby's reply to "B" (no error: bought), the button pressed on
    // the confirmation, what follows the reply ("" nothing) and the event logged once.
    struct BuyCase {
        const char* name;
        const char* error;
        int answer;
        std::string dialog;
        const char* event;
    };
    // Runs the cases in turn: press asks to buy, the question shows and gets the case's answer;
    // an accepted buy sends the product's fields once and afterSent checks what follows.
    void ExpectBuys(const std::vector<BuyCase>& cases, const std::function<void()>& press,
                    const std::string& question, const std::string& fields,
                    const std::function<void(const BuyCase&, int eventsBefore)>& afterSent) {
        std::size_t sent = 0;
        for (const BuyCase& c : cases) {
            SCOPED_TRACE(c.name);
            const int before = Events(c.event);
            if (c.error)
                lobby.ReplyError("B", c.error);
            else
                lobby.Reply("B", {});
            ASSERT_NO_FATAL_FAILURE(press());
            StepSeconds(0.4f);
            ASSERT_TRUE(DialogShows(question)) << DialogText();
            TapDialogButton(c.answer);
            if (c.answer > 0) {
                ++sent;
                ASSERT_TRUE(StepUntil([&] { return Sent("B").size() == sent; }));
                EXPECT_EQ(Sent("B").back().ToString(), fields);
                ASSERT_NO_FATAL_FAILURE(afterSent(c, before));
            }
            EXPECT_EQ(Sent("B").size(), sent);
            EXPECT_EQ(Events(c.event), before + 1);
        }
    }

    static void Click(engine::GameObject* object) {
        engine::Services::Get<engine::EventSystem>()->SendClick(object);
    }

    TempFolder dir{"shop"};
    LineServer lobby;
    HttpTestServer http;
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::unique_ptr<App> app;
    RecordingAnalytics* analytics = nullptr;
};

}  // namespace shoptest
