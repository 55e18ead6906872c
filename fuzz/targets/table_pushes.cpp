// Pushes of the table link fed to the game manager's command queue in the real "Game" scene,
// entered through the Game service against a table server on 127.0.0.1 that logs the client in.
#include "account/Client.h"
#include "account/User.h"
#include "app/scenes/Scenes.h"
#include "app/templates/Templates.h"
#include "engine/timer/ManualTimers.h"
#include "foundation/Config.h"
#include "fuzz/FuzzSupport.h"
#include "table/CommandsQueue.h"
#include "table/Game.h"
#include "table/GameManager.h"
#include "tests/support/LineServer.h"
#include "tests/support/StepUntil.h"
#include "ui/Navigator.h"

#include <fstream>
#include <sstream>

namespace {

// The table side of the target: a line server, the menu and game scenes, and the game's manager.
// One instance serves every input, so what one input leaves behind is still there for the next.
struct Table {
    LineServer server;
    std::shared_ptr<engine::ManualTimers> timers = std::make_shared<engine::ManualTimers>();
    Game* game = nullptr;
    GameManager* manager = nullptr;

    Table() {
        uitest::UiHarness& ui = fuzzing::Harness();
        // The atlas is copied from the source tree into the harness's resources, in binary mode
        // because one of the two files is an image.
        for (const char* file : {"Atlases/Runtime.json", "Atlases/Runtime.png"}) {
            std::ifstream in(std::string(RUVEVE_SOURCE_DIR) + "/resources/" + file,
                             std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ui.WriteResource(file, text.str());
        }
        engine::Engine& engine = ui.Engine();
        RegisterUiTemplates(engine.resources());
        ui.RegisterMenuScene();
        RegisterGameScene(engine.scenes());
        Config* config = &engine::Services::Get<Client>()->Config();
        // Both web addresses are on the loopback, so requests built from them stay on this
        // machine.
        config->SetStaticUrl("http://127.0.0.1:9");
        config->SetAvatarsUrl("http://127.0.0.1:9");
        config->SetPingTimeout(100000000);
        engine::Services::Get<Connector>()->SetTimers(timers);
        engine::Services::Get<User>()->SetData(Json::Object({{"id", 42}, {"pwd", "secret"}}));
        // The canned answers are in place before the configuration names this server, so the login
        // started by Enter finds them.
        server.Reply("ID2", {"6", "1767000000000"});
        server.Reply("A", {});
        server.Reply("EO", {});
        server.Reply("Z", {});
        // Host and port are asked of the server object rather than fixed here.
        config->SetGameServer(ServerData(server.Host(), server.Port(), false, "table-cookie"));
        ui.LoadScene("Menu");
        game = engine::Services::Get<Game>();
        manager = game->Manager();
    }

    // Waiting is what moves the engine: the harness steps between checks of the condition, and the
    // result tells whether it was met.
    bool Until(const std::function<bool()>& condition) {
        return testsupport::StepUntil([] { fuzzing::Harness().Step(); }, condition);
    }
    bool Seated() {
        // The queue can be null away from the table, so it is tested before IsRunning is asked.
        return engine::Services::Get<Navigator>()->CurrentScene() == "Game" && manager->Queue() &&
               manager->Queue()->IsRunning();
    }
    // Back at the table after a command that left it.
    bool Enter() {
        if (Seated())
            return true;
        // The result of this wait is not used; only the wait after Enter decides what is returned.
        Until([] { return engine::Services::Get<Navigator>()->CurrentScene() == "Menu"; });
        game->Enter();
        return Until([&] { return Seated(); });
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Kept for the whole process like the harness, and never deleted.
    static Table* table = new Table();
    if (!table->Enter())
        return 0;
    // Enter has just found the queue non-null. The reference serves only the filling loop, in
    // which this code steps no frame; the loop below asks the manager again each time, since a
    // command may leave the table.
    CommandsQueue& queue = *table->manager->Queue();
    for (std::string_view line : fuzzing::Lines(fuzzing::Text(data, size), 16)) {
        Package package = PackageProtocol::Decode(line);
        // Only pushes carry a command; replies and undecodable lines are passed over.
        if (!package.Command)
            continue;
        // A push without fields enters the queue as an empty array instead of a null value.
        queue.Add(*package.Command, package.Data ? package.Data : Json::Array());
    }
    // Every command ends: the queue is free again within a bounded number of frames.
    for (int frame = 0; frame < 1200 && table->Seated(); ++frame) {
        // An empty queue is not enough to stop, it must also report that it is not busy. Seated in
        // the loop condition guarantees a non-null queue here.
        if (table->manager->Queue()->Count() == 0 && !table->manager->Queue()->IsBusy())
            break;
        fuzzing::Harness().Step();
    }
    return 0;
}
