#pragma once
// Fixture of the leaderboard and points history suites: the real client signed in as player 7
// on a scripted lobby (LineServer), the package's resources and UI templates, the "Menu" scene
// with its screens, and the static web server for the players' public info. Replies go through
// the real connector; the profile popup the rows open is recorded by the frontend.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "account/Client.h"
#include "account/User.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/Json.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/EngineErrors.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/SentFields.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TempFolder.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/Scroller.h"

namespace leaderstest {

constexpr std::int64_t OWN_ID = 7;

class MenuListTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.Path();
        http.Route("/config.json", ServerList(), "application/json");
        lobby.Reply("ID2", {"6", "1767000000000"});
        lobby.Respond("CFG", testsupport::ConfigReply);
        lobby.Reply("A", {});

        engine::EngineOptions options;
        options.dataDir = (dir / "data").string();
        options.cacheDir = (dir / "cache").string();
        options.resourcesDir = std::string(RUVEVE_SOURCE_DIR) + "/resources";
        options.manualClock = true;
        engine_ = std::make_unique<engine::Engine>(options);
        testsupport::CollectEngineErrors(*engine_, engineErrors);
        analytics = RecordingAnalytics::Install();
        auto port = std::make_unique<accounttest::RecordingFrontend>();
        frontend = port.get();
        engine::Services::Get<Frontend>()->SetPort(std::move(port));
        engine::Services::Get<Localization>()->SetLanguage("en");
        client = engine::Services::Get<Client>();
        client->Config().SetGameConfig(http.Url("/config.json"));
        client->Config().SetStaticUrl(http.Url(""));
        RegisterUiTemplates(engine_->resources());
        RegisterMenuScene(engine_->scenes());
    }
    void TearDown() override {
        lobby.Stop();
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        EXPECT_TRUE(engineErrors.empty()) << "engine reported: " << engineErrors.front();
    }

    std::string ServerList() const {
        return Json::Object({{"servers", Json::Array({Json::Object({{"host", "127.0.0.1"},
                                                                    {"port", lobby.Port()},
                                                                    {"secure", false}})})}})
            .ToString();
    }

    // Signs in as OWN_ID and opens the menu on its first screen.
    void SignInToMenu() {
        engine::Services::Get<User>()->SetData(Json::Object({{"id", OWN_ID}, {"pwd", "cookie-7"}}));
        Settings::Save(Client::LAST_SERVER_KEY, ServerList());
        client->Connect();
        ASSERT_TRUE(StepUntil([&] { return client->IsAuthorized(); }));
        engine_->scenes().LoadSceneAsync("Menu");
        ASSERT_TRUE(StepUntil([&] { return engine_->scenes().ActiveSceneName() == "Menu"; }));
        StepSeconds(0.5f);
    }
    // Opens a menu screen and steps past its slide.
    void Open(const std::string& screen) {
        engine::Services::Get<Navigator>()->Screen(screen, Json(), ScreenTransition::DEFAULT, true);
        StepSeconds(0.4f);
    }
    void Back() {
        engine::Services::Get<Navigator>()->ScreenBack(Json(), ScreenTransition::BACK);
        StepSeconds(0.4f);
    }

    // Frames of a tenth of a second until the condition holds, up to 10 s of real time.
    bool StepUntil(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { engine_->Step(0.1f); }, condition);
    }
    void StepSeconds(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f)
            engine_->Step(0.05f);
    }

    // The requests of that code so far, each one's fields as one array.
    std::vector<Json> Sent(const std::string& code) const {
        return testsupport::SentArrays(lobby, code);
    }
    int Count(const std::string& code) const { return static_cast<int>(Sent(code).size()); }
    // Waits until `count` requests of that code came in.
    bool WaitForSent(const std::string& code, int count) {
        return StepUntil([&] { return Count(code) >= count; });
    }

    // Analytics events of a category in order, as their actions.
    std::vector<std::string> Events(const std::string& category) const {
        std::vector<std::string> actions;
        for (const auto& record : analytics->Of("event"))
            if (record.parameters.Find("Category").IsString() &&
                record.parameters["Category"].AsString() == category)
                actions.push_back(record.name);
        return actions;
    }

    static std::string DialogText() { return testsupport::DialogText(); }

    // The screen's list and the row views that show an item, by item index.
    Scroller* List(const std::string& screen) const {
        for (auto* scroller : engine::FindObjectsOfType<Scroller>(true))
            for (auto* o = scroller->gameObject(); o; o = o->parent())
                if (o->name() == screen)
                    return scroller;
        return nullptr;
    }
    static std::vector<engine::GameObject*> ShownRows(Scroller* list) {
        std::vector<engine::GameObject*> rows;
        for (auto* view : list->GetAllViews())
            if (view && view->activeSelf())
                rows.push_back(view);
        return rows;
    }
    // The value a row (or screen) bound under key, as text ("" when never bound).
    static std::string Bound(engine::GameObject* object, const std::string& key) {
        auto* context = object->GetComponent<DataBindContext>();
        if (!context || !context->ContainsKey(key))
            return "";
        const DataValue& value = context->Get(key);
        return value.kind() == DataValue::Kind::Text ? value.AsText() : "";
    }
    static DataValue BoundValue(engine::GameObject* object, const std::string& key) {
        auto* context = object->GetComponent<DataBindContext>();
        return context && context->ContainsKey(key) ? context->Get(key) : DataValue();
    }

    TempFolder folder{"lobby"};
    std::filesystem::path dir;
    LineServer lobby;
    HttpTestServer http;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> engineErrors;
    RecordingAnalytics* analytics = nullptr;
    accounttest::RecordingFrontend* frontend = nullptr;
    Client* client = nullptr;
};

}  // namespace leaderstest
