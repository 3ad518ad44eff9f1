/*
 * Checks how coroutines started on a behaviour wait, nest, stop and end with their owner. A
 * routine runs at once up to its first wait, and the engine resumes it during later frames, so the
 * tests advance the harness and look at counters or recorded steps. Routines belong to the object
 * they were started on: deactivating or destroying it ends them, while disabling only the
 * behaviour does not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

class Timers : public Behaviour {
public:
    int scaledTicks = 0;
    int realTicks = 0;
    std::vector<std::string> steps;
    bool flag = false;

    // Loops without end, so it runs until it is stopped or its owner is deactivated or destroyed.
    // The counter shows how many full waits have passed.
    Routine CountScaled() {
        for (;;) {
            co_await WaitSeconds(1.0f);
            ++scaledTicks;
        }
    }
    Routine CountReal() {
        for (;;) {
            co_await WaitRealSeconds(1.0f);
            ++realTicks;
        }
    }
    Routine Inner() {
        steps.push_back("inner start");
        co_await WaitSeconds(0.5f);
        steps.push_back("inner end");
    }
    Routine Outer() {
        steps.push_back("outer start");
        // Suspends this routine until the inner one has finished, so the inner steps fall between
        // the two outer ones.
        co_await Inner();
        steps.push_back("after inner");
        co_await WaitUntil([this] { return flag; });
        steps.push_back("after flag");
        co_await NextFrame();
        steps.push_back("next frame");
    }
    void Tick() { steps.push_back("invoked"); }
};

class RoutineTest : public ::testing::Test {
protected:
    // Builds a scene with one behaviour to own the routines. The reference is valid until that
    // object is destroyed.
    Timers& Make() {
        Timers* t = nullptr;
        h.Build([&](Scene& s) { t = &s.CreateObject("timers").AddComponent<Timers>(); });
        return *t;
    }
    Harness h;
};

TEST_F(RoutineTest, ScaledWaitsStandStillAtTimeScaleZeroWhileRealWaitsGoOn) {
    Timers& t = Make();
    t.StartRoutine(t.CountScaled());
    t.StartRoutine(t.CountReal());
    // The extra 0.05 s keeps the checks clear of the exact second, where a wait could end one
    // frame to either side.
    h.Advance(2.05);
    EXPECT_EQ(t.scaledTicks, 2);
    EXPECT_EQ(t.realTicks, 2);

    h.SetTimeScale(0.0f);
    h.Advance(3.0);
    EXPECT_EQ(t.scaledTicks, 2);
    EXPECT_EQ(t.realTicks, 5);

    h.SetTimeScale(1.0f);
    // The third scaled wait had already begun before the pause, so its 0.05 s plus this second
    // complete it.
    h.Advance(1.0);
    EXPECT_EQ(t.scaledTicks, 3);
}

TEST_F(RoutineTest, NestedRoutinesAndConditionsReadTopToBottom) {
    Timers& t = Make();
    RoutineHandle handle = t.StartRoutine(t.Outer());
    // Runs at once up to its first wait.
    EXPECT_EQ(t.steps, (std::vector<std::string>{"outer start", "inner start"}));
    h.Advance(0.6);
    EXPECT_EQ(t.steps.back(), "after inner");
    // The condition is still false, so the routine stays where it is however many frames pass.
    h.Step(5);
    EXPECT_EQ(t.steps.back(), "after inner");
    t.flag = true;
    // The condition is seen to hold in this frame, and the wait for the next frame that follows
    // holds the last step back by one more.
    h.Step();
    EXPECT_EQ(t.steps.back(), "after flag");
    EXPECT_TRUE(handle.running());
    h.Step();
    EXPECT_EQ(t.steps.back(), "next frame");
    EXPECT_FALSE(handle.running());
    // Counts nested routines too, so the inner one has been released along with the outer.
    EXPECT_EQ(h.engine().routines().liveCount(), 0);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingTheBehaviourDoesNot) {
    Timers& t = Make();
    t.StartRoutine(t.CountScaled());
    t.SetEnabled(false);
    h.Advance(1.05);
    EXPECT_EQ(t.scaledTicks, 1);
    EXPECT_EQ(t.runningRoutines(), 1);

    t.sceneObject().SetActive(false);
    EXPECT_EQ(t.runningRoutines(), 0);
    t.sceneObject().SetActive(true);
    h.Advance(2.0);
    EXPECT_EQ(t.scaledTicks, 1);  // not restarted by reactivation
}

TEST_F(RoutineTest, DestructionEndsRoutinesAndInvokes) {
    Timers& t = Make();
    t.StartRoutine(t.Outer());
    // Leaves two things pending on the object, a routine suspended inside a nested one and a
    // delayed call, so that its destruction has both to clear up.
    t.Invoke(&Timers::Tick, 1.0f);
    EXPECT_TRUE(t.IsInvoking(&Timers::Tick));
    Destroy(t.sceneObject());
    h.Step();
    EXPECT_EQ(h.engine().routines().liveCount(), 0);
    h.Advance(2.0);  // nothing runs into the freed behaviour (the sanitizer build checks)
}

TEST_F(RoutineTest, StoppingByHandleAndCancellingAnInvoke) {
    Timers& t = Make();
    RoutineHandle a = t.StartRoutine(t.CountScaled());
    RoutineHandle b = t.StartRoutine(t.CountReal());
    t.StopRoutine(a);
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    t.Invoke(&Timers::Tick, 0.5f);
    t.CancelInvoke(&Timers::Tick);
    // Long enough for one tick of the second routine and for the cancelled call to have come due,
    // so the empty step list shows that it was dropped.
    h.Advance(1.05);
    EXPECT_EQ(t.scaledTicks, 0);
    EXPECT_EQ(t.realTicks, 1);
    EXPECT_TRUE(t.steps.empty());

    t.Invoke(&Timers::Tick, 0.5f);
    h.Advance(0.6);
    EXPECT_EQ(t.steps, (std::vector<std::string>{"invoked"}));
    EXPECT_FALSE(t.IsInvoking(&Timers::Tick));
    t.StopAllRoutines();
    EXPECT_FALSE(b.running());
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
    Timers& t = Make();
    RoutineHandle inner = t.StartRoutine(t.Inner());
    bool done = false;
    // The handle is passed as a parameter, so the coroutine keeps its own copy across waits. The
    // flag is held by reference and must outlive the routine.
    auto waiter = [](RoutineHandle other, bool& flag) -> Routine {
        co_await other;
        flag = true;
    };
    t.StartRoutine(waiter(inner, done));
    // The inner wait lasts 0.5 s: 0.4 s is too short, and the next 0.2 s bring the total to 0.6 s.
    h.Advance(0.4);
    EXPECT_FALSE(done);
    h.Advance(0.2);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateTicks) {
    struct Late : Behaviour {
        std::vector<std::string>* log;
        void LateUpdate() override { log->push_back("late"); }
    };
    Timers& t = Make();
    auto& late = t.sceneObject().AddComponent<Late>();
    late.log = &t.steps;
    auto eof = [](std::vector<std::string>& log) -> Routine {
        co_await EndOfFrame();
        log.push_back("end of frame");
        co_await EndOfFrame();
        log.push_back("end of next frame");
    };
    h.Step();
    // Drops the entry that the late tick made in the warm-up frame, so the comparison starts
    // empty.
    t.steps.clear();
    t.StartRoutine(eof(t.steps));
    // The first wait ends after this frame's late tick. The second, begun at the end of the frame,
    // must hold until the end of the next one and not resume straight away.
    h.Step();
    EXPECT_EQ(t.steps, (std::vector<std::string>{"late", "end of frame"}));
    h.Step();
    EXPECT_EQ(t.steps.back(), "end of next frame");
}

}  // namespace
