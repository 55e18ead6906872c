// Cost of one frame of a table in play drawn offscreen at 1280x720: four seats, a chain of
// twelve tiles on the felt and a hand of seven in the user's tray, fed through the game
// manager's queue as the table suite does, with the shipped atlases, fonts and table skins. Each
// iteration steps the engine one frame and draws it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/image/Texture.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "table/TileUtils.h"
#include "tests/support/ShippedResources.h"
#include "tests/table/GameFixture.h"

namespace {

// The table fixture outside a test run: its set-up, queue and clock, driven by the benchmark.
class Table : public gametest::GameTest {
public:
    void TestBody() override {}
    void Start() {
        testsupport::CopyShippedFolders(ui, {"Atlases", "Tables", "Smileys", "fonts"});
        fonts = engine::InstallTextMeasurer(ui.Engine());
        SetUp();
        Enter();
        const int laid[][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6},
                               {6, 6}, {6, 0}, {0, 0}, {0, 2}, {2, 4}, {4, 6}};
        Json chain = Json::Array();
        for (const auto& tile : laid)
            chain.Add(TileUtils::MakeValue(tile[0], tile[1]));
        Run("GI", Json::Array({gametest::GameInfo(4, 0, 3, chain, TileUtils::MakeValue(0, 1))}));
        for (int seat = 1; seat < 4; ++seat) {
            Json data = Json::Object();
            data.Set("id", 100 + seat).Set("n", "Player " + std::to_string(seat)).Set("s", 0);
            data.Set("o", true).Set("m", 0).Set("h", 5);
            Run("PO", Json::Array({seat, data}));
        }
        Json hand = Json::Array();
        for (const auto& tile : {std::pair{1, 1}, {2, 2}, {3, 3}, {1, 3}, {1, 5}, {3, 5}, {2, 5}})
            hand.Add(TileUtils::MakeValue(tile.first, tile.second));
        Json user = Json::Object();
        user.Set("m", 0).Set("s", 0).Set("h", hand);
        Run("PS", Json::Array({0, user}));
        Run("MA", Json::Array({0}));
        ui.StepSeconds(2);
    }
    engine::Engine& Engine() { return ui.Engine(); }
    std::shared_ptr<engine::FontCache> fonts;
};

void BM_TableFrame(benchmark::State& state) {
    Table table;
    table.Start();
    engine::OffscreenRenderer renderer(table.Engine(), 1280, 720);
    for (auto _ : state) {
        table.Engine().Step(1.0f / 60);
        auto picture = renderer.Render();
        benchmark::DoNotOptimize(picture.get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableFrame)->Unit(benchmark::kMillisecond);

}  // namespace
