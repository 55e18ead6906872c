#pragma once
// Where analytics records go: the platform's analytics service behind a small interface. Stats
// hands every record over already shaped and with secrets masked. The file sink writes one JSON
// object a line, so a developer can read what was logged.

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>

#include "foundation/Json.h"

struct AnalyticsRevenue {
    std::string ProductId;
    double Price = 0;
    std::string Currency;
    int Quantity = 1;
    std::string TransactionId;
    std::string Data;       // receipt data (JSON text)
    std::string Signature;  // receipt signature
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Event(const std::string& name, const Json& parameters) = 0;
    virtual void Error(const std::string& description, const std::string& type,
                       const std::string& message) = 0;
    virtual void Revenue(const AnalyticsRevenue& revenue) = 0;
    virtual void SetUserId(const std::string& id) = 0;
    virtual void PauseSession() = 0;
    virtual void ResumeSession() = 0;
};

// Appends one JSON object a line to a file: {"time", "kind", ...}. A file that cannot be opened
// or written drops the records; analytics never stops the game. A line that would take the file
// past maxBytes first moves it to "<path>.1" (replacing the older one), so the two files stay
// bounded; a record longer than maxBytes by itself is written as {"kind": "dropped", "of": its
// kind, "bytes": its length}.
class FileAnalyticsSink : public AnalyticsSink {
public:
    static constexpr std::uintmax_t MAX_FILE_BYTES = 8u << 20;

    explicit FileAnalyticsSink(std::string path, std::uintmax_t maxBytes = MAX_FILE_BYTES);

    void Event(const std::string& name, const Json& parameters) override;
    void Error(const std::string& description, const std::string& type,
               const std::string& message) override;
    void Revenue(const AnalyticsRevenue& revenue) override;
    void SetUserId(const std::string& id) override;
    void PauseSession() override;
    void ResumeSession() override;

    const std::string& Path() const { return _path; }

private:
    void Write(const std::string& kind, Json record);
    bool Open(std::ios::openmode mode);

    std::string _path;
    std::uintmax_t _maxBytes;
    std::mutex _lock;
    std::ofstream _out;
    std::uintmax_t _size = 0;  // bytes in the open file
};
