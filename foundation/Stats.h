#pragma once
// The one door to the analytics service. Every report is shaped here and handed to an
// AnalyticsSink (a file in the data folder by default; tests install a recording one):
//   LogEvent(category, action, label, value)  event named by the action, {"Category"} and, only
//                                             with a label, {"Param": label, "Value": value}
//   LogScreen(name)                           event "Screen" {"Name": name}
//   LogException(description, exception)      error report
//   LogTransaction(...)                       revenue, quantity 1; never throws
// Secrets (passwords, cookies, tokens, receipts, signatures) never reach the sink: values under
// such keys, in JSON texts (nested ones too) and in query strings, are masked, and receipts are
// not passed on. Masking is one linear pass; a report text is bounded in length, and callers put
// outside data into it as an Excerpt (foundation/Json.h), never whole.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/Services.h"
#include "foundation/AnalyticsSink.h"
#include "foundation/Json.h"

class Stats : public engine::Service<Stats> {
public:
    static constexpr const char* MASK = "***";

    void LogEvent(const std::string& category, const std::string& action, const std::string& label,
                  std::int64_t value);
    // A null label is no label.
    void LogEvent(const std::string& category, const std::string& action, const char* label,
                  std::int64_t value);
    void LogEvent(const std::string& category, const std::string& action) {
        LogEvent(category, action, std::string(), 0);
    }
    void LogScreen(const std::string& name);
    void LogException(const std::string& description, const std::exception& exception);
    void LogException(const std::string& description, std::exception_ptr exception);
    void LogTransaction(const std::string& transaction, const std::string& product, double price,
                        const std::string& currency, const Json& data,
                        const std::string& signature) noexcept;
    void SetUserId(const std::string& id);
    void PauseSession();
    void ResumeSession();
    // Stores true under the tracking preference and logs once; later calls do nothing.
    void AskTracking();

    void SetSink(std::unique_ptr<AnalyticsSink> sink);
    AnalyticsSink* Sink() const { return _sink.get(); }

    // For dispatchers that catch a handler's failure: on the main thread it reports through the
    // Stats service when one exists; otherwise (no service, another thread) it writes the
    // masked text to the error log. Never throws.
    static void Report(const std::string& description, std::exception_ptr error) noexcept;

    static std::string TypeName(const std::type_info& type);
    static std::string MaskSecrets(std::string_view text);
    static Json MaskJson(const Json& value);  // a masked deep copy
    static bool IsSecretKey(std::string_view key);

    void OnServiceCreate() override;

private:
    AnalyticsSink& SinkOrDefault();

    std::unique_ptr<AnalyticsSink> _sink;
};
