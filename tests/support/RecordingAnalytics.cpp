/*
 * Keeps what a test's analytics calls reported in memory, in call order. Install hands the sink to
 * the Stats service, and Of later picks out the records of one kind. A call told to fail throws
 * before it records, so it leaves no trace in the list.
 */
#include "tests/support/RecordingAnalytics.h"

#include <memory>
#include <stdexcept>

#include "engine/Services.h"
#include "foundation/Stats.h"

RecordingAnalytics* RecordingAnalytics::Install() {
    auto sink = std::make_unique<RecordingAnalytics>();
    // Taken before the move, which leaves sink empty. The pointer is for reading and must not be
    // deleted.
    RecordingAnalytics* raw = sink.get();
    engine::Services::Get<Stats>()->SetSink(std::move(sink));
    return raw;
}

void RecordingAnalytics::MaybeFail() {
    if (failNext) {
        // Cleared before the throw, so one set flag fails one call and the next is recorded again.
        failNext = false;
        throw std::runtime_error("analytics sink failure");
    }
}

void RecordingAnalytics::Event(const std::string& name, const Json& parameters) {
    MaybeFail();
    records.push_back({"event", name, parameters.Clone()});
}

void RecordingAnalytics::Error(const std::string& description, const std::string& type,
                               const std::string& message) {
    MaybeFail();
    records.push_back({"error", description, Json::Object({{"type", type}, {"message", message}})});
}

void RecordingAnalytics::Revenue(const AnalyticsRevenue& r) {
    MaybeFail();
    records.push_back({"revenue", r.ProductId,
                       Json::Object({{"price", r.Price},
                                     {"currency", r.Currency},
                                     {"quantity", r.Quantity},
                                     {"transaction", r.TransactionId},
                                     {"data", r.Data},
                                     {"signature", r.Signature}})});
}

void RecordingAnalytics::SetUserId(const std::string& id) {
    MaybeFail();
    records.push_back({"user", id, Json::Object()});
}

void RecordingAnalytics::PauseSession() {
    // Pause and resume skip MaybeFail: a pending failNext waits for the next event, error, revenue
    // or user id.
    records.push_back({"pause", "", Json::Object()});
}
void RecordingAnalytics::ResumeSession() {
    records.push_back({"resume", "", Json::Object()});
}

std::vector<RecordingAnalytics::Record> RecordingAnalytics::Of(const std::string& kind) const {
    std::vector<Record> found;
    for (const Record& r : records)
        if (r.kind == kind)
            found.push_back(r);
    return found;
}
