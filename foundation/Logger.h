#pragma once
// Engine log lines with a time stamp: "{time}  {text}", the local time written as
// "yyyy-MM-ddTHH-mm-ss.fffZ" (24-hour clock, milliseconds). Information goes to standard output,
// warnings and errors to standard error.

#include <chrono>
#include <string>
#include <string_view>

class Logger {
public:
    static constexpr const char* DATE_FORMAT = "yyyy-MM-ddTHH-mm-ss.fffZ";

    Logger() = delete;

    static void Info(std::string_view data);
    static void Warn(std::string_view data);
    static void Error(std::string_view data);

    // The line as written, for the given moment (local time).
    static std::string FormatLine(std::chrono::system_clock::time_point when,
                                  std::string_view data);
    static std::string FormatTime(std::chrono::system_clock::time_point when);
};
