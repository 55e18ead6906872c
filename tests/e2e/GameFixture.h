#pragma once
// The real app, headless, signed in to a loopback lobby and sent to a scripted table server: the
// "Game" scene is entered the way the lobby enters it (the table's record in Config.GameServer,
// then Game.Enter). Frames are stepped with the app's frame time; the table server's script
// advances between frames. Readers give what the table shows: the chain's tiles with their
// places and angles, the user's hand, the other seats' tile counts and scores, the pot.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <stack>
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
#include "foundation/Config.h"
#include "foundation/Json.h"
#include "foundation/ServerData.h"
#include "native/NativeBridge.h"
#include "table/BankController.h"
#include "table/CommandsQueue.h"
#include "table/DeckController.h"
#include "table/DropZoneController.h"
#include "table/Game.h"
#include "table/GameManager.h"
#include "table/PanelController.h"
#include "table/SlotController.h"
#include "table/SlotsManager.h"
#include "table/TableController.h"
#include "table/TileController.h"
#include "table/UIController.h"
#include "tests/app/AppFixture.h"
#include "tests/e2e/LoopbackConfig.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"
#include "tests/support/RecordingAnalytics.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/StepUntil.h"
#include "tests/support/TableServer.h"
#include "tests/support/TempFolder.h"
#include "ui/Navigator.h"
#include "ui/Popup.h"

namespace e2e {

using GameServedConfig = ServedConfig;

// One tile on the chain as drawn: its value, world place and z angle.
struct ChainTile {
    int value = 0;
    float x = 0, y = 0, angle = 0;
    bool operator==(const ChainTile& o) const {
        return value == o.value && std::fabs(x - o.x) < 0.5f && std::fabs(y - o.y) < 0.5f &&
               std::fabs(std::remainder(angle - o.angle, 360.0f)) < 0.5f;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ChainTile& t) {
    return out << t.value << "@(" << t.x << "," << t.y << ")" << t.angle;
}

// What the table shows, for comparing runs.
struct TableView {
    std::vector<ChainTile> chain;  // head first
    std::vector<int> hand;         // the user's tiles, sorted
    std::vector<int> counts;       // per seat: tiles in hand (the user's seat: the hand's size)
    std::vector<int> scores;       // per seat
    int pot = 0;
    bool operator==(const TableView& o) const {
        return chain == o.chain && hand == o.hand && counts == o.counts && scores == o.scores &&
               pot == o.pot;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TableView& v) {
    out << "chain";
    for (const auto& t : v.chain)
        out << " " << t;
    out << "; hand";
    for (int h : v.hand)
        out << " " << h;
    out << "; counts";
    for (int c : v.counts)
        out << " " << c;
    out << "; scores";
    for (int s : v.scores)
        out << " " << s;
    return out << "; pot " << v.pot;
}

class GameFixture : public ::testing::Test {
public:
    static constexpr std::int64_t USER_ID = 1001;

protected:
    void SetUp() override {
        http.Route("/config.json", ConfigJson(lobby.Port()), "application/json");
        http.Route("/achieves_en.json", "[]", "application/json");
        testsupport::ServeUserInfo(http, USER_ID, "Me");
        for (std::int64_t id = 5000; id < 5004; ++id)
            testsupport::ServeUserInfo(http, id, "Player " + std::to_string(id - 4999));
        lobby.Reply("ID2", {"6", "1767000000000"});
        lobby.Reply("A", {});
        lobby.Respond("CFG", testsupport::ConfigReply);
        lobby.Reply("TG", {});
    }
    void TearDown() override {
        app.reset();
        tables.reset();
    }

    testsupport::TableServer& Table() { return *tables; }
    // The next table is served by a server of its own, with a model of its own.
    void NewTable() { tables = std::make_unique<testsupport::TableServer>(); }

    std::string ConfigJson(int port) const { return LoopbackConfigJson(port, http, 500); }

    // The app signed in on the menu's main screen.
    void LaunchToMenu() {
        app = std::make_unique<App>(testsupport::HeadlessAppOptions(dir, ConfigJson(lobby.Port())),
                                    false);
        if (beforeStart)
            beforeStart();
        ServeConfigFrom(http);
        app->Start();
        host->AutoAnswer({});
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        analytics = RecordingAnalytics::Install();
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", USER_ID}, {"pwd", "cookie-1001"}}));
        ASSERT_TRUE(StepUntil([&] { return InMenu(); })) << Scene();
        StepSeconds(0.5f);
    }

    // Enters the table the way the lobby does and waits for the table's login.
    void EnterTable(testsupport::TableScript script) {
        Table().Play(std::move(script));
        engine::Services::Get<Client>()->Config().SetGameServer(
            ServerData("127.0.0.1", Table().Port(), false, "table-cookie"));
        engine::Services::Get<Game>()->Enter();
        ASSERT_TRUE(StepUntil([&] { return Scene() == "Game" && Table().Logins() >= 1; }))
            << Scene() << " logins " << Table().Logins();
    }

    void Launch(testsupport::TableScript script) {
        LaunchToMenu();
        if (HasFatalFailure())
            return;
        EnterTable(std::move(script));
    }

    // ---- Stepping

    void Step() {
        if (beforeStep)
            beforeStep();
        app->Step(App::FRAME_TIME);
        if (tables)
            tables->Advance();
    }
    bool StepUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = testsupport::PATIENCE) {
        return testsupport::StepUntil([this] { Step(); }, condition, limit);
    }
    void StepSeconds(float seconds) {
        for (float t = 0; t < seconds; t += App::FRAME_TIME)
            Step();
    }
    // The table's command queue has nothing running and nothing waiting.
    static bool QueueIdle() {
        GameManager* manager = engine::Services::Get<Game>()->Manager();
        CommandsQueue* queue = manager ? manager->Queue() : nullptr;
        return queue && queue->IsRunning() && !queue->IsBusy() && queue->Count() == 0;
    }
    // What the script and the table are at, for failure messages.
    std::string Describe() {
        std::ostringstream out;
        out << "step " << Table().Position();
        if (const auto* step = Table().Awaiting())
            out << " awaits " << step->Line.Code;
        GameManager* manager = engine::Services::Get<Game>()->Manager();
        if (CommandsQueue* queue = manager ? manager->Queue() : nullptr)
            out << "; queue " << (queue->IsRunning() ? "running" : "stopped") << " current '"
                << queue->Current << "' busy " << queue->IsBusy() << " waiting " << queue->Count();
        if (manager)
            out << "; user mode " << static_cast<int>(manager->UserMode()) << " step "
                << manager->IsUserStep() << " timer " << manager->GetTimerPercent() << "%";
        out << "; chain";
        for (int v : ChainValues())
            out << " " << v;
        out << "; hand";
        for (int v : Hand())
            out << " " << v;
        if (auto* tableController = Find<TableController>())
            for (int i : {0, 1}) {
                auto* zone = tableController->GetDropZone(i);
                if (!zone)
                    continue;
                auto c = Centre(zone->gameObject());
                auto* hit = Pointer()->RaycastAt(c);
                out << "; zone " << i << (zone->gameObject()->activeInHierarchy() ? " on" : " off")
                    << " at " << c.x << "," << c.y << " hits " << (hit ? hit->name() : "-");
            }
        if (auto* panel = Panel())
            out << "; selected "
                << (panel->SelectedTile.Get() ? panel->SelectedTile.Get()->Value() : -9);
        out << "; requests";
        for (const auto& request : Table().Line().Requests())
            out << " " << request.Code;
        return out.str();
    }

    // Steps until the script has run out and the table has come to rest: the queue idle for a
    // while, and the last motions done.
    bool PlayToEnd() {
        int idle = 0;
        if (!StepUntil([&] {
                idle = Table().Done() && QueueIdle() ? idle + 1 : 0;
                return idle > 30;
            }))
            return false;
        StepSeconds(3);
        return true;
    }

    // ---- The scene

    std::string Scene() const { return app->Engine().scenes().ActiveSceneName(); }
    bool InMenu() const {
        return Scene() == "Menu" && engine::Services::Get<Navigator>()->CurrentScreen() == "Main";
    }
    template <class T>
    static T* Find() {
        return engine::FindObjectOfType<T>();
    }
    static SlotsManager* Seats() {
        auto* ui = Find<UIController>();
        return ui ? ui->GetSlotsManager() : nullptr;
    }
    static PanelController* Panel() {
        auto* ui = Find<UIController>();
        return ui ? ui->Panel() : nullptr;
    }

    // ---- Readers

    static std::vector<ChainTile> Chain() {
        std::vector<ChainTile> tiles;
        auto* tableController = Find<TableController>();
        if (!tableController)
            return tiles;
        for (auto* tile : tableController->TilesOnTable()) {
            auto p = tile->gameObject()->transform().position();
            auto r = tile->gameObject()->transform().eulerAngles();
            tiles.push_back({tile->Value(), p.x, p.y, r.z});
        }
        return tiles;
    }
    static std::vector<int> ChainValues() {
        std::vector<int> values;
        for (const auto& t : Chain())
            values.push_back(t.value);
        return values;
    }
    static std::vector<int> Hand() {
        std::vector<int> values;
        if (auto* panel = Panel())
            for (std::stack<int> hand = panel->GetHand(); !hand.empty(); hand.pop())
                values.push_back(hand.top());
        std::sort(values.begin(), values.end());
        return values;
    }
    static TableView View(int players) {
        TableView view;
        view.chain = Chain();
        view.hand = Hand();
        auto* seats = Seats();
        for (int i = 0; seats && i < players; ++i) {
            if (i == seats->UserSlot()) {
                view.counts.push_back(static_cast<int>(view.hand.size()));
                view.scores.push_back(Panel() ? Panel()->Score() : -1);  // the panel's score
                continue;
            }
            SlotController* seat = seats->GetSlot(i);
            view.counts.push_back(seat ? static_cast<int>(seat->GetHand().size()) : -1);
            view.scores.push_back(seat ? seat->Score() : -1);
        }
        if (auto* bank = Find<BankController>())
            view.pot = bank->Value();
        return view;
    }

    // ---- The user's input, through the event system

    // Where the event system's taps land on the object: its rectangle's centre.
    static engine::Vector2 Centre(engine::GameObject* object) {
        auto* rt = object->TransformAs<engine::RectTransform>();
        engine::Rect r = rt->rect();
        return rt->LocalToWorldPoint({r.x + r.width / 2, r.y + r.height / 2});
    }
    static engine::EventSystem* Pointer() { return engine::Services::Get<engine::EventSystem>(); }
    static TileController* InHand(int value) {
        auto* panel = Panel();
        if (!panel)
            return nullptr;
        for (auto* tile : panel->Controllers())
            if (tile &&
                (tile->Value() == value || tile->Value() == testsupport::TileReversed(value)))
                return tile;
        return nullptr;
    }
    // A tap at the tile's centre lands on the tile itself: the hand has laid it out. Until
    // then a rebuilt hand lies stacked, and a tap meets whichever tile is on top.
    static bool Uncovered(TileController* tile) {
        engine::GameObject* hit = Pointer()->RaycastAt(Centre(tile->gameObject()));
        for (int depth = 0; hit && depth < 2; ++depth, hit = hit->parent())
            if (hit == tile->gameObject())
                return true;
        return false;
    }
    // The tile is dragged from the hand onto the zone of the end.
    void PlayByDrag(int value, int end) {
        TileController* tile = InHand(value);
        ASSERT_NE(tile, nullptr) << value;
        auto from = tile->gameObject()->transform().position();
        auto* zone = Find<TableController>()->GetDropZone(end);
        Pointer()->PointerDown(0, {from.x, from.y});
        StepSeconds(0.1f);
        ASSERT_TRUE(zone->gameObject()->activeInHierarchy());
        auto to = zone->gameObject()->transform().position();
        for (int i = 1; i <= 6; ++i) {
            Pointer()->PointerMove(
                0, {from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6});
            Step();
        }
        Pointer()->PointerUp(0, {to.x, to.y});
    }
    // A boneyard tile tapped while drawing is allowed.
    bool DrawFromBoneyard() {
        auto* tableController = Find<TableController>();
        auto* deck = Find<DeckController>();
        if (!tableController || !deck)
            return false;
        if (!StepUntil([&] { return deck->CanTake(); }))
            return false;
        for (auto* tile : deck->gameObject()->GetComponentsInChildren<TileController>(false))
            if (!tile->IsPlayed && !tile->IsTaken)
                return Pointer()->Tap(tile->gameObject());
        return false;
    }

    // ---- Dialogs

    static std::string DialogText() { return testsupport::DialogText(); }
    static bool DialogShows(const std::string& text) { return testsupport::DialogShows(text); }
    static void TapDialogButton(int index) { testsupport::TapDialogButton(index); }
    int Events(const std::string& action) const {
        int count = 0;
        for (const auto& record : analytics->Of("event"))
            count += record.name == action ? 1 : 0;
        return count;
    }

    TempFolder dir{"game-e2e"};
    LineServer lobby;
    HttpTestServer http;
    // A new table server for every table entered (NewTable).
    std::unique_ptr<testsupport::TableServer> tables = std::make_unique<testsupport::TableServer>();
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::unique_ptr<App> app;
    RecordingAnalytics* analytics = nullptr;
    // Run before the app starts, and before every frame (a test's own clock moves with them).
    std::function<void()> beforeStart;
    std::function<void()> beforeStep;
};

}  // namespace e2e
