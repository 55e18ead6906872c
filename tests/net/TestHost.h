#pragma once
// A connection host for tests: a real I/O pool, timers on a manual clock, tuning values the
// test changes, an executor queue the test runs by hand, and recorded failures and log lines.

#include <mutex>
#include <string>
#include <vector>

#include "engine/timer/ManualTimers.h"
#include "net/ConnectionHost.h"
#include "net/IoPool.h"

class TestHost : public ConnectionHost {
public:
    TestHost() { _settings.ReconnectInterval = 5000; }

    asio::io_context& IoContext() override { return _pool.Context(); }
    engine::Timers& Timers() override { return _timers; }
    ConnectionSettings Settings() const override {
        std::lock_guard lock(_mutex);
        return _settings;
    }
    TransportSettings Transport() const override {
        std::lock_guard lock(_mutex);
        TransportSettings transport = _transport;
        transport.Log = [this](const std::string& text) { const_cast<TestHost*>(this)->Log(text); };
        return transport;
    }
    void Sync(std::function<void()> action) override {
        std::lock_guard lock(_mutex);
        _exec.push_back(std::move(action));
    }
    void LogException(const std::string& description, const std::exception&) override {
        std::lock_guard lock(_mutex);
        _exceptions.push_back(description);
    }
    void Log(const std::string& text) override {
        std::lock_guard lock(_mutex);
        _log.push_back(text);
    }

    // Runs the executor queue (what the main thread's executor does each frame).
    void RunExec() {
        for (;;) {
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard lock(_mutex);
                if (_exec.empty())
                    return;
                batch.swap(_exec);
            }
            for (auto& action : batch)
                action();
        }
    }

    engine::ManualTimers& Clock() { return _timers; }
    void Advance(int milliseconds) { _timers.Advance(std::chrono::milliseconds(milliseconds)); }

    void Change(const std::function<void(ConnectionSettings&)>& change) {
        std::lock_guard lock(_mutex);
        change(_settings);
    }
    void ChangeTransport(const std::function<void(TransportSettings&)>& change) {
        std::lock_guard lock(_mutex);
        change(_transport);
    }
    std::vector<std::string> Exceptions() const {
        std::lock_guard lock(_mutex);
        return _exceptions;
    }
    std::vector<std::string> LogLines() const {
        std::lock_guard lock(_mutex);
        return _log;
    }
    bool Logged(const std::string& part) const {
        for (auto& line : LogLines())
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    mutable std::mutex _mutex;
    engine::ManualTimers _timers;
    ConnectionSettings _settings;
    TransportSettings _transport;
    std::vector<std::function<void()>> _exec;
    std::vector<std::string> _exceptions;
    std::vector<std::string> _log;
    IoPool _pool;  // last: stopped and joined first, before the state its completions use
};
