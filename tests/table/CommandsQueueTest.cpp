/*
 * Checks that the command queue runs one command at a time and starts the next only after the
 * running one is finished by name. The queue hands each command to its executor, here a recorder,
 * while frames are stepped by hand. Finish reaches it directly from the executor or as a broadcast
 * signal. Start frames are recorded because some rules concern the frame a command starts in, not
 * just the order.
 */
#include "table/CommandsQueue.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "foundation/Signals.h"
#include "tests/support/UiHarness.h"

namespace {

// A manager that records which command started in which frame and finishes the names it is
// told to at once.
class RecordingManager : public ICommandExecutor {
public:
    void ExecuteCommand(const CommandData& command) override {
        // Set before Finish can be called below, since a finish releases the queue only when it
        // names the running command.
        queue->Current = command.Name;
        started.push_back(command.Name + "@" + std::to_string(frame));
        // Ends the command inside its own start, the tightest case for the queue's loop.
        if (instant.count(command.Name))
            queue->Finish(command.Name);
    }
    std::shared_ptr<CommandsQueue> queue;
    std::set<std::string> instant;
    std::vector<std::string> started;
    int frame = 0;
};

class CommandsQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue = CommandsQueue::Create(manager);
        manager->queue = queue;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so a command started during the step carries that frame's
            // number.
            ++manager->frame;
            ui.Step();
        }
    }
    void SendFinish(const std::string& name) {
        Signals::Send<IQueueAction>([&](IQueueAction& s) { s.Finish(name); });
    }

    // Declared first and so destroyed last: the manager and the queue members go while the engine
    // still exists.
    uitest::UiHarness ui;
    std::shared_ptr<RecordingManager> manager = std::make_shared<RecordingManager>();
    std::shared_ptr<CommandsQueue> queue;
};

TEST_F(CommandsQueueTest, CommandsOfOneFrameStartOnDifferentFrames) {
    manager->instant = {"M", "T"};
    queue->Run();
    queue->Add("M", Json::Array());
    queue->Add("T", Json::Array());
    Frames(6);
    ASSERT_EQ(manager->started.size(), 2u);
    // Skips a one-letter name and the @ sign, leaving the frame number: "M@2" gives "2". Longer
    // names would need another offset.
    EXPECT_NE(manager->started[0].substr(2), manager->started[1].substr(2));
    EXPECT_EQ(queue->Previous(), "T");
}

TEST_F(CommandsQueueTest, OnlyTheRunningNameReleasesTheQueue) {
    queue->Run();
    queue->Add("GI", Json::Array());
    queue->Add("PO", Json::Array());
    Frames(4);
    EXPECT_EQ(manager->started.size(), 1u);
    // PO is still waiting, so its finish is ignored; it neither releases GI nor removes PO from
    // the queue.
    SendFinish("PO");
    Frames(4);
    EXPECT_EQ(manager->started.size(), 1u);
    SendFinish("GI");
    Frames(4);
    ASSERT_EQ(manager->started.size(), 2u);
    EXPECT_EQ(manager->started[1].substr(0, 2), "PO");
}

TEST_F(CommandsQueueTest, LocalHoldBlocksUntilItsOwnFinish) {
    manager->instant = {"t"};
    queue->Run();
    queue->Add("WH", Json::Array());
    queue->Add("t", Json::Array());
    Frames(10);
    EXPECT_EQ(manager->started.size(), 1u);
    EXPECT_EQ(queue->Current, "WH");
    SendFinish("WH");
    Frames(4);
    EXPECT_EQ(manager->started.size(), 2u);
}

TEST_F(CommandsQueueTest, RunTwiceStartsOneLoopAndStopEmpties) {
    manager->instant = {"M", "T"};
    queue->Run();
    queue->Run();
    queue->Add("M", Json::Array());
    queue->Add("T", Json::Array());
    Frames(6);
    // A second loop would take the second command in the frame the first one finished.
    ASSERT_EQ(manager->started.size(), 2u);
    EXPECT_NE(manager->started[0].substr(2), manager->started[1].substr(2));
    // GI is not among the instant names, so Stop meets one command running and one waiting, and
    // has to drop both.
    queue->Add("GI", Json::Array());
    queue->Add("M", Json::Array());
    Frames(3);
    queue->Stop();
    EXPECT_EQ(queue->Current, "");
    EXPECT_EQ(queue->Previous(), "");
    EXPECT_FALSE(queue->IsRunning());
    EXPECT_EQ(queue->Count(), 0u);
    queue->Run();
    EXPECT_FALSE(queue->IsBusy());
    queue->Add("M", Json::Array());
    Frames(4);
    // The last start before Stop was GI, so an M here is the one added after the second Run: the
    // old GI no longer blocks.
    EXPECT_EQ(manager->started.back().substr(0, 1), "M");
}

TEST_F(CommandsQueueTest, ADestroyedQueueHearsNothing) {
    queue->Run();
    queue->Destroy();
    queue->Add("M", Json::Array());
    Frames(4);
    EXPECT_TRUE(manager->started.empty());
    // The fixture and the manager each hold the queue, so both pointers have to go before it can
    // be destroyed.
    queue.reset();
    manager->queue.reset();
    SendFinish("M");  // no subscriber left to reach
    Frames(2);
}

}  // namespace
