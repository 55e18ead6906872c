// JSON text through the parser, then the handle's lookups with keys and indexes from the input,
// and the written text read back.
#include <cstdlib>

#include "foundation/Json.h"
#include "fuzz/FuzzSupport.h"

namespace {

void Walk(const Json& value, std::string_view key, int depth) {
    if (depth > 8)
        return;
    try {
        (void)value.AsString();
        (void)value.AsInt64();
        (void)value.AsInt();
        (void)value.AsBool();
    } catch (const JsonError&) {
    }
    (void)value.Has(key);
    (void)value.Find(key);
    try {
        (void)value[key];
    } catch (const JsonError&) {
    }
    try {
        (void)value[key.size()];
    } catch (const JsonError&) {
    }
    if (value.IsArray())
        for (const Json& item : value.Elements())
            Walk(item, key, depth + 1);
    else if (value.IsObject())
        for (const auto& [name, item] : value.Members())
            Walk(item, name, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text = fuzzing::Text(data, size);
    // The first line names a key for the lookups; the rest is the JSON text.
    std::size_t cut = text.find('\n');
    std::string_view key = cut == std::string_view::npos ? std::string_view() : text.substr(0, cut);
    std::string_view body = cut == std::string_view::npos ? text : text.substr(cut + 1);
    JsonParseLimits limits;
    limits.MaxDepth = 64;
    Json value = Json::TryParse(body, limits);
    if (!value)
        return 0;
    Walk(value, key, 0);
    Json copy = value.Clone();
    if (!copy.Equals(value))
        std::abort();
    Json back = Json::Parse(value.ToString());
    if (!back.Equals(value))
        std::abort();
    if (value.IsObject()) {
        copy.Set(key, value);
        copy.Remove(key);
    }
    return 0;
}
