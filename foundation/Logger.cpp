#include "foundation/Logger.h"

#include <cstdio>
#include <ctime>
#include <iostream>

#include "engine/Engine.h"

namespace {

// The engine's wall clock on the main thread of a running engine (tests step it), the system
// clock otherwise: other threads must not read the engine's clock.
std::chrono::system_clock::time_point Now() {
    if (engine::Engine::HasCurrent() && engine::Engine::Current().IsMainThread())
        return engine::Engine::Current().time().Now();
    return std::chrono::system_clock::now();
}

void Write(std::ostream& out, std::string_view data) {
    // One insertion per line so that lines from several threads do not interleave.
    out << (Logger::FormatLine(Now(), data) + "\n") << std::flush;
}

}  // namespace

std::string Logger::FormatTime(std::chrono::system_clock::time_point when) {
    using namespace std::chrono;
    const auto seconds = time_point_cast<std::chrono::seconds>(when);
    auto millis = duration_cast<milliseconds>(when - seconds).count();
    std::time_t t = system_clock::to_time_t(seconds);
    if (millis < 0) {  // times before 1970 round toward the earlier second
        millis += 1000;
        t -= 1;
    }
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d-%02d-%02d.%03dZ",
                  local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, static_cast<int>(millis));
    return buffer;
}

std::string Logger::FormatLine(std::chrono::system_clock::time_point when, std::string_view data) {
    std::string line = FormatTime(when);
    line += "  ";
    line += data;
    return line;
}

void Logger::Info(std::string_view data) {
    Write(std::cout, data);
}
void Logger::Warn(std::string_view data) {
    Write(std::cerr, data);
}
void Logger::Error(std::string_view data) {
    Write(std::cerr, data);
}
