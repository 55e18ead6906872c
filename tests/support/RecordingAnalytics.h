#pragma once
// An analytics sink that keeps every record in memory, for tests. Install it with
//   auto* analytics = RecordingAnalytics::Install();   // on the Stats service
// and read analytics->records afterwards.

#include <string>
#include <vector>

#include "foundation/AnalyticsSink.h"
#include "foundation/Json.h"

class RecordingAnalytics : public AnalyticsSink {
public:
    struct Record {
        std::string kind;  // "event", "error", "revenue", "user", "pause", "resume"
        std::string name;  // event name; error description; user id
        Json parameters;   // event parameters; error {"type", "message"}; revenue fields
    };

    // Replaces the sink of the Stats service (created when needed); the service owns it.
    static RecordingAnalytics* Install();

    void Event(const std::string& name, const Json& parameters) override;
    void Error(const std::string& description, const std::string& type,
               const std::string& message) override;
    void Revenue(const AnalyticsRevenue& revenue) override;
    void SetUserId(const std::string& id) override;
    void PauseSession() override;
    void ResumeSession() override;

    std::vector<Record> Of(const std::string& kind) const;

    std::vector<Record> records;
    bool failNext = false;  // the next call throws std::runtime_error, as a failing SDK would

private:
    void MaybeFail();
};
