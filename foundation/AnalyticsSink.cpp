/*
 * Turns each analytics call into one JSON line and appends it to a file. The public methods shape
 * a record, and Write stamps it, checks its size, moves a full file aside and flushes the line.
 * The file opens on the first write. The lock guards the stream and its byte count but not the
 * building of the line, so lines from several threads stay whole but may land slightly out of time
 * order.
 */
#include "foundation/AnalyticsSink.h"

#include <chrono>
#include <filesystem>

#include "engine/Engine.h"
#include "foundation/Logger.h"

FileAnalyticsSink::FileAnalyticsSink(std::string path, std::uintmax_t maxBytes)
    : _path(std::move(path)), _maxBytes(maxBytes) {}

bool FileAnalyticsSink::Open(std::ios::openmode mode) {
    std::error_code ec;
    // An error here is ignored, because the open below then fails and reports it.
    std::filesystem::create_directories(std::filesystem::path(_path).parent_path(), ec);
    _out.open(_path, mode);
    if (!_out)
        return false;
    // Appending to an existing file has to count the bytes already in it towards the limit.
    auto size = std::filesystem::file_size(_path, ec);
    _size = ec ? 0 : size;
    return true;
}

void FileAnalyticsSink::Write(const std::string& kind, Json record) {
    // Engine time is read on the main thread only; other threads use the system clock.
    const bool engineClock =
        engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread();
    auto now =
        engineClock ? engine::Engine::Current().time().Now() : std::chrono::system_clock::now();
    Json line = Json::Object({{"time", Logger::FormatTime(now)}, {"kind", kind}});
    const Json stamp = line.Clone();
    for (const auto& [key, value] : record.Members())
        line.Set(key, value);
    std::string text = line.ToString();
    // The 1 is the newline: with a limit of 100, a text of 99 bytes fits and one of 100 becomes a
    // note.
    if (text.size() + 1 > _maxBytes) {
        Json note = stamp;
        note.Set("kind", "dropped");
        note.Set("of", kind);
        note.Set("bytes", static_cast<long long>(text.size()));
        text = note.ToString();
    }
    std::lock_guard guard(_lock);
    if (!_out.is_open() && !Open(std::ios::app))
        return;
    if (_size > 0 && _size + text.size() + 1 > _maxBytes) {
        _out.close();
        std::error_code ec;
        std::filesystem::rename(_path, _path + ".1", ec);
        // If the move failed, the old records are still in this file, so it is appended to and not
        // emptied.
        if (!Open(ec ? std::ios::app : std::ios::trunc))
            return;
    }
    _out << text << '\n';
    _out.flush();
    _size += text.size() + 1;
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
