// Cost of one frame of a scrolling virtualised list: 1,000 frames per iteration, the content
// moved by 37 px a frame (a steady fling), for 1,000 and for 100,000 items. The list keeps twelve
// rows whatever the count, so the cost per frame should be the same for both; setting up the
// data (one size answer per item) happens outside the timed loop.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/Fling.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/TempFolder.h"
#include "ui/Scroller.h"

namespace {

void BM_ScrollerFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TempFolder dir("bench");
    engine::EngineOptions options;
    options.dataDir = dir / "data";
    options.cacheDir = dir / "cache";
    options.resourcesDir = dir / "resources";
    engine::Engine eng(options);
    eng.resources().RegisterTemplate("Prefabs/BenchRow", [](engine::GameObject& root) {
        root.SetTransform(std::make_unique<engine::RectTransform>());
        root.AddComponent<engine::Image>();
    });

    engine::GameObject* canvas = engine::CreateCanvas("Canvas");
    engine::GameObject* list = engine::CreateUIObject("List", canvas);
    list->SetActive(false);
    list->TransformAs<engine::RectTransform>()->SetSizeDelta({600, 1000});
    engine::GameObject* viewport = engine::CreateUIObject("Viewport", list);
    viewport->TransformAs<engine::RectTransform>()->StretchToParent();
    engine::GameObject* content = engine::CreateUIObject("Content", viewport);
    auto* rect = content->TransformAs<engine::RectTransform>();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, 0});
    auto* scroll = list->AddComponent<engine::ScrollView>();
    scroll->horizontal = false;
    scroll->SetViewport(viewport);
    scroll->SetContent(content);
    auto* scroller = list->AddComponent<Scroller>();
    scroller->RowTemplate = eng.resources().LoadTemplate("Prefabs/BenchRow");
    scroller->OnHeight = [](int) { return 100; };
    long fills = 0;
    scroller->OnFill.AddListener([&](int, engine::GameObject*) { ++fills; });
    list->SetActive(true);
    scroller->InitData(count, false);

    bench::Fling(state, eng, *rect, rect->sizeDelta().y - 1000);
    state.counters["rows"] = scroller->ViewsCount();
    state.counters["fills/frame"] =
        benchmark::Counter(static_cast<double>(fills) /
                           (static_cast<double>(bench::FLING_FRAMES) * state.iterations()));
}
BENCHMARK(BM_ScrollerFrames)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
