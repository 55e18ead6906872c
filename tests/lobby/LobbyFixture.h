#pragma once
// The lobby suites' fixture: the real "Menu" scene with the application's templates, an empty
// table scene, the package's string table in English, the real popup, loader and navigator,
// and the connector's "user" (and, when asked, "game") connection on scripted line servers.
// Tests step frames with a manual clock; only the sockets take real time.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "account/Client.h"
#include "account/UserTools.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Label.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "native/NativeBridge.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Plugins.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/LineServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tests/support/UiHarness.h"
#include "ui/Loader.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"

namespace lobbytest {

inline std::string PackageText(const std::string& name) {
    std::ifstream in(std::string(RUVEVE_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = std::make_unique<uitest::UiHarness>();
        ui->WriteResource("Localization.csv", PackageText("Localization.csv"));
        for (const char* file : {"Atlases/Runtime.json", "Atlases/Runtime.png"}) {
            std::string bytes = PackageText(file);
            ui->WriteResource(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
        engine::Engine& engine = ui->Engine();
        RegisterUiTemplates(engine.resources());
        RegisterMenuScene(engine.scenes());
        ui->RegisterEmptyScene("Game");
        engine::Services::Get<Localization>()->SetLanguage("en");
        config = &engine::Services::Get<Client>()->Config();
        // Pictures and players' info are never fetched from the configured hosts.
        config->SetStaticUrl("http://127.0.0.1:9");
        config->SetAvatarsUrl("http://127.0.0.1:9");
        connector = engine::Services::Get<Connector>();
        connector->SetTimers(timers);
        // The offer to watch an ad for points stays away: it was just made.
        Settings::Save(UserTools::AD_TIME_KEY,
                       static_cast<int>(Utils::DateTimeToUnixTime(Utils::LocalNow())));
        // The device plug-ins answer like a healthy phone.
        host->AutoAnswer();
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        engine::Services::Get<Plugins>()->Init(config->PluginsList());
        lobby.Reply("LO");
        user = Connect(lobby, Connector::USER);
        ui->LoadScene("Menu");
        ui->StepSeconds(0.4f);
        popup = engine::Services::Get<Popup>();
        loader = engine::Services::Get<Loader>();
        navigator = engine::Services::Get<Navigator>();
    }
    void TearDown() override {
        std::vector<std::string> errors = ui->engineErrors;
        ui.reset();
        EXPECT_TRUE(errors.empty()) << "engine reported: " << errors.front();
    }

    Connection* Connect(LineServer& server, const std::string& name) {
        Connection* connection = connector->Use(name);
        auto up = std::make_shared<bool>(false);
        connection->Connect(
            server.Host(), server.Port(), [up] { *up = true; }, {}, false);
        EXPECT_TRUE(Until([&] { return *up; }));
        EXPECT_TRUE(server.WaitForSessions(1));
        return connection;
    }
    bool Until(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { ui->Step(); }, condition);
    }
    void StepSeconds(float seconds) { ui->StepSeconds(seconds); }

    // The requests with that code the server has seen so far.
    static std::vector<LineServer::Request> Sent(const LineServer& server,
                                                 const std::string& code) {
        std::vector<LineServer::Request> out;
        for (auto& request : server.Requests())
            if (request.Code == code)
                out.push_back(request);
        return out;
    }
    // Waits until the server has seen count requests with that code.
    bool UntilSent(const LineServer& server, const std::string& code, std::size_t count) {
        return Until([&] { return Sent(server, code).size() >= count; });
    }

    void OpenScreen(const std::string& name) {
        navigator->Screen(name, Json(), ScreenTransition::DEFAULT, true);
        StepSeconds(0.4f);
        ASSERT_EQ(navigator->CurrentScreen(), name);
    }

    // The standard dialog's header and text, "" when none is shown; reading takes it away
    // (the dialog stays up until a button is pressed).
    std::string DialogText() {
        engine::GameObject* dialog = popup->DialogObject();
        if (!dialog || !dialog->activeInHierarchy())
            return "";
        auto* content = testsupport::FindInTree(dialog, "content")->GetComponent<engine::Label>();
        std::string text = content->text();
        content->SetText("");
        return text;
    }
    void PressDialog(int index) {
        popup->Controller()->OnButtonClick(index);
        StepSeconds(0.4f);
    }
    static void Click(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        engine::Services::Get<engine::EventSystem>()->SendClick(object);
    }
    int EventCount(const std::string& category, const std::string& action) const {
        int count = 0;
        for (auto& record : ui->analytics->Of("event"))
            count += record.name == action && record.parameters.Find("Category").IsString() &&
                     record.parameters["Category"].AsString() == category;
        return count;
    }
    static std::string ErrorText(const std::string& connection, const std::string& code) {
        return engine::Services::Get<Localization>()->GetError("errors." + connection + "-" + code);
    }

    LineServer lobby;
    LineServer game;
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::shared_ptr<engine::ManualTimers> timers = std::make_shared<engine::ManualTimers>();
    std::unique_ptr<uitest::UiHarness> ui;
    Config* config = nullptr;
    Connector* connector = nullptr;
    Connection* user = nullptr;
    Popup* popup = nullptr;
    Loader* loader = nullptr;
    Navigator* navigator = nullptr;
};

}  // namespace lobbytest
