// Emoji sequences: what the main thread pays for the sequence table. The table is built by a
// background job that starts with its service at launch; the first text with emoji comes much
// later (after the splash), so the main thread normally pays only for starting the job and for
// the search itself. "Build" is the job's own cost, which used to fall on the first search.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string TEXT = "Ann \xF0\x9F\x98\x80 and Bob \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD played";

struct BenchEngine {
    BenchEngine() {
        engine::EngineOptions options;
        options.manualClock = true;
        options.dataDir = (dir / "data").string();
        options.cacheDir = (dir / "cache").string();
        options.resourcesDir = (dir / "resources").string();
        instance = std::make_unique<engine::Engine>(options);
    }
    ~BenchEngine() {
        instance.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempFolder dirFolder{"bench-emoji"};
    std::filesystem::path dir = dirFolder.Path();
    std::unique_ptr<engine::Engine> instance;
};

// The job's work the first time in a process, when ICU loads its emoji data too: once only, so
// it runs first.
void BM_FirstBuildOfTheRun(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(EmojiSequences::Build());
    }
}
BENCHMARK(BM_FirstBuildOfTheRun)->Unit(benchmark::kMillisecond)->Iterations(1);

// The job's work once ICU has its data.
void BM_BuildSequenceTable(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(EmojiSequences::Build());
    }
}
BENCHMARK(BM_BuildSequenceTable)->Unit(benchmark::kMillisecond);

// The main thread's part of starting the service: the job runs elsewhere.
void BM_StartService(benchmark::State& state) {
    BenchEngine bench;
    for (auto _ : state) {
        EmojiSequences* sequences = engine::Services::Get<EmojiSequences>();
        state.PauseTiming();
        sequences->Table();  // the job is done before the service goes
        engine::DestroyImmediate(sequences->gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartService)->Unit(benchmark::kMicrosecond);

// The first search of a run, with the service started at launch and its job done.
void BM_FirstSearchAfterStart(benchmark::State& state) {
    BenchEngine bench;
    for (auto _ : state) {
        state.PauseTiming();
        EmojiSequences* sequences = engine::Services::Get<EmojiSequences>();
        sequences->Table();
        state.ResumeTiming();
        benchmark::DoNotOptimize(EmojiHelper::FindSequences(TEXT));
        state.PauseTiming();
        engine::DestroyImmediate(sequences->gameObject());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSearchAfterStart)->Unit(benchmark::kMicrosecond);

void BM_Search(benchmark::State& state) {
    BenchEngine bench;
    engine::Services::Get<EmojiSequences>()->Table();
    for (auto _ : state) {
        benchmark::DoNotOptimize(EmojiHelper::FindSequences(TEXT));
    }
}
BENCHMARK(BM_Search);

}  // namespace
