// Cost of one frame of the leaders screen's list while it grows page by page: the screen pulls
// at the bottom again and again (each pull answered at once with the next 20 places, through the
// connection's own reply path) until it holds the argument's number of rows, then 1,000 frames
// of a steady fling are timed. The list keeps the same few row views whatever it holds, so the
// cost per frame at the start (20 rows) and at the end (100,000 rows) should be the same.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "account/Caches.h"
#include "app/templates/Templates.h"
#include "bench/Fling.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Json.h"
#include "lobby/menu/LeadersScreen.h"
#include "net/Connection.h"
#include "net/Connector.h"
#include "ui/Scroller.h"

namespace {

constexpr int PAGE = 20;
constexpr int PLAYERS = 50;  // ids repeat, so every row's info is cached

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ruveve-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Json Page(long long after) {
    Json rows = Json::Array();
    for (long long place = after + 1; place <= after + PAGE; ++place)
        rows.Add(Json::Object({{"id", 1 + place % PLAYERS}, {"p", place}, {"c", 500000 - place}}));
    return Json::Array({rows});
}

void BM_LeadersFrames(benchmark::State& state) {
    const long long target = state.range(0);
    TempDir dir;
    engine::EngineOptions options;
    options.dataDir = (dir.path / "data").string();
    options.cacheDir = (dir.path / "cache").string();
    options.resourcesDir = std::string(RUVEVE_SOURCE_DIR) + "/resources";
    engine::Engine eng(options);
    RegisterUiTemplates(eng.resources());
    auto* caches = engine::Services::Get<Caches>();
    for (int id = 1; id <= PLAYERS; ++id)
        caches->SetUserInfo(
            id,
            Json::Object(
                {{"n", "Player " + std::to_string(id)}, {"a", ""}, {"r", 1000 * id}, {"f", -1}}));
    // The connection is never connected: requests stay pending until answered here.
    Connection* user = engine::Services::Get<Connector>()->Use(Connector::USER);

    engine::GameObject* canvas = engine::CreateCanvas("Canvas");
    engine::GameObject* root =
        engine::Instantiate(eng.resources().LoadTemplate(LeadersScreen::TEMPLATE), canvas);
    root->SetActive(true);
    auto* screen = root->GetComponent<LeadersScreen>();
    auto* list = root->GetComponentInChildren<Scroller>(true);
    screen->OnStartShow(Json());
    screen->OnShowed();  // asks for the page around the own place
    user->Commander().InvokeCallback(screen->RequestId(), Page(0));
    while (static_cast<long long>(screen->ListData().Size()) < target) {
        long long last = screen->ListData()[screen->ListData().Size() - 1]["p"].AsInt64();
        list->OnPull.Invoke(Direction::Bottom);
        user->Commander().InvokeCallback(screen->RequestId(), Page(last));
    }
    eng.Step(1.0f / 60);

    auto* content = list->GetComponent<engine::ScrollView>()->content();
    const float viewport = list->gameObject()->TransformAs<engine::RectTransform>()->rect().height;
    bench::Fling(state, eng, *content, content->sizeDelta().y - viewport);
    state.counters["rows"] = static_cast<double>(screen->ListData().Size());
    state.counters["views"] = list->ViewsCount();
}
BENCHMARK(BM_LeadersFrames)->Arg(PAGE)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
