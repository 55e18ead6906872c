#include "foundation/Exec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MainQueue.h"
#include "tests/foundation/FoundationFixture.h"
#include "tests/support/RecordingAnalytics.h"

namespace {

// Waits one frame, forever.
engine::Routine Forever() {
    for (;;)
        co_await engine::NextFrame{};
}

// Counts its frames and returns after `frames` of them.
engine::Routine Frames(int frames, int* steps) {
    for (int i = 0; i < frames; ++i) {
        ++*steps;
        co_await engine::NextFrame{};
    }
}

// Stops its own id in its first step (the step that runs inside Run), then counts frames.
engine::Routine StopsItselfAtOnce(Exec* exec, int id, int* steps) {
    exec->Stop(id);
    for (;;) {
        ++*steps;
        co_await engine::NextFrame{};
    }
}

// Fails in its second frame.
engine::Routine FailsLater() {
    co_await engine::NextFrame{};
    throw std::runtime_error("routine broke");
}

class ExecTest : public foundationtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        exec = engine::Services::Get<Exec>();
    }
    Exec* exec = nullptr;
};

TEST_F(ExecTest, IdsStartAtOneAndAreNeverReused) {
    EXPECT_EQ(exec->GetNextId(), 1);
    EXPECT_EQ(exec->GetNextId(), 1);
    int first = exec->RunAction([] {});
    EXPECT_EQ(first, 1);
    exec->Stop(first);
    EXPECT_EQ(exec->RunAfterDelay(1, [] {}), 2);
    int steps = 0;
    EXPECT_EQ(exec->Run(Frames(1, &steps)), 3);
    EXPECT_EQ(exec->GetNextId(), 4);
}

TEST_F(ExecTest, ADelayRunsOnceOnTheFirstFrameAtOrPastItsEnd) {
    struct Case {
        float delay;
        float dt;
        int framesBefore;  // frames that pass without the action
    };
    const std::vector<Case> cases = {
        {0.5f, 0.25f, 1},  // runs in the frame at t = 0.5
        {0.5f, 0.2f, 2},   // t = 0.2, 0.4 short; runs at 0.6
        {0.3f, 0.1f, 2},   // three 0.1 s frames reach 0.3 s although their float sum is short
        {0.6f, 0.2f, 2},   // the same with 0.2 s frames
        {0.0f, 0.25f, 0},  // never inside the call; runs in the next frame
        {1.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay) + " dt " + std::to_string(c.dt));
        int runs = 0;
        int id = exec->RunAfterDelay(c.delay, [&] { ++runs; });
        EXPECT_EQ(runs, 0);
        for (int i = 0; i < c.framesBefore; ++i) {
            Step(1, c.dt);
            EXPECT_EQ(runs, 0) << "frame " << i;
        }
        Step(1, c.dt);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(exec->Count(), 0);  // the slot is free
        exec->Stop(id);               // a later stop does nothing
        Step(4, c.dt);
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(ExecTest, DelaysFollowGameTime) {
    int runs = 0;
    exec->RunAfterDelay(0.5f, [&] { ++runs; });
    eng().time().timeScale = 0;  // paused: game time stands still
    Step(10, 0.25f);
    EXPECT_EQ(runs, 0);
    eng().time().timeScale = 1;
    Step(2, 0.25f);
    EXPECT_EQ(runs, 1);
}

TEST_F(ExecTest, StopBeforeTheEndCancelsTheAction) {
    int runs = 0;
    int id = exec->RunAfterDelay(0.5f, [&] { ++runs; });
    Step(1, 0.25f);
    exec->Stop(id);
    Step(4, 0.25f);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(exec->Count(), 0);
    EXPECT_NO_THROW(exec->Stop(-1));
    EXPECT_NO_THROW(exec->Stop(999));
}

TEST_F(ExecTest, FullWithRunningRoutinesStartsNothing) {
    std::vector<int> ids;
    for (int i = 0; i < Exec::EXEC_MAX; ++i)
        ids.push_back(exec->Run(Forever()));
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), Exec::EXEC_MAX);
    EXPECT_FALSE(exec->IsAvailable());

    int runs = 0;
    EXPECT_EQ(exec->RunAfterDelay(0, [&] { ++runs; }), -1);
    EXPECT_EQ(exec->RunAction([&] { ++runs; }), -1);
    EXPECT_EQ(exec->Run(Forever()), -1);
    Step(3);
    EXPECT_EQ(runs, 0);

    exec->Stop(ids[10]);
    EXPECT_TRUE(exec->IsAvailable());
    EXPECT_NE(exec->RunAction([&] { ++runs; }), -1);
    Step();
    EXPECT_EQ(runs, 1);
}

TEST_F(ExecTest, FinishedRoutinesAndRunDelaysFreeTheirSlots) {
    // Three full rounds: none may hold its slot once it has returned.
    int steps = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < Exec::EXEC_MAX; ++i)
            ASSERT_NE(exec->Run(Frames(1, &steps)), -1);
        Step(2);
    }
    EXPECT_EQ(steps, 3 * Exec::EXEC_MAX);
    EXPECT_EQ(exec->Count(), 0);

    int runs = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < Exec::EXEC_MAX; ++i)
            ASSERT_NE(exec->RunAfterDelay(0.1f, [&] { ++runs; }), -1);
        Step(1, 0.25f);
    }
    EXPECT_EQ(runs, 3 * Exec::EXEC_MAX);
    EXPECT_TRUE(exec->IsAvailable());

    // A routine that returns inside the call frees its slot at once.
    int immediate = 0;
    exec->Run(Frames(0, &immediate));
    EXPECT_EQ(exec->Count(), 0);
}

TEST_F(ExecTest, AFailedRoutineFreesItsSlotAndTheEngineReportsIt) {
    exec->Run(FailsLater());
    EXPECT_EQ(exec->Count(), 1);
    Step(2);
    EXPECT_EQ(exec->Count(), 0);
    ASSERT_EQ(engineErrors.size(), 1u);
    EXPECT_NE(engineErrors[0].find("routine broke"), std::string::npos);
    engineErrors.clear();
}

TEST_F(ExecTest, AStoppedRoutineDoesNotRunOn) {
    int steps = 0;
    int id = exec->Run(Frames(100, &steps));
    Step(3);
    exec->Stop(id);
    int seen = steps;
    Step(3);
    EXPECT_EQ(steps, seen);
    EXPECT_EQ(exec->Count(), 0);
}

TEST_F(ExecTest, ARoutineStoppedDuringItsFirstStepDoesNotRunOn) {
    int steps = 0;
    exec->Run(StopsItselfAtOnce(exec, exec->GetNextId(), &steps));
    Step(3);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(exec->Count(), 0);
}

TEST_F(ExecTest, SyncFromAnotherThreadRunsInTheNextFrameWithoutFocus) {
    eng().SetFocus(false);
    std::atomic<int> runs{0};
    std::thread worker([&] { exec->Sync([&] { ++runs; }); });
    worker.join();
    EXPECT_EQ(runs.load(), 0);
    Step();
    EXPECT_EQ(runs.load(), 1);
}

TEST_F(ExecTest, QueuedActionsRunInOrderPastFailuresAndActionsQueuedDuringTheDrain) {
    auto* analytics = RecordingAnalytics::Install();
    std::vector<std::string> order;
    exec->Sync([&] { order.push_back("first"); });
    exec->Sync([&] { throw std::runtime_error("queued action broke"); });
    exec->Sync([&] {
        order.push_back("second");
        exec->Sync([&] { order.push_back("queued during the drain"); });
    });
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "queued during the drain"}));
    ASSERT_EQ(analytics->Of("error").size(), 1u);
    Step();
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(ExecTest, AFailingDelayedActionIsReportedAndFreesItsSlot) {
    auto* analytics = RecordingAnalytics::Install();
    exec->RunAction([] { throw std::runtime_error("delayed action broke"); });
    Step();
    EXPECT_EQ(analytics->Of("error").size(), 1u);
    EXPECT_EQ(exec->Count(), 0);
}

TEST_F(ExecTest, ManyThreadsQueueWithoutLosingActions) {
    constexpr int THREADS = 4, EACH = 500;
    std::atomic<int> runs{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < EACH; ++i)
                exec->Sync([&] { ++runs; });
        });
    // The main thread keeps draining while the workers queue.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runs.load() < THREADS * EACH && std::chrono::steady_clock::now() < deadline)
        Step();
    for (auto& w : workers)
        w.join();
    Step();
    EXPECT_EQ(runs.load(), THREADS * EACH);
}

// Exec, the connections and Http share the engine's one queue: work runs in posting order,
// wherever the posting services sit in the tree.
TEST_F(ExecTest, SyncedActionsShareTheEnginesQueueInPostingOrder) {
    std::vector<std::string> order;
    auto target = std::make_shared<int>(0);
    exec->Sync([&] { order.push_back("exec 1"); });
    eng().mainQueue()->Post(target, [&] { order.push_back("other poster"); });
    exec->Sync([&] { order.push_back("exec 2"); });
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"exec 1", "other poster", "exec 2"}));
}

TEST_F(ExecTest, AnActionThatKeepsQueueingCannotHoldAFrame) {
    eng().mainQueue()->SetBudget(20);
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        exec->Sync(again);
    };
    exec->Sync(again);
    Step();
    EXPECT_EQ(runs, 20);
    Step();
    EXPECT_EQ(runs, 40);
}

TEST_F(ExecTest, ActionsSyncedFromAnotherThreadDieWithTheService) {
    int runs = 0;
    engine::Weak<Exec> weak(exec);
    std::thread worker([&] { exec->Sync([&] { ++runs; }); });
    worker.join();
    engine::Destroy(exec->gameObject());
    Step();  // the destruction comes at the end of this frame, after the drain
    EXPECT_EQ(runs, 1);
    // A late caller holds the service weakly, as pool-thread code does.
    std::thread late([&] {
        if (auto alive = weak.Lock())
            alive->Sync([&] { ++runs; });
    });
    late.join();
    Step(2);
    EXPECT_EQ(runs, 1);
}

TEST_F(ExecTest, DestroyingTheServiceStopsEverything) {
    int runs = 0;
    exec->RunAfterDelay(0.5f, [&] { ++runs; });
    int steps = 0;
    exec->Run(Frames(100, &steps));
    engine::Destroy(exec->gameObject());
    Step(4, 0.25f);
    EXPECT_EQ(runs, 0);
    EXPECT_LE(steps, 2);
    EXPECT_EQ(engine::Services::Find<Exec>(), nullptr);
}

}  // namespace
