/*
 * Checks coroutines that a component owns and the engine resumes frame by frame. The small
 * routines write to the log each time they run, so a test can start one, call Step and read from
 * Take() exactly how far it got. Covered are the kinds of wait, the ways a routine ends early,
 * refusal on an inactive object and the handling of exceptions, with RoutineCount() confirming
 * that ended routines are no longer held by the engine.
 */
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::Log;

namespace {

class Host : public Component {};

// Writes one entry per resume, and "done" on the resume after the last wait. A count of 2 gives
// "frame 0" inside the start call, "frame 1" in the first Step and "done" in the second; a count
// of 0 finishes without waiting at all.
Routine Frames(Log* log, int count) {
    for (int i = 0; i < count; ++i) {
        log->push_back("frame " + std::to_string(i));
        co_await NextFrame{};
    }
    log->push_back("done");
}

Routine Seconds(Log* log, float seconds, bool realtime) {
    log->push_back("begin");
    if (realtime)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    log->push_back("end");
}

// The flag is read through the pointer at each check, so the variable must outlive the routine.
Routine Until(Log* log, const bool* flag) {
    co_await WaitUntil([flag] { return *flag; });
    log->push_back("flag");
}

// The wait comes first so that the exception leaves a resume inside Step and not the
// StartCoroutine call itself.
Routine Throws(Log* log) {
    log->push_back("before");
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
}

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = GameObject::Create("host");
        host = object->AddComponent<Host>();
    }
    // Plain pointers do not keep their targets alive. A test that destroys the host must not use
    // it after the following Step.
    GameObject* object = nullptr;
    Host* host = nullptr;
};

TEST_F(RoutineTest, RunsToFirstWaitInsideStartThenOncePerFrame) {
    int id = host->StartCoroutine(Frames(&log, 2));
    EXPECT_GT(id, 0);
    EXPECT_EQ(Take(), (Log{"frame 0"}));
    Step();
    EXPECT_EQ(Take(), (Log{"frame 1"}));
    Step();
    EXPECT_EQ(Take(), (Log{"done"}));
    Step();
    EXPECT_TRUE(Take().empty());
    host->StopCoroutine(id);                               // finished: ignored
    EXPECT_GT(host->StartCoroutine(Frames(&log, 0)), id);  // ids are never reused
}

TEST_F(RoutineTest, WaitsOnTheChosenClock) {
    struct Case {
        const char* name;
        bool realtime;
        float timeScale;
        // Each frame adds 0.25 times the time scale: two frames reach 0.5 at full speed, and four
        // at half speed with 0.125 each. The value -1 marks a wait that must not end.
        int framesUntilEnd;  // at dt 0.25 for a 0.5 s wait
    };
    for (const Case& c :
         {Case{"game time", false, 1, 2}, Case{"half speed", false, 0.5f, 4},
          Case{"paused game time", false, 0, -1}, Case{"realtime while paused", true, 0, 2}}) {
        SCOPED_TRACE(c.name);
        eng().time().timeScale = c.timeScale;
        host->StartCoroutine(Seconds(&log, 0.5f, c.realtime));
        EXPECT_EQ(Take(), (Log{"begin"}));
        int frames = 0;
        // The limit of 10 frames lets the paused case finish, as its clock stands still and "end"
        // would not come.
        while (frames < 10 && log.empty()) {
            Step(1, 0.25f);
            ++frames;
        }
        if (c.framesUntilEnd < 0) {
            EXPECT_TRUE(log.empty());
            // Drops the routine that is still waiting, so the next case starts with none left
            // over.
            host->StopAllCoroutines();
        } else {
            EXPECT_EQ(frames, c.framesUntilEnd);
            EXPECT_EQ(Take(), (Log{"end"}));
        }
    }
}

TEST_F(RoutineTest, ZeroWaitStillLastsIntoTheNextFrame) {
    host->StartCoroutine(Seconds(&log, 0, false));
    EXPECT_EQ(Take(), (Log{"begin"}));
    Step();
    EXPECT_EQ(Take(), (Log{"end"}));
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
    bool flag = true;
    host->StartCoroutine(Until(&log, &flag));
    EXPECT_TRUE(log.empty());  // already true, but never inside the start call
    // Lowered before the first Step, so a result remembered from the start call would wrongly let
    // the routine finish in the next three frames.
    flag = false;
    Step(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    Step();
    EXPECT_EQ(Take(), (Log{"flag"}));
}

TEST_F(RoutineTest, StopsAndOwnerLifetime) {
    // Stopped by id, by StopAll, by deactivation and by destruction; not by disabling.
    int byId = host->StartCoroutine(Frames(&log, 100));
    host->StopCoroutine(byId);
    host->StartCoroutine(Frames(&log, 100));
    host->StopAllCoroutines();
    // Throws away the two "frame 0" entries written inside the start calls; anything logged after
    // this would come from a stopped routine.
    Take();
    Step();
    EXPECT_TRUE(Take().empty());

    host->StartCoroutine(Frames(&log, 100));
    host->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Log{"frame 0", "frame 1"}));
    host->SetEnabled(true);

    // Ends the routine left over from the disabling check. Activating the object again does not
    // bring it back, hence the empty log and the count of zero.
    object->SetActive(false);
    object->SetActive(true);
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(eng().RoutineCount(), 0u);

    host->StartCoroutine(Frames(&log, 100));
    Take();
    Destroy(host);  // a doomed component's routines do not resume
    Step();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(eng().RoutineCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    object->SetActive(false);
    // The routine object is built before StartCoroutine is entered, yet the log stays empty, so
    // its body does not begin until a start is accepted.
    EXPECT_THROW(host->StartCoroutine(Frames(&log, 1)), std::logic_error);
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsReported) {
    host->StartCoroutine(Throws(&log));
    // More frames than the routine needs, to show that the failure is reported once and the
    // routine is not resumed again.
    Step(3);
    EXPECT_EQ(Take(), (Log{"before"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "routine: routine failed");
    errors.clear();
    EXPECT_EQ(eng().RoutineCount(), 0u);
}

// Takes the id by pointer because the id is known only after StartCoroutine returns. The first
// wait makes sure the caller has stored it before it is read here.
Routine StopsItself(Log* log, Host* host, int* id) {
    co_await NextFrame{};
    host->StopCoroutine(*id);  // the frame must survive until this step returns
    log->push_back("after stop");
    co_await NextFrame{};
    log->push_back("never");
}

Routine DeactivatesItsObject(Log* log, GameObject* object) {
    co_await NextFrame{};
    object->SetActive(false);
    // Still reached: ending the routine from inside lets the current step run on to its next wait,
    // and just the resume after that is cancelled.
    log->push_back("after deactivate");
    co_await NextFrame{};
    log->push_back("never");
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDeactivateItsObject) {
    int id = 0;
    id = host->StartCoroutine(StopsItself(&log, host, &id));
    Step(3);
    EXPECT_EQ(Take(), (Log{"after stop"}));
    host->StartCoroutine(DeactivatesItsObject(&log, object));
    Step(3);
    EXPECT_EQ(Take(), (Log{"after deactivate"}));
    EXPECT_EQ(eng().RoutineCount(), 0u);
}

}  // namespace
