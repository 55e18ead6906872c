// Cost of the line codec on realistic lines, and of our shared-node JSON parse next to a plain
// nlohmann parse of the same text (the ratio is the price of the handle model).
//
// Lines: a push "I" carrying one ~1 KB user-info object, and a reply carrying one array of 20
// open-table records.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "foundation/Json.h"
#include "net/PackageProtocol.h"

namespace {

// Times four things on two fixed payloads: encoding a package line, decoding it, and parsing its
// JSON with our parser and with nlohmann's. The builders feed the parameter arrays, the arrays
// feed the encoded lines, and the bare JSON texts come from the same builders. All of these are
// constants built once before the benchmarks run. They are initialised from top to bottom, so the
// arrays must stay above the lines that read them.
Json UserInfo() {
    Json achievements = Json::Array();
    for (int i = 0; i < 16; ++i)
        achievements.Add(Json::Object({{"id", 100 + i}, {"stage", i % 4}, {"count", i * 17}}));
    Json selected = Json::Array();
    for (int group : {1, 2, 30, 50})
        selected.Add(Json::Object({{"g", group}, {"id", group * 10}}));
    // The id is 2^53 + 1, the first whole number a double cannot hold, so it survives only where
    // integers are kept as integers. The name has quotes and a tab, which JSON must escape, and
    // multi-byte UTF-8.
    return Json::Object({
        {"id", 9007199254740993LL},
        {"rid", "R-48213977"},
        {"name", "Ёлка \"the fox\"\tтест 😀"},
        {"avatar", "https://static.ruveve.example/avatars/48213977/0a1b2c3d4e5f.jpg"},
        {"frame", 401},
        {"rating", 1550321},
        {"points", 12034567},
        {"gems", 250},
        {"games", 8123},
        {"wins", 4312},
        {"online", true},
        {"country", "es"},
        {"about", "Plays at night; likes fast tables and blitz rounds with four players."},
        {"sl", selected},
        {"ach", achievements},
        {"created", 1700000000},
        {"flags", 11},
        {"status", "Back after dinner, invite me to a table of four"},
    });
}

Json TableList() {
    Json tables = Json::Array();
    for (int i = 0; i < 20; ++i) {
        // The fields vary with i so the records differ: i = 19 gives id 700019, t 1, b 2000, n 3
        // and s false.
        tables.Add(Json::Object({{"id", 700000 + i},
                                 {"t", i % 3},
                                 {"b", 100 * (i + 1)},
                                 {"n", 2 + i % 3},
                                 {"s", i % 2 == 0},
                                 {"bl", false},
                                 {"p", Json::Array({48213977 + i, 51234567 - i})}}));
    }
    return tables;
}

const Json PUSH_PARAMS = Json::Array({UserInfo()});
// The whole list is one parameter, an array inside the parameter array, not 20 parameters.
const Json REPLY_PARAMS = Json::Array({TableList()});
// Decode is given the line without the last character Encode wrote. The lambda lets the constant
// be trimmed while it is initialised; pop_back needs a non-empty line.
const std::string PUSH_LINE = [] {
    std::string line = PackageProtocol::Encode("I", PUSH_PARAMS);
    line.pop_back();
    return line;
}();
const std::string REPLY_LINE = [] {
    std::string line = PackageProtocol::Encode("17", REPLY_PARAMS);
    line.pop_back();
    return line;
}();
const std::string PUSH_JSON = UserInfo().ToString();
const std::string REPLY_JSON = TableList().ToString();

void EncodePush(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PackageProtocol::Encode("I", PUSH_PARAMS));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(PUSH_LINE.size()));
}

void EncodeReply(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PackageProtocol::Encode("L.17", REPLY_PARAMS));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(REPLY_LINE.size()));
}

void DecodePush(benchmark::State& state) {
    // Each result is destroyed within its pass, so the time includes freeing the decoded values.
    for (auto _ : state)
        benchmark::DoNotOptimize(PackageProtocol::Decode(PUSH_LINE));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(PUSH_LINE.size()));
}

void DecodeReply(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PackageProtocol::Decode(REPLY_LINE));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(REPLY_LINE.size()));
}

void ParseJson(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void ParseNlohmann(benchmark::State& state, const std::string& text) {
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(EncodePush);
BENCHMARK(EncodeReply);
BENCHMARK(DecodePush);
BENCHMARK(DecodeReply);
// The second argument is just a label in the reported name, as in ParseJson/UserInfo; it does not
// call the builder.
BENCHMARK_CAPTURE(ParseJson, UserInfo, PUSH_JSON);
BENCHMARK_CAPTURE(ParseNlohmann, UserInfo, PUSH_JSON);
BENCHMARK_CAPTURE(ParseJson, TableList, REPLY_JSON);
BENCHMARK_CAPTURE(ParseNlohmann, TableList, REPLY_JSON);
