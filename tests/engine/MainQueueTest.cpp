/*
 * Exercises the queue that carries closures from any thread into the engine's frame. The tests
 * post work together with a target, call Step so that the engine drains the queue, and compare
 * what ran and in which order. They fix the rules callers rely on: the place of the drain within a
 * frame, first-in first-out order, dropping work whose target has died, a budget per frame, gates
 * that hold work back, and no work once the engine is gone.
 */
#include "engine/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/CoreFixture.h"

namespace {

using namespace enginetest;
using engine::FramePhase;
using engine::GameObject;

// The shared target lives as long as the fixture, so work posted on it is not dropped for a dead
// target.
class MainQueueTest : public EngineTest {
protected:
    // Goes through the engine on each call, so it is of no use once the engine is reset; a test
    // that needs the queue after that keeps its own handle from mainQueue().
    engine::MainQueue& queue() { return *eng().mainQueue(); }
    // A plain object as a target.
    std::shared_ptr<int> plain = std::make_shared<int>(0);
};

TEST_F(MainQueueTest, WorkRunsAfterUpdateAndBeforeTheEndOfFrameHooks) {
    eng().time().fixedDeltaTime = 0;
    auto* recorder = GameObject::Create("o")->AddComponent<Recorder>(&log, "o");
    eng().AddFrameHook(FramePhase::AfterUpdate, [&](float) { log.push_back("after"); });
    eng().AddFrameHook(FramePhase::EndOfFrame, [&](float) { log.push_back("end"); });
    eng().AddFrameHook(FramePhase::Render, [&](float) { log.push_back("render"); });
    recorder->onUpdate = [&] { queue().Post(plain, [&] { log.push_back("posted in Update"); }); };
    // Empties the log of what creating the object wrote, so the comparison below covers just the
    // one frame.
    Take();
    Step();
    EXPECT_EQ(Take(), (Log{"o:Start", "o:Update", "after", "posted in Update", "end", "render"}));
}

TEST_F(MainQueueTest, WorkArrivingAfterTheDrainRunsAgainBeforeDrawing) {
    // This hook runs after the frame's first drain. Its work still runs in the same Step because
    // the queue is drained once more between the end-of-frame hooks and rendering.
    eng().AddFrameHook(FramePhase::EndOfFrame, [&](float) {
        log.push_back("end");
        queue().Post(plain, [&] { log.push_back("posted at the end"); });
    });
    eng().AddFrameHook(FramePhase::Render, [&](float) { log.push_back("render"); });
    Step();
    EXPECT_EQ(Take(), (Log{"end", "posted at the end", "render"}));
}

TEST_F(MainQueueTest, WorkFromOtherThreadsRunsInOrderAndDeadTargetsAreDropped) {
    auto* alive = GameObject::Create("alive")->AddComponent<Recorder>(&log, "alive");
    auto* doomed = GameObject::Create("doomed")->AddComponent<Recorder>(&log, "doomed");
    std::weak_ptr<engine::Component> aliveHandle = alive->weak_from_this();
    std::weak_ptr<engine::Component> doomedHandle = doomed->weak_from_this();
    auto gone = std::make_shared<int>(0);
    std::weak_ptr<int> goneHandle = gone;
    // The target is already dead when its work is posted. Post accepts it all the same, and the
    // entry is dropped at the drain.
    gone.reset();
    Take();

    std::vector<std::string> ran;
    std::thread worker([&] {
        queue().Post(aliveHandle, [&] { ran.push_back("component 1"); });
        queue().Post(doomedHandle, [&] { ran.push_back("destroyed component"); });
        queue().Post(goneHandle, [&] { ran.push_back("released object"); });
        queue().Post(plain, [&] { ran.push_back("plain object"); });
        queue().Post(aliveHandle, [&] { ran.push_back("component 2"); });
    });
    // Joining before Step means all five entries are queued in a known order. The closures run
    // inside Step on this thread, so the plain vector needs no lock.
    worker.join();
    engine::Destroy(doomed->gameObject());
    Step();  // the destruction comes after the drain: the doomed target is still alive
    EXPECT_EQ(ran, (std::vector<std::string>{"component 1", "destroyed component", "plain object",
                                             "component 2"}));

    ran.clear();
    // The previous Step carried out the destruction, so the same handle now leads to a dropped
    // entry. Pending() reaching zero shows that dropped work leaves the queue as well.
    queue().Post(doomedHandle, [&] { ran.push_back("destroyed component"); });
    queue().Post(aliveHandle, [&] { ran.push_back("component"); });
    Step();
    EXPECT_EQ(ran, std::vector<std::string>{"component"});
    EXPECT_EQ(queue().Pending(), 0u);
}

TEST_F(MainQueueTest, AFailureIsReportedToTheEngineAndTheRestRuns) {
    std::vector<std::string> ran;
    queue().Post(plain, [&] { ran.push_back("first"); });
    // The exception is caught around this one entry: "second" still runs in the same Step, and the
    // error text is the queue's prefix followed by the exception's message.
    queue().Post(plain, [] { throw std::runtime_error("queued work broke"); });
    queue().Post(plain, [&] { ran.push_back("second"); });
    Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "main-thread queue: queued work broke");
    errors.clear();
}

TEST_F(MainQueueTest, EachFrameRunsAtMostItsBudgetAndTheRestFollowsInOrder) {
    queue().SetBudget(4);
    std::vector<int> ran;
    // The index is captured by value because the closures run long after the loop variable has
    // gone.
    for (int i = 0; i < 10; ++i)
        queue().Post(plain, [&, i] { ran.push_back(i); });
    Step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));
    // Work posted now waits behind what was left.
    queue().Post(plain, [&] { ran.push_back(100); });
    Step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    Step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}));
}

TEST_F(MainQueueTest, WorkThatKeepsPostingCannotHoldAFrame) {
    queue().SetBudget(50);
    int runs = 0;
    std::function<void()> again;
    // Each run posts its successor, so the queue is not empty at any drain. Exactly 50 runs per
    // Step therefore show that reposted work counts against the same frame's budget, and that the
    // later drain before rendering does not get a fresh one.
    again = [&] {
        ++runs;
        queue().Post(plain, again);
    };
    queue().Post(plain, again);
    Step();
    EXPECT_EQ(runs, 50);
    Step();
    EXPECT_EQ(runs, 100);
}

TEST_F(MainQueueTest, AThreadThatNeverStopsPostingCannotHoldAFrame) {
    queue().SetBudget(100);
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::atomic<int> runs{0};
    auto target = plain;
    // The thread keeps its own copy of the handle and does not have to reach the queue through the
    // engine.
    auto handle = eng().mainQueue();
    std::thread flood([&, handle] {
        while (!stop) {
            handle->Post(target, [&] { ++runs; });
            ++posted;
        }
    });
    // The pusher outruns the drain, so every frame is cut short by the budget.
    while (posted < 1000)
        std::this_thread::yield();
    for (int frame = 1; frame <= 5; ++frame) {
        Step();
        EXPECT_LE(runs.load(), frame * 100);
    }
    // The flag has to be set before the join, since the thread leaves its loop only when it sees
    // it.
    stop = true;
    flood.join();
    EXPECT_GE(runs.load(), 100);
}

TEST_F(MainQueueTest, AClosedGateHoldsItsWorkInOrderWhileOtherWorkPasses) {
    auto gate = queue().MakeGate();
    std::vector<std::string> ran;
    queue().SetOpen(gate, false);
    queue().Post(
        plain, [&] { ran.push_back("gated 1"); }, gate);
    queue().Post(plain, [&] { ran.push_back("free"); });
    queue().Post(
        plain, [&] { ran.push_back("gated 2"); }, gate);
    // Several frames pass to show that held work neither runs nor gets lost: both gated entries
    // still count as pending, while the free one between them has gone through.
    Step(3);
    EXPECT_EQ(ran, std::vector<std::string>{"free"});
    EXPECT_EQ(queue().Pending(), 2u);

    // Posted behind the two held entries and ahead of "gated 3". Once the gate opens, everything
    // runs in posting order, so held work keeps its place and does not move to the back.
    queue().Post(plain, [&] { ran.push_back("free, later"); });
    queue().Post(
        plain, [&] { ran.push_back("gated 3"); }, gate);
    queue().SetOpen(gate, true);
    Step();
    EXPECT_EQ(ran,
              (std::vector<std::string>{"free", "gated 1", "gated 2", "free, later", "gated 3"}));
    EXPECT_EQ(queue().Pending(), 0u);
}

TEST_F(MainQueueTest, HeldWorkWhoseTargetDiedIsDroppedWhenTheGateOpens) {
    auto gate = queue().MakeGate();
    auto* doomed = GameObject::Create("doomed")->AddComponent<Recorder>(&log, "doomed");
    std::weak_ptr<engine::Component> handle = doomed->weak_from_this();
    int runs = 0;
    queue().SetOpen(gate, false);
    queue().Post(
        handle, [&] { ++runs; }, gate);
    Step();
    engine::Destroy(doomed->gameObject());
    // The target was alive when the work was posted and dies in this Step while the gate is
    // closed. Zero runs after opening show that the target is checked when the work is about to
    // run, not just when it is posted.
    Step();
    queue().SetOpen(gate, true);
    Step();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(queue().Pending(), 0u);
}

TEST_F(MainQueueTest, WorkPostedAfterTheEngineIsGoneNeverRuns) {
    // The handle shares ownership, so the queue object outlives the engine and can still be
    // called. Neither the entry left over from before the reset nor the one posted after it may
    // run.
    auto handle = eng().mainQueue();
    int runs = 0;
    handle->Post(plain, [&] { ++runs; });
    engine_.reset();
    handle->Post(plain, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
}

}  // namespace
