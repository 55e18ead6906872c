/*
 * Checks how log lines are stamped and where they go. Local builds a moment from calendar values
 * in the machine's own time zone, so the expected texts hold wherever the tests run. The output
 * tests set the engine's wall clock first and then capture a standard stream around the log calls.
 */
#include "foundation/Logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "engine/Engine.h"
#include "tests/foundation/FoundationFixture.h"

namespace {

// The moment with these local calendar values.
std::chrono::system_clock::time_point Local(int year, int month, int day, int hour, int minute,
                                            int second, int millis) {
    std::tm t{};
    // A tm counts years from 1900 and months from 0, so March 2026 is stored as 126 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving applies on that date.
    t.tm_isdst = -1;
    // time_t has no room for milliseconds here, so they are added to the converted time point.
    return std::chrono::system_clock::from_time_t(std::mktime(&t)) +
           std::chrono::milliseconds(millis);
}

TEST(Logger, WritesA24HourLocalTimeWithMilliseconds) {
    struct Case {
        int hour, minute, second, millis;
        const char* expected;
    };
    // Covers zero padding (79 ms is written as 079), midnight as hour 00, and noon as 12.
    const Case cases[] = {
        {15, 7, 9, 79, "2026-03-02T15-07-09.079Z"},
        {0, 0, 0, 0, "2026-03-02T00-00-00.000Z"},
        {12, 30, 5, 999, "2026-03-02T12-30-05.999Z"},
        {23, 59, 59, 1, "2026-03-02T23-59-59.001Z"},
    };
    for (const Case& c : cases) {
        auto when = Local(2026, 3, 2, c.hour, c.minute, c.second, c.millis);
        EXPECT_EQ(Logger::FormatTime(when), c.expected);
        EXPECT_EQ(Logger::FormatLine(when, "hello"), std::string(c.expected) + "  hello");
    }
}

class LoggerOutput : public foundationtest::EngineTest {};

TEST_F(LoggerOutput, InfoWritesOneLineStampedWithTheEngineClock) {
    eng().time().SetWallClockStart(Local(2026, 3, 2, 15, 7, 9, 0));
    // Advances the engine by half a second, which turns 09.000 into the expected 09.500 and proves
    // that the stamp follows the engine clock.
    Step(1, 0.5f);
    testing::internal::CaptureStdout();
    Logger::Info("Request tracking not required");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "2026-03-02T15-07-09.500Z  Request tracking not required\n");
}

TEST_F(LoggerOutput, WarningsAndErrorsGoToStandardError) {
    eng().time().SetWallClockStart(Local(2026, 3, 2, 8, 0, 0, 0));
    testing::internal::CaptureStderr();
    Logger::Warn("careful");
    Logger::Error("broken");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "2026-03-02T08-00-00.000Z  careful\n2026-03-02T08-00-00.000Z  broken\n");
}

}  // namespace
