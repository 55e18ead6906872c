#pragma once
// The real "Game" scene entered through the Game service against a table server on 127.0.0.1
// that logs the client in, with the test "Menu" scene to come back to. Commands reach the
// manager from the server's pushes, or straight through its queue where the link does not
// matter.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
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
#include "engine/timer/ManualTimers.h"
#include "engine/ui/Label.h"
#include "foundation/Config.h"
#include "foundation/Localization.h"
#include "foundation/Settings.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "table/CommandsQueue.h"
#include "table/Game.h"
#include "table/GameManager.h"
#include "table/PanelController.h"
#include "table/SlotsManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/UIController.h"
#include "tests/support/LineServer.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TreeSearch.h"
#include "tests/support/UiHarness.h"
#include "ui/DataBindContext.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"
#include "ui/PopupController.h"

namespace gametest {

inline constexpr std::int64_t USER_ID = 42;
inline constexpr const char* COOKIE = "table-cookie";

inline std::string PackageText(const std::string& name) {
    std::ifstream in(std::string(RUVEVE_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game info of a table; "table" and "first" only for a table being played.
inline Json GameInfo(int players, int type, int state, Json table = Json(), int first = -1) {
    Json info = Json::Object();
    info.Set("tiles", 28).Set("size", players).Set("fast", 0).Set("blitz", 0).Set("bet", 100);
    info.Set("score", 101).Set("pin", "").Set("type", type).Set("state", state);
    if (table)
        info.Set("table", table).Set("first", first);
    return info;
}

inline Json Values(std::initializer_list<int> values) {
    Json array = Json::Array();
    for (int v : values)
        array.Add(v);
    return array;
}

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"Atlases/Runtime.json", "Atlases/Runtime.png"}) {
            std::string bytes = PackageText(file);
            ui.WriteResource(file, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        }
        engine::Engine& engine = ui.Engine();
        RegisterUiTemplates(engine.resources());
        ui.RegisterMenuScene();
        RegisterGameScene(engine.scenes());
        config = &engine::Services::Get<Client>()->Config();
        config->SetStaticUrl("http://127.0.0.1:9");
        config->SetAvatarsUrl("http://127.0.0.1:9");
        connector = engine::Services::Get<Connector>();
        connector->SetTimers(timers);
        engine::Services::Get<User>()->SetData(Json::Object({{"id", USER_ID}, {"pwd", "secret"}}));
        server.Reply("ID2", {"6", "1767000000000"});
        server.Reply("A", {});
        server.Reply("EO", {});
        server.Reply("Z", {});
        config->SetGameServer(ServerData(server.Host(), server.Port(), false, COOKIE));
        ui.LoadScene("Menu");
        game = engine::Services::Get<Game>();
        manager = game->Manager();
    }
    void TearDown() override { EXPECT_TRUE(ui.engineErrors.empty()) << ui.engineErrors.front(); }

    bool Until(const std::function<bool()>& condition) {
        return testsupport::StepUntil([this] { ui.Step(); }, condition);
    }

    // Enters the table and waits until the login at the table has ended.
    void Enter() {
        const std::size_t logins = Sent("A").size();
        game->Enter();
        ASSERT_TRUE(
            Until([&] { return Sent("A").size() > logins && manager->IsBackHandlerRegistered(); }));
        ASSERT_TRUE(Until([&] {
            return Navigator()->CurrentScene() == "Game" && manager->Queue() &&
                   manager->Queue()->IsRunning();
        }));
    }

    // Leaves through the manager and waits for the menu scene.
    void Leave() {
        manager->Exit();
        ASSERT_TRUE(Until([&] { return Navigator()->CurrentScene() == "Menu"; }));
        ui.StepSeconds(0.5f);
    }

    std::vector<LineServer::Request> Sent(const std::string& code) const {
        std::vector<LineServer::Request> out;
        for (auto& request : server.Requests())
            if (request.Code == code)
                out.push_back(request);
        return out;
    }

    // Waits until every push sent before has reached the connection's handlers: the client
    // asks, the server answers after them.
    void Delivered() {
        auto done = std::make_shared<bool>(false);
        connector->Use(Connector::GAME)
            ->SendRequest(
                "Z", [done](Json) { *done = true; }, true);
        ASSERT_TRUE(Until([&] { return *done; }));
    }

    CommandsQueue& Queue() { return *manager->Queue(); }
    bool Idle() { return Queue().Count() == 0 && !Queue().IsBusy(); }

    // Queues the command and steps until the queue is free again: the seconds it took, -1 past
    // limit.
    float Run(const std::string& name, Json param, float limit = 12) {
        Queue().Add(name, std::move(param));
        return StepUntilIdle(limit);
    }
    float StepUntilIdle(float limit = 12) {
        float t = 0;
        while (!Idle()) {
            if (t > limit)
                return -1;
            ui.Step();
            t += uitest::UiHarness::FRAME;
        }
        return t;
    }
    // Queues the command and steps until it is the running one.
    bool Start(const std::string& name, Json param) {
        Queue().Add(name, std::move(param));
        for (int i = 0; i < 20; ++i) {
            ui.Step();
            if (Queue().Current == name)
                return true;
        }
        return false;
    }

    // A table of that size with the user at userSlot holding hand (none with -1) and every other
    // seat taken by player 100 + seat holding tiles face-down tiles, the motions at normal speed.
    void SeatTable(int players, int type, int state, int userSlot, Json hand, int tiles = 7,
                   Json table = Json(), int first = -1) {
        ASSERT_GE(Run("GI", Json::Array({GameInfo(players, type, state, table, first)})), 0);
        for (int i = 0; i < players; ++i) {
            if (i == userSlot)
                continue;
            Json data = Json::Object();
            data.Set("id", 100 + i).Set("s", 0).Set("o", true).Set("m", 0).Set("h", tiles);
            ASSERT_GE(Run("PO", Json::Array({i, data})), 0);
        }
        if (userSlot >= 0) {
            Json data = Json::Object();
            data.Set("m", 0).Set("s", 0).Set("h", hand);
            ASSERT_GE(Run("PS", Json::Array({userSlot, data})), 0);
        }
        ASSERT_GE(Run("MA", Json::Array({0})), 0);
        ui.StepSeconds(1);
    }

    SlotsManager* Slots() { return manager->UI()->GetSlotsManager(); }
    PanelController* Panel() { return manager->UI()->Panel(); }
    std::vector<int> Chain() {
        std::vector<int> values;
        for (auto* tile : manager->Table()->TilesOnTable())
            values.push_back(tile->Value());
        return values;
    }
    // A binding of a seat ("Slot1") or of the panel ("Panel"); false when unset.
    bool Flag(const std::string& object, const std::string& key) {
        auto* found = ui.Find(object);
        auto* bind = found ? found->GetComponent<DataBindContext>() : nullptr;
        return bind && bind->ContainsKey(key) && bind->Get(key).AsFlag();
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& record : ui.ErrorReports())
            out.push_back(record.name);
        return out;
    }
    std::vector<std::string> Labels(const std::string& action) const {
        std::vector<std::string> out;
        for (auto& record : ui.analytics->Of("event"))
            if (record.name == action)
                out.push_back(record.parameters.Find("Param").IsString()
                                  ? record.parameters["Param"].AsString()
                                  : std::string());
        return out;
    }
    // The dialog's text, "" when none is up.
    std::string DialogText() {
        auto* popup = engine::Services::Get<Popup>();
        engine::GameObject* dialog = popup->DialogObject();
        if (!dialog || !dialog->activeInHierarchy())
            return "";
        auto* content = testsupport::FindInTree(dialog, "content");
        return content ? content->GetComponent<engine::Label>()->text() : "";
    }
    void PressDialog(int index) {
        engine::Services::Get<Popup>()->Controller()->OnButtonClick(index);
        ui.StepSeconds(0.4f);
    }
    static std::string Text(const std::string& key) {
        return engine::Services::Get<Localization>()->Get(key);
    }
    ::Navigator* Navigator() { return engine::Services::Get<::Navigator>(); }

    uitest::UiHarness ui;
    LineServer server;
    std::shared_ptr<engine::ManualTimers> timers = std::make_shared<engine::ManualTimers>();
    Config* config = nullptr;
    Connector* connector = nullptr;
    Game* game = nullptr;
    GameManager* manager = nullptr;
};

}  // namespace gametest
