#include "foundation/Stats.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>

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

const std::regex& JsonPairPattern() {
    // "key": "string" | scalar
    static const std::regex pattern(R"re("([^"\\]*)"(\s*:\s*)("(?:[^"\\]|\\.)*"|[^,}\]\s]+))re");
    return pattern;
}
const std::regex& QueryPairPattern() {
    static const std::regex pattern(R"re((^|[?&;\s])([A-Za-z_][A-Za-z0-9_.-]*)=([^&\s]*))re");
    return pattern;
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
    Json parameters = Json::Object({{"Category", MaskSecrets(category)}});
    if (!label.empty()) {
        parameters.Set("Param", MaskSecrets(label));
        parameters.Set("Value", static_cast<long long>(value));
    }
    SinkOrDefault().Event(MaskSecrets(action), parameters);
}

void Stats::LogEvent(const std::string& category, const std::string& action, const char* label,
                     std::int64_t value) {
    LogEvent(category, action, label ? std::string(label) : std::string(), value);
}

void Stats::LogScreen(const std::string& name) {
    SinkOrDefault().Event("Screen", Json::Object({{"Name", MaskSecrets(name)}}));
}

void Stats::LogException(const std::string& description, const std::exception& exception) {
    SinkOrDefault().Error(MaskSecrets(description), TypeName(typeid(exception)),
                          MaskSecrets(exception.what()));
}

void Stats::LogException(const std::string& description, std::exception_ptr exception) {
    std::string type;
    std::string message = ExceptionMessage(exception, type);
    SinkOrDefault().Error(MaskSecrets(description), type, MaskSecrets(message));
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
        Logger::Error(MaskSecrets(description + ": " + type + ": " + message));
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
    std::string in(text);
    if (in.find('"') == std::string::npos && in.find('=') == std::string::npos)
        return in;

    std::string out;
    auto last = in.cbegin();
    for (std::sregex_iterator it(in.begin(), in.end(), JsonPairPattern()), end; it != end; ++it) {
        const auto& m = *it;
        out.append(last, m[0].first);
        if (IsSecretKey(m[1].str())) {
            out += '"' + m[1].str() + '"' + m[2].str() + '"' + MASK + '"';
        } else {
            out += m[0].str();
        }
        last = m[0].second;
    }
    out.append(last, in.cend());

    std::string result;
    last = out.cbegin();
    for (std::sregex_iterator it(out.begin(), out.end(), QueryPairPattern()), end; it != end;
         ++it) {
        const auto& m = *it;
        result.append(last, m[0].first);
        if (IsSecretKey(m[2].str())) {
            result += m[1].str() + m[2].str() + "=" + MASK;
        } else {
            result += m[0].str();
        }
        last = m[0].second;
    }
    result.append(last, out.cend());
    return result;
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
