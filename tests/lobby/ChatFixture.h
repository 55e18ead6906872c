/*
 * Runs the real chat screen against a loopback server, so that tests can check both what the
 * player sees and what goes over the wire. SetUp prepares the lobby's answers, signs in, connects,
 * installs the native host and only then builds the screen. A test usually fills pages, calls Open
 * and then acts on the screen or pushes a command. The helpers step the engine until the traffic
 * has settled and read back the requests the lobby recorded. TearDown hides a screen still on show
 * before the base fixture goes down.
 */
#pragma once
// The chat screen from its template on a canvas, signed in as player 7, its "user" connection on
// a scripted lobby on 127.0.0.1, and the plug-ins on the scripted native host. The lobby answers
// "CC" from `pages` (by chat id and marker), "CGP" with
// the price, and records everything else.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "account/User.h"
#include "app/templates/Templates.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Services.h"
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextInput.h"
#include "foundation/Config.h"
#include "lobby/ChatScreen.h"
#include "lobby/ChatView.h"
#include "native/NativeBridge.h"
#include "net/Connector.h"
#include "platform/Plugins.h"
#include "tests/account/AccountFixture.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/LineServer.h"
#include "ui/DataBindContext.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"
#include "ui/Scroller.h"

namespace lobbytest {

// SetUp signs the user in with this id, so a message whose "f" equals it is the player's own.
constexpr std::int64_t ME = 7;
constexpr std::int64_t PARTNER = 5000000042LL;  // past 32 bits

// A text message record as the server sends it.
inline std::string TextMessage(std::int64_t id, std::int64_t from, std::int64_t to,
                               const std::string& text) {
    // The payload is JSON inside JSON: "m" is a string field whose content is itself JSON text, so
    // hi is carried as "hi" with its quotes.
    Json m = Json(text);
    return Json::Object({{"id", id},
                         {"f", from},
                         {"to", to},
                         {"d", 1700000000},
                         {"t", 1},
                         {"m", m.ToString()}})
        .ToString();
}

class ChatTest : public accounttest::AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        // The page is looked up when the request arrives, so a test may fill pages after SetUp. A
        // key that is not there gives an empty page instead of an error.
        lobby.Respond("CC", [this](const LineServer::Request& request) {
            std::string key = request.Fields.at(0) + "/" + request.Fields.at(1);
            auto found = pages.find(key);
            std::string page = found == pages.end() ? "[]" : found->second;
            return std::vector<std::string>{LineServer::ReplyLine(request, {page})};
        });
        lobby.Reply("CGP", {"\"gems\"", "5"});
        // These commands get an answer without fields. Left unanswered, they would stay pending
        // and StepUntilIdle could not reach zero.
        lobby.Reply("CE");
        lobby.Reply("CM");
        lobby.Reply("CMD");
        lobby.Reply("CMI");

        auto* connector = engine::Services::Get<Connector>();
        // The manual timers are installed before the connection is opened.
        connector->SetTimers(std::make_shared<engine::ManualTimers>());
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", ME}, {"pwd", "cookie"}, {"n", "Me"}}));
        // Set by the connect callback, which is handled while StepUntil runs the engine. The
        // client side is awaited first, then the server's own record of the session.
        bool up = false;
        connector->Use(Connector::USER)
            ->Connect(
                lobby.Host(), lobby.Port(), [&] { up = true; }, {}, false);
        ASSERT_TRUE(StepUntil([&] { return up; }));
        ASSERT_TRUE(lobby.WaitForSessions(1));

        host->MakeTextFieldsReady();
        auto* bridge = engine::Services::Get<native::NativeBridge>();
        bridge->SetHost(host);
        engine::Services::Get<Plugins>()->Init(config->PluginsList());

        // Templates must be registered before LoadTemplate can find the chat screen by name.
        RegisterUiTemplates(eng().resources());
        canvas = engine::CreateCanvas("Canvas");
        screenObject =
            engine::Instantiate(eng().resources().LoadTemplate(ChatScreen::TEMPLATE), canvas);
        screen = screenObject->GetComponent<ChatScreen>();
        view = screenObject->GetComponent<ChatView>();
        list = screenObject->GetComponentInChildren<Scroller>(true);
    }

    void TearDown() override {
        // A fatal assertion in SetUp still leads to TearDown, possibly before the screen was
        // created, hence the null check.
        if (screenObject && shown)
            Hide();
        AccountTest::TearDown();
    }

    // The screen cycle as the navigator runs it.
    void Show(Json data) {
        // The object is made active before the screen's callbacks run; Hide goes the other way and
        // calls OnHide while the object is still active.
        screenObject->SetActive(true);
        screen->OnStartShow(std::move(data));
        screen->OnShowed();
        shown = true;
    }
    void Hide() {
        screen->OnHide();
        screenObject->SetActive(false);
        shown = false;
    }
    void Open(std::int64_t chat = PARTNER) {
        // Counting the earlier "CC" requests makes a second Open wait for a new one instead of
        // being satisfied by an old one.
        std::size_t before = Count("CC");
        Show(Json::Object({{"id", chat}}));
        // A fatal assertion in a helper leaves only the helper, so the calling test carries on
        // after a failure here.
        ASSERT_TRUE(lobby.WaitForRequest("CC", before));
        StepUntilIdle();
    }
    std::size_t Count(const std::string& code) const {
        std::size_t n = 0;
        for (const auto& request : lobby.Requests())
            n += request.Code == code;
        return n;
    }
    // Copies of the matching requests, in the order the lobby lists them.
    std::vector<LineServer::Request> RequestsOf(const std::string& code) const {
        std::vector<LineServer::Request> out;
        for (const auto& request : lobby.Requests())
            if (request.Code == code)
                out.push_back(request);
        return out;
    }
    // Steps until every request sent so far was answered and its reply handled.
    void StepUntilIdle() {
        auto* connection = engine::Services::Get<Connector>()->Use(Connector::USER);
        StepUntil([connection] { return connection->Commander().PendingCount() == 0; });
        // Two more steps give work that the last replies put off to a later frame a chance to run.
        Step(2, 0.02f);
    }
    // Waits until a push the lobby sent has been handled.
    void PushAndWait(const std::string& code, std::vector<std::string> fields,
                     const std::function<bool()>& handled) {
        // The condition should be false before the push; if it already holds, the wait proves
        // nothing.
        lobby.Push(code, std::move(fields));
        ASSERT_TRUE(StepUntil(handled));
    }
    std::vector<std::int64_t> Ids() const {
        std::vector<std::int64_t> out;
        for (const auto& record : screen->ListData().Elements())
            out.push_back(record["id"].AsInt64());
        return out;
    }
    // The standard dialog's text, empty when none is up.
    std::string DialogText() {
        // Each stage may be absent: no popup service, no controller, a hidden dialog, or no
        // "content" value. All of them read as an empty text.
        auto* popup = engine::Services::Find<Popup>();
        auto* controller = popup ? popup->Controller() : nullptr;
        if (!controller || !controller->gameObject()->activeInHierarchy())
            return "";
        auto* context = controller->GetComponent<DataBindContext>();
        return context && context->ContainsKey("content") ? context->Get("content").AsText() : "";
    }

    LineServer lobby;
    std::map<std::string, std::string> pages;  // "chat/marker" -> page JSON, newest first
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    engine::GameObject* canvas = nullptr;
    // This pointer and the ones below stay null until SetUp gets as far as building the screen.
    engine::GameObject* screenObject = nullptr;
    ChatScreen* screen = nullptr;
    ChatView* view = nullptr;
    Scroller* list = nullptr;
    // Kept by Show and Hide, so that TearDown hides the screen only if the test has not done so.
    bool shown = false;
};

}  // namespace lobbytest
