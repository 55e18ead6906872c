#pragma once
// A menu world for the lobby screens: the real "Menu" scene with the application's templates on
// the UI harness (manual clock, temporary folder), empty "Game" and "Splash" scenes, the
// scripted native side with the plug-ins the screens use, manual notice timers, stub rate and
// captcha popups, and readers for dialogs, notices and analytics. Texts are the string keys
// (the harness has no string table).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/Client.h"
#include "account/User.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Config.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"
#include "native/NativeBridge.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "platform/Plugins.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/LineServer.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tests/support/UiHarness.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"
#include "ui/Navigator.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"
#include "ui/UiTimers.h"

namespace lobbytest {

class MenuWorld {
public:
    MenuWorld() {
        engine::Engine& e = ui.Engine();
        RegisterUiTemplates(e.resources());
        for (const char* path : {"Prefabs/RatePopup", "Prefabs/CaptchaPopup"})
            e.resources().RegisterTemplate(path, [](engine::GameObject& root) {
                root.SetTransform(std::make_unique<engine::RectTransform>());
                root.AddComponent<CustomPopupController>();
                auto* view = root.AddComponent<CustomPopupView>();
                engine::GameObject* shade = engine::CreateUIObject("Shade", &root);
                view->ShadowImage =
                    engine::Weak<engine::Image>(shade->AddComponent<engine::Image>());
                view->Panel = engine::CreateUIObject("Panel", &root)->WeakThis();
            });
        RegisterMenuScene(e.scenes());
        ui.RegisterEmptyScene("Game");
        ui.RegisterEmptyScene("Splash");
        engine::Services::Get<UiTimers>()->Use(&timers);
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        engine::Services::Get<Plugins>()->Init(
            {"Browser", "Hardware", "Mail", "MobileInput", "Push", "Review", "Share"});
        client = engine::Services::Get<Client>();
        config = &client->Config();
        user = engine::Services::Get<User>();
    }

    // Whatever a test did, no handler failed on the way.
    ~MenuWorld() {
        EXPECT_TRUE(ui.engineErrors.empty()) << testing::PrintToString(ui.engineErrors);
    }

    // Loads the menu and steps past the main screen's slide.
    void OpenMenu() {
        ui.LoadScene("Menu");
        ui.StepSeconds(0.5f);
    }
    // Connects "user" to a scripted lobby on 127.0.0.1.
    void Connect() {
        server = std::make_unique<LineServer>();
        bool up = false;
        engine::Services::Get<Connector>()->Use("user")->Connect(
            server->Host(), server->Port(), [&] { up = true; }, {}, false);
        ASSERT_TRUE(StepUntil([&] { return up; }));
        ASSERT_TRUE(server->WaitForSessions(1));
    }
    bool StepUntil(const std::function<bool()>& done) {
        return testsupport::StepUntil([this] { ui.Step(); }, done);
    }
    // A push on "user" handled as if it came from the lobby.
    void Push(const std::string& code, const Json& data) {
        engine::Services::Get<Connector>()->Use("user")->Commander().InvokeOnCommand(code, data);
        ui.Step();
    }
    // Seconds since the app lost focus, as the client stores it when the app goes away.
    // The wall clock is first moved on to a whole second, so the fraction of a second that the
    // menu takes to open never carries the count over a whole number.
    void LostFocusSecondsAgo(int seconds) {
        engine::Time& time = ui.Engine().time();
        const auto original = time.Now();
        time.SetWallClockStart({});
        const auto stepped = time.Now() - std::chrono::system_clock::time_point{};
        time.SetWallClockStart(std::chrono::ceil<std::chrono::seconds>(original) - stepped);
        double now = Utils::DateTimeToUnixTime(Utils::LocalNow());
        Settings::Save<int>("lost_time_key", static_cast<int>(now) - seconds);
    }

    // The standard dialog's text while it is up, else "".
    std::string DialogContent() const {
        auto* popup = engine::Services::Find<Popup>();
        engine::GameObject* dialog = popup ? popup->DialogObject() : nullptr;
        if (!dialog || !dialog->activeInHierarchy())
            return "";
        return testsupport::LabelTextInTree(dialog, "content", "");
    }
    void AnswerDialog(int button) {
        engine::Services::Get<Popup>()->Controller()->OnButtonClick(button);
        ui.StepSeconds(0.5f);
    }
    // The texts of the notices up now, oldest first.
    std::vector<std::string> Notices() const { return testsupport::NoticeContents(); }
    std::string CustomPopup() const {
        auto* popup = engine::Services::Find<Popup>();
        engine::GameObject* custom = popup ? popup->CustomObject() : nullptr;
        return custom ? custom->name() : "";
    }
    // "Category/action[/label]" of every analytics event but the screen views.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& record : ui.analytics->Of("event")) {
            if (record.name == "Screen")
                continue;
            std::string text = record.parameters["Category"].AsString() + "/" + record.name;
            if (record.parameters.Has("Param"))
                text += "/" + record.parameters["Param"].AsString();
            out.push_back(text);
        }
        return out;
    }
    bool HasEvent(const std::string& event) const {
        for (const auto& e : Events())
            if (e == event)
                return true;
        return false;
    }
    std::vector<std::string> ErrorDescriptions() const {
        std::vector<std::string> out;
        for (const auto& record : ui.ErrorReports())
            out.push_back(record.name);
        return out;
    }
    std::string Scene() { return engine::Services::Get<Navigator>()->CurrentScene(); }
    std::string Screen() { return engine::Services::Get<Navigator>()->CurrentScreen(); }

    engine::ManualTimers timers;  // outlives the engine
    uitest::UiHarness ui;
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::unique_ptr<LineServer> server;
    Client* client = nullptr;
    Config* config = nullptr;
    User* user = nullptr;
};

}  // namespace lobbytest
