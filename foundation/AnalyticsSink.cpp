#include "foundation/AnalyticsSink.h"

#include <chrono>
#include <filesystem>

#include "engine/Engine.h"
#include "foundation/Logger.h"

FileAnalyticsSink::FileAnalyticsSink(std::string path) : _path(std::move(path)) {}

void FileAnalyticsSink::Write(const std::string& kind, Json record) {
    const bool engineClock =
        engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread();
    auto now =
        engineClock ? engine::Engine::Current().time().Now() : std::chrono::system_clock::now();
    Json line = Json::Object({{"time", Logger::FormatTime(now)}, {"kind", kind}});
    for (const auto& [key, value] : record.Members())
        line.Set(key, value);
    std::lock_guard guard(_lock);
    if (!_out.is_open()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(_path).parent_path(), ec);
        _out.open(_path, std::ios::app);
        if (!_out)
            return;
    }
    _out << line.ToString() << '\n';
    _out.flush();
}

void FileAnalyticsSink::Event(const std::string& name, const Json& parameters) {
    Write("event", Json::Object({{"name", name}, {"params", parameters}}));
}

void FileAnalyticsSink::Error(const std::string& description, const std::string& type,
                              const std::string& message) {
    Write("error",
          Json::Object({{"description", description}, {"type", type}, {"message", message}}));
}

void FileAnalyticsSink::Revenue(const AnalyticsRevenue& r) {
    Write("revenue", Json::Object({{"product", r.ProductId},
                                   {"price", r.Price},
                                   {"currency", r.Currency},
                                   {"quantity", r.Quantity},
                                   {"receipt", Json::Object({{"transaction", r.TransactionId},
                                                             {"data", r.Data},
                                                             {"signature", r.Signature}})}}));
}

void FileAnalyticsSink::SetUserId(const std::string& id) {
    Write("user", Json::Object({{"id", id}}));
}

void FileAnalyticsSink::PauseSession() {
    Write("pause", Json::Object());
}
void FileAnalyticsSink::ResumeSession() {
    Write("resume", Json::Object());
}
