#include "foundation/Stats.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "foundation/Config.h"
#include "foundation/Logger.h"
#include "foundation/Settings.h"
#include "foundation/Utils.h"

namespace {

constexpr const char* ANALYTICS_FILE = "analytics.jsonl";

// Key fragments that mark a secret value.
constexpr std::string_view SECRET_WORDS[] = {"pwd",     "pass",      "cookie", "token",
                                             "receipt", "signature", "secret", "jwt"};

// Every report text is cut to this before it is masked: the call sites give excerpts of outside
// data already, this keeps any text that slipped past them bounded too.
constexpr std::size_t REPORT_LIMIT = 4096;

std::string Bounded(std::string_view text) {
    return Stats::MaskSecrets(Excerpt(text, REPORT_LIMIT));
}

// ---- masking: two linear passes of our own over outside text (no backtracking matcher)

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Where a JSON string that opens at `open` (a quote) ends, one past its closing quote; npos when
// it never closes. A backslash takes the next character.
std::size_t QuotedEnd(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            return i + 1;
        if (c == '\\')
            ++i;
    }
    return std::string_view::npos;
}

// One past the bracket that closes the container opening at `open`; npos when it never closes.
std::size_t ContainerEnd(std::string_view text, std::size_t open) {
    std::size_t depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            std::size_t end = QuotedEnd(text, i);
            if (end == std::string_view::npos)
                return end;
            i = end - 1;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        }
    }
    return std::string_view::npos;
}

// A bare value: the run up to a comma, a closing bracket or white space.
std::size_t BareEnd(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' &&
           !IsSpace(text[i]))
        ++i;
    return i;
}

// "key" : value pairs. The value under a secret key becomes MASK: a string, a bare value, or a
// whole object or array. Other pairs stay as they are, and the scan goes on inside an object or
// array value, so secrets nested in it are found too.
std::string MaskJsonPairs(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    // Once a string is seen never to close, no later quote can close one either.
    std::size_t unclosedFrom = std::string_view::npos;
    std::size_t i = 0;
    while (i < in.size()) {
        if (in[i] != '"') {
            out += in[i++];
            continue;
        }
        std::size_t keyEnd = i + 1;
        while (keyEnd < in.size() && in[keyEnd] != '"' && in[keyEnd] != '\\')
            ++keyEnd;
        std::size_t k = keyEnd + 1;
        if (keyEnd >= in.size() || in[keyEnd] != '"') {
            out += in[i++];
            continue;
        }
        while (k < in.size() && IsSpace(in[k]))
            ++k;
        if (k >= in.size() || in[k] != ':') {
            out += in[i++];
            continue;
        }
        ++k;
        while (k < in.size() && IsSpace(in[k]))
            ++k;
        if (k >= in.size() || in[k] == ',' || in[k] == '}' || in[k] == ']') {
            out += in[i++];
            continue;
        }
        std::string_view key = in.substr(i + 1, keyEnd - i - 1);
        const bool secret = Stats::IsSecretKey(key);
        const char first = in[k];
        std::size_t end;
        if (first == '"') {
            end = unclosedFrom != std::string_view::npos && k >= unclosedFrom
                      ? std::string_view::npos
                      : QuotedEnd(in, k);
            if (end == std::string_view::npos) {
                unclosedFrom = std::min(unclosedFrom, k);
                end = BareEnd(in, k);
            }
        } else if (first == '{' || first == '[') {
            if (!secret) {
                // Only the key is taken; the members are scanned as they come.
                out.append(in.substr(i, k - i));
                i = k;
                continue;
            }
            end = ContainerEnd(in, k);
            if (end == std::string_view::npos)
                end = in.size();  // a secret that never closes takes the rest
        } else {
            end = BareEnd(in, k);
        }
        if (secret) {
            out.append(in.substr(i, k - i));
            out += '"';
            out += Stats::MASK;
            out += '"';
        } else {
            out.append(in.substr(i, end - i));
        }
        i = end;
    }
    return out;
}

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// name=value pairs of query strings and command lines: the pair starts the text or follows one
// of "?&;" or white space; the value runs to the next "&" or white space.
std::string MaskQueryPairs(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    // The length of the name=value pair whose name starts at `at`, 0 when there is none.
    auto pairAt = [&in](std::size_t at, std::size_t& nameEnd) -> std::size_t {
        if (at >= in.size() || !IsNameStart(in[at]))
            return 0;
        std::size_t n = at + 1;
        while (n < in.size() && IsNameChar(in[n]))
            ++n;
        if (n >= in.size() || in[n] != '=')
            return 0;
        nameEnd = n;
        std::size_t v = n + 1;
        while (v < in.size() && in[v] != '&' && !IsSpace(in[v]))
            ++v;
        return v - at;
    };
    while (i < in.size()) {
        std::size_t nameStart = std::string_view::npos;
        std::size_t nameEnd = 0;
        std::size_t length = 0;
        if (i == 0 && (length = pairAt(0, nameEnd)) > 0) {
            nameStart = 0;
        } else {
            char c = in[i];
            if ((c == '?' || c == '&' || c == ';' || IsSpace(c)) &&
                (length = pairAt(i + 1, nameEnd)) > 0)
                nameStart = i + 1;
        }
        if (nameStart == std::string_view::npos) {
            out += in[i++];
            continue;
        }
        out.append(in.substr(i, nameStart - i));
        std::string_view name = in.substr(nameStart, nameEnd - nameStart);
        if (Stats::IsSecretKey(name)) {
            out.append(name);
            out += '=';
            out += Stats::MASK;
        } else {
            out.append(in.substr(nameStart, length));
        }
        i = nameStart + length;
    }
    return out;
}

std::string ExceptionMessage(std::exception_ptr error, std::string& type) {
    try {
        if (error)
            std::rethrow_exception(error);
        type = "unknown";
        return "no exception";
    } catch (const std::exception& e) {
        type = Stats::TypeName(typeid(e));
        return e.what();
    } catch (...) {
        type = "unknown";
        return "unknown exception";
    }
}

}  // namespace

void Stats::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

void Stats::SetSink(std::unique_ptr<AnalyticsSink> sink) {
    _sink = std::move(sink);
}

AnalyticsSink& Stats::SinkOrDefault() {
    if (!_sink) {
        std::string folder = engine::Engine::Current().device().persistentDataPath;
        _sink = std::make_unique<FileAnalyticsSink>(folder + "/" + ANALYTICS_FILE);
    }
    return *_sink;
}

void Stats::LogEvent(const std::string& category, const std::string& action,
                     const std::string& label, std::int64_t value) {
    Json parameters = Json::Object({{"Category", Bounded(category)}});
    if (!label.empty()) {
        parameters.Set("Param", Bounded(label));
        parameters.Set("Value", static_cast<long long>(value));
    }
    SinkOrDefault().Event(Bounded(action), parameters);
}

void Stats::LogEvent(const std::string& category, const std::string& action, const char* label,
                     std::int64_t value) {
    LogEvent(category, action, label ? std::string(label) : std::string(), value);
}

void Stats::LogScreen(const std::string& name) {
    SinkOrDefault().Event("Screen", Json::Object({{"Name", Bounded(name)}}));
}

void Stats::LogException(const std::string& description, const std::exception& exception) {
    SinkOrDefault().Error(Bounded(description), TypeName(typeid(exception)),
                          Bounded(exception.what()));
}

void Stats::LogException(const std::string& description, std::exception_ptr exception) {
    std::string type;
    std::string message = ExceptionMessage(exception, type);
    SinkOrDefault().Error(Bounded(description), type, Bounded(message));
}

void Stats::LogTransaction(const std::string& transaction, const std::string& product, double price,
                           const std::string& currency, const Json& /*data*/,
                           const std::string& /*signature*/) noexcept {
    // The receipt (data and signature) proves a purchase and is a secret: it is not passed on.
    try {
        AnalyticsRevenue revenue;
        revenue.ProductId = product;
        revenue.Price = price;
        revenue.Currency = currency;
        revenue.Quantity = 1;
        revenue.TransactionId = transaction;
        revenue.Data = MASK;
        revenue.Signature = MASK;
        SinkOrDefault().Revenue(revenue);
    } catch (...) {
        // A failed revenue record is dropped.
    }
}

void Stats::SetUserId(const std::string& id) {
    SinkOrDefault().SetUserId(id);
}
void Stats::PauseSession() {
    SinkOrDefault().PauseSession();
}
void Stats::ResumeSession() {
    SinkOrDefault().ResumeSession();
}

void Stats::AskTracking() {
    // The preference's name is a configuration constant; no caller changes it at run time.
    const std::string key = Utils::ClientConfig().TrackingAsk;
    if (Settings::Load(key, false))
        return;
    Settings::Save(key, true);
    Logger::Info("Request tracking not required");
}

void Stats::Report(const std::string& description, std::exception_ptr error) noexcept {
    try {
        // The service lives on the main thread; other threads write to the error log.
        if (engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread()) {
            if (auto* stats = engine::Services::Find<Stats>()) {
                stats->LogException(description, error);
                return;
            }
        }
        std::string type;
        std::string message = ExceptionMessage(error, type);
        Logger::Error(Bounded(description + ": " + type + ": " + message));
    } catch (...) {
        // Reporting must never raise into the dispatcher that caught the failure.
    }
}

std::string Stats::TypeName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

bool Stats::IsSecretKey(std::string_view key) {
    std::string lower(key);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(
        std::begin(SECRET_WORDS), std::end(SECRET_WORDS),
        [&](std::string_view word) { return lower.find(word) != std::string::npos; });
}

std::string Stats::MaskSecrets(std::string_view text) {
    if (text.find('"') == std::string_view::npos && text.find('=') == std::string_view::npos)
        return std::string(text);
    return MaskQueryPairs(MaskJsonPairs(text));
}

Json Stats::MaskJson(const Json& value) {
    if (value.IsAbsent())
        return value;
    switch (value.Type()) {
        case JsonType::String:
            return Json(MaskSecrets(value.AsString()));
        case JsonType::Array: {
            Json copy = Json::Array();
            for (const Json& item : value.Elements())
                copy.Add(MaskJson(item));
            return copy;
        }
        case JsonType::Object: {
            Json copy = Json::Object();
            for (const auto& [key, item] : value.Members())
                copy.Set(key, IsSecretKey(key) ? Json(MASK) : MaskJson(item));
            return copy;
        }
        default:
            return value.Clone();
    }
}
