// Cost of building and reading one JSON object of many members: the users cache keys one info
// object per player id, and a run may hear of 100,000 players (a push "I" each).
//
// Insert: members set one by one, as the pushes arrive. Lookup: every member found again by key.
// Parse: the stored cache text read back at start-up.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/Json.h"

namespace {

std::vector<std::string> Keys(int count) {
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        keys.push_back(std::to_string(5000000000LL + i * 7919LL));
    return keys;
}

Json Build(const std::vector<std::string>& keys) {
    Json cache = Json::Object();
    for (const std::string& key : keys)
        cache.Set(key, Json::Object({{"n", "Player"}, {"f", 401}}));
    return cache;
}

void BM_ObjectInsert(benchmark::State& state) {
    const auto keys = Keys(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Build(keys));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjectInsert)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ObjectLookup(benchmark::State& state) {
    const auto keys = Keys(static_cast<int>(state.range(0)));
    Json cache = Build(keys);
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(cache.Find(key));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjectLookup)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ObjectParse(benchmark::State& state) {
    const std::string text = Build(Keys(static_cast<int>(state.range(0)))).ToString();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ObjectParse)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
