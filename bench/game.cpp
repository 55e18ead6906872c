// Frames of the real "Game" scene, headless, while a scripted 4-player table is played against a
// table server on 127.0.0.1: tiles dealt and flying to a chain of 20 tiles and more, round
// scores flying, hands dropped, a new game dealt when one ends. Each iteration is one frame;
// the CPU time per iteration is the frame's cost on the main thread (the goal is under 0.5 ms).
//
// The argument is the number of frames played before the measured ones: the rows for 0 and for
// many frames show whether the cost grows with the frames played. "chain" is the mean number of
// tiles on the chain over the measured frames, "chain_max" the longest chain seen.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "account/Client.h"
#include "account/User.h"
#include "app/App.h"
#include "bench/Loopback.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "foundation/Config.h"
#include "foundation/Json.h"
#include "foundation/ServerData.h"
#include "native/NativeBridge.h"
#include "table/Game.h"
#include "table/TableController.h"
#include "tests/support/ConfigReply.h"
#include "tests/support/FakeNativeHost.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LineServer.h"
#include "tests/support/TableServer.h"
#include "tests/support/TempFolder.h"
#include "ui/Navigator.h"

namespace {

class ServedConfig : public Config {
public:
    std::string achievements;
    std::string AchievementsUrl() const override { return achievements; }
};

constexpr std::int64_t USER_ID = 1001;

// The app signed in and seated at a 4-player table whose games follow one another.
struct Table {
    Table() {
        bench::ServeStart(lobby, http);
        testsupport::ServeUserInfo(http, USER_ID, "Me");
        for (std::int64_t id = 5000; id < 5004; ++id)
            testsupport::ServeUserInfo(http, id, "Player");

        app = std::make_unique<App>(testsupport::HeadlessAppOptions(dir, ConfigJson()), false);
        auto config = std::make_shared<ServedConfig>();
        config->achievements = http.Url("/achieves_{0}.json");
        config->SetGameConfig(http.Url("/config.json"));
        engine::Services::Get<Client>()->ReplaceConfig(config);
        app->Start();
        host->AutoAnswer({});
        engine::Services::Get<native::NativeBridge>()->SetHost(host);
        engine::Services::Get<User>()->SetData(
            Json::Object({{"id", USER_ID}, {"pwd", "cookie-1001"}}));
        Wait([&] {
            return app->Engine().scenes().ActiveSceneName() == "Menu" &&
                   engine::Services::Get<Navigator>()->CurrentScreen() == "Main";
        });
        for (int i = 0; i < 30; ++i)
            Step();
        table.Play(NextGame());
        engine::Services::Get<Client>()->Config().SetGameServer(
            ServerData("127.0.0.1", table.Port(), false, "table-cookie"));
        engine::Services::Get<Game>()->Enter();
        Wait([&] {
            return app->Engine().scenes().ActiveSceneName() == "Game" && table.Logins() >= 1;
        });
    }

    std::string ConfigJson() const { return bench::LoopbackConfigJson(lobby, http); }

    testsupport::TableScript NextGame() {
        testsupport::GameOptions options;
        options.Players = 4;
        options.Type = 2;
        options.UserSlot = 0;
        options.Seed = ++seed;
        options.Ids = {USER_ID, 5001, 5002, 5003};
        return testsupport::MakeGame(options).Script;
    }

    void Step() {
        app->Step(App::FRAME_TIME);
        table.Advance();
        if (table.Done() && ++restFrames > 400) {
            restFrames = 0;
            table.Play(NextGame());
        }
    }

    // Steps with pauses for the sockets until the condition holds (outside the measured frames).
    template <class F>
    void Wait(F condition) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                throw std::runtime_error("the client did not reach the table");
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    TempFolder dir{"bench-game"};
    LineServer lobby;
    HttpTestServer http;
    testsupport::TableServer table;
    std::shared_ptr<FakeNativeHost> host = std::make_shared<FakeNativeHost>();
    std::unique_ptr<App> app;
    unsigned seed = 0;
    int restFrames = 0;
};

void BM_GameFrame(benchmark::State& state) {
    std::unique_ptr<Table> table;
    try {
        table = std::make_unique<Table>();
        for (int i = 0; i < state.range(0); ++i)
            table->Step();
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    double chain = 0, samples = 0, longest = 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        table->Step();
        if (++frame % 100 != 0)
            continue;
        if (auto* controller = engine::FindObjectOfType<TableController>()) {
            double tiles = static_cast<double>(controller->TilesOnTable().size());
            chain += tiles;
            longest = std::max(longest, tiles);
            ++samples;
        }
    }
    state.counters["chain"] = samples > 0 ? chain / samples : 0;
    state.counters["chain_max"] = longest;
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(20000)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace
