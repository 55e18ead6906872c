/*
 * Checks two timer implementations and the copying of configuration values into
 * ConnectionSettings. The manual timers run on a clock that the test moves with Advance, so exact
 * firing instants can be compared. The Asio timers fire on a pool thread in real time, so those
 * tests share state through a mutex or atomics and bound their waits to 10 seconds.
 */
#include "engine/timer/ManualTimers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/timer/AsioTimers.h"
#include "foundation/Config.h"
#include "net/ConnectionHost.h"
#include "net/IoPool.h"

namespace {

using namespace std::chrono_literals;

TEST(ManualTimers, FireInTimeOrderEachAtItsOwnInstant) {
    engine::ManualTimers timers;
    auto start = timers.Now();
    std::vector<std::pair<std::string, long long>> fired;
    auto record = [&](const char* name) {
        // The name is copied because the parameter is gone by the time the timer fires; the rest
        // lives in the test body.
        return [&, name] { fired.emplace_back(name, engine::ElapsedMs(start, timers.Now())); };
    };
    auto fast = timers.Create(500ms, record("fast"));
    auto slow = timers.Create(1000ms, record("slow"));
    fast->Start();
    slow->Start();
    fast->Start();  // already running: the period is not restarted
    // One Advance crosses several periods, and Now() inside a callback reads the instant that was
    // due, not the end of the jump. At 1000 both timers are due, and fast comes first.
    timers.Advance(2000ms);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, long long>>{{"fast", 500},
                                                                     {"fast", 1000},
                                                                     {"slow", 1000},
                                                                     {"fast", 1500},
                                                                     {"fast", 2000},
                                                                     {"slow", 2000}}));
    EXPECT_EQ(engine::ElapsedMs(start, timers.Now()), 2000);
}

TEST(ManualTimers, ACallbackMayStopItselfAndStartOthers) {
    engine::ManualTimers timers;
    int first = 0;
    int second = 0;
    std::unique_ptr<engine::Timer> b = timers.Create(300ms, [&] { ++second; });
    // Declared empty before it is assigned, so that the callback can capture it by reference and
    // stop its own timer.
    std::unique_ptr<engine::Timer> a;
    a = timers.Create(100ms, [&] {
        ++first;
        a->Stop();
        b->Start();
    });
    a->Start();
    timers.Advance(1000ms);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 3);  // started at 100 ms: 400, 700, 1000
    // Timer a still exists but is stopped, so only b counts.
    EXPECT_EQ(timers.RunningCount(), 1);
    b.reset();
    EXPECT_EQ(timers.RunningCount(), 0);
}

TEST(AsioTimers, FirePeriodicallyOnThePoolAndStop) {
    // The pool is declared first and so destroyed last, after the timer that runs on it.
    IoPool pool;
    engine::AsioTimers timers(pool.Context());
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
    std::thread::id thread;
    auto timer = timers.Create(2ms, [&] {
        std::lock_guard lock(mutex);
        ++count;
        thread = std::this_thread::get_id();
        changed.notify_all();
    });
    timer->Start();
    {
        std::unique_lock lock(mutex);
        // Three calls show that the timer repeats. The predicate also covers calls made before the
        // wait began.
        ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return count >= 3; }));
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    // The lock is released by now, so a callback waiting for the mutex can go on.
    timer->Stop();
    EXPECT_FALSE(timer->IsRunning());
}

TEST(AsioTimers, DestroyingATimerWaitsForItsRunningCallback) {
    IoPool pool;
    engine::AsioTimers timers(pool.Context());
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    auto timer = timers.Create(1ms, [&] {
        inside = true;
        while (!release)
            std::this_thread::yield();
        finished = true;
    });
    timer->Start();
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!inside && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(inside);
    // Another thread must release the callback, because reset() blocks this one until the callback
    // returns.
    std::thread releaser([&] {
        std::this_thread::yield();
        release = true;
    });
    timer.reset();
    EXPECT_TRUE(finished);
    releaser.join();
}

TEST(ConnectionSettings, ComeFromTheConfiguration) {
    Config config;
    config.SetPingTimeout(1234);
    config.SetIsOverlay(true);
    ConnectionSettings settings = ConnectionSettings::From(config);
    EXPECT_EQ(settings.PingTimeout, 1234);
    EXPECT_TRUE(settings.IsOverlay);
    // These four are compared with what the configuration reports, so a changed default does not
    // break the test.
    EXPECT_EQ(settings.ConnectionTimeout, config.ConnectionTimeout());
    EXPECT_EQ(settings.RPCTimeout, config.RPCTimeout());
    EXPECT_EQ(settings.BackgroundLifetime, config.BackgroundLifetime());
    EXPECT_EQ(settings.ReconnectInterval, config.ReconnectInterval());
}

}  // namespace
