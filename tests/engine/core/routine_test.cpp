// Routines against the frame loop: waits, time scale, stopping.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "support/world_fixture.h"

namespace {

using engine::Routine;
using kesto_test::WorldTest;

// Routines start through a component, so this one adds no behaviour of its own and serves only as
// their owner.
class Host : public engine::Component {};

// Each test gets a fresh host in the world that the base fixture provides. Routines write frame
// numbers into marks through a raw pointer, so marks has to outlive every routine still waiting.
class RoutineTest : public WorldTest {
 protected:
  void SetUp() override { host = world.CreateObject("host").AddComponent<Host>(); }
  Host* host = nullptr;
  std::vector<long long> marks;
};

using engine::World;

// Writes the frame number before each wait, so n marks take n waits: the last resume only leaves
// the loop and ends the routine.
Routine MarkEachFrame(World* w, std::vector<long long>* marks, int n) {
  for (int i = 0; i < n; ++i) {
    marks->push_back(w->GetTime().frame_count);
    co_await engine::NextFrame{};
  }
}

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  Step(3);
  // Calling the coroutine only creates it. StartRoutine runs the body up to its first wait, which
  // puts mark 3 in the list before another frame passes.
  host->StartRoutine(MarkEachFrame(&world, &marks, 3));
  EXPECT_EQ(marks, (std::vector<long long>{3}));
  // Frames 4 and 5 add the other two marks. The third step is needed for the resume in frame 6,
  // where the loop ends and the running count falls to zero.
  Step(3);
  EXPECT_EQ(marks, (std::vector<long long>{3, 4, 5}));
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

// Leaves a single mark, the frame in which the wait ended, so an empty list means the routine is
// still waiting.
Routine WaitScaled(std::vector<long long>* marks, World* w, double s) {
  co_await engine::Seconds{s};
  marks->push_back(w->GetTime().frame_count);
}

Routine WaitReal(std::vector<long long>* marks, World* w, double s) {
  co_await engine::RealSeconds{s};
  marks->push_back(w->GetTime().frame_count);
}

TEST_F(RoutineTest, SecondsEndInTheFrameTheTimeIsReached) {
  host->StartRoutine(WaitScaled(&marks, &world, 0.5));
  // Frames last 1/60 s here, so 0.5 s is reached in frame 30. Stopping at 29 first shows that the
  // wait does not end a frame early.
  Step(29);
  EXPECT_TRUE(marks.empty());
  Step();
  EXPECT_EQ(marks, (std::vector<long long>{30}));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
  engine::Time::SetTimeScale(0.0f);
  host->StartRoutine(WaitScaled(&marks, &world, 0.1));
  host->StartRoutine(WaitReal(&marks, &world, 0.1));
  // In 60 frames only the real wait ends: 0.1 s is 6 frames, hence the single mark 6. The scaled
  // wait has gained no time at all.
  Step(60);
  EXPECT_EQ(marks, (std::vector<long long>{6}));
  engine::Time::SetTimeScale(1.0f);
  // The scaled wait still has its full 0.1 s to go, and six frames at normal scale cover it.
  Step(6);
  EXPECT_EQ(marks.size(), 2u);
}

TEST_F(RoutineTest, TimeScaleStretchesScaledWaitsAndFixedSteps) {
  engine::Time::SetTimeScale(0.5f);
  host->StartRoutine(WaitScaled(&marks, &world, 0.5));
  // At half scale each frame adds 1/120 s, so 0.5 s of scaled time takes 60 frames instead of 30.
  Step(59);
  EXPECT_TRUE(marks.empty());
  Step();
  EXPECT_EQ(marks, (std::vector<long long>{60}));
  EXPECT_EQ(world.FixedStepCount(), 25);  // 0.5 s of scaled time in 0.02 s steps
}

TEST_F(RoutineTest, LongFrameCountsAsAtMostATenthOfASecond) {
  // The 5 s frame is cut to 0.1 s before anything uses it. Fixed steps follow the cut value: 0.1 /
  // 0.02 gives 5, not 250.
  world.Tick(5.0);
  EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), 0.1f);
  EXPECT_EQ(world.FixedStepCount(), 5);
}

// The predicate captures the pointer and not the value, so a change the test makes between frames
// is seen at the next poll.
Routine WaitUntil(bool* flag, std::vector<long long>* marks, World* w) {
  co_await engine::Until{[flag] { return *flag; }};
  marks->push_back(w->GetTime().frame_count);
}

TEST_F(RoutineTest, UntilPollsOncePerFrameAndSkipsWhenAlreadyTrue) {
  bool flag = true;
  host->StartRoutine(WaitUntil(&flag, &marks, &world));
  // A predicate that is true at once does not suspend, so the mark carries frame 0, before any
  // step.
  EXPECT_EQ(marks, (std::vector<long long>{0}));
  flag = false;
  host->StartRoutine(WaitUntil(&flag, &marks, &world));
  Step(4);
  EXPECT_EQ(marks.size(), 1u);
  // Setting the flag resumes nothing by itself. The poll in frame 5 finds it true, which gives the
  // second mark.
  flag = true;
  Step();
  EXPECT_EQ(marks, (std::vector<long long>{0, 5}));
}

Routine Child(std::vector<long long>* marks, World* w) {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  marks->push_back(w->GetTime().frame_count);
}

// The minus sign tells the parent's mark from the child's when both fall in the same frame.
Routine Parent(std::vector<long long>* marks, World* w) {
  co_await Child(marks, w);
  marks->push_back(-w->GetTime().frame_count);
}

TEST_F(RoutineTest, AwaitingARoutineResumesWhenTheChildEnds) {
  host->StartRoutine(Parent(&marks, &world));
  Step(2);
  // The child's two waits end in frame 2, and the parent goes on in that same frame, after the
  // child's mark and without a frame's delay.
  EXPECT_EQ(marks, (std::vector<long long>{2, -2}));
}

// Writes -1 instead of the frame number if the routine resumes before the late hook has run, so
// one mark checks both order and frame.
Routine EndOfFrameMark(std::vector<long long>* marks, World* w, bool* late_ran) {
  co_await engine::EndOfFrame{};
  // After the after-frame hooks of the same frame.
  marks->push_back(*late_ran ? w->GetTime().frame_count : -1);
}

class LateFlag : public engine::Component {
 public:
  bool* flag = nullptr;
  void OnLateUpdate() override { *flag = true; }
};

TEST_F(RoutineTest, EndOfFrameResumesAfterTheFrameInTheSameFrame) {
  bool late_ran = false;
  host->Object().AddComponent<LateFlag>()->flag = &late_ran;
  Step();
  // Frame 1 has already set the flag. Without this reset the routine would see it true in frame 2
  // even if it resumed too early.
  late_ran = false;
  host->StartRoutine(EndOfFrameMark(&marks, &world, &late_ran));
  Step();
  EXPECT_EQ(marks, (std::vector<long long>{2}));
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
  auto h = host->StartRoutine(MarkEachFrame(&world, &marks, 100));
  EXPECT_TRUE(h.IsRunning());
  Step(2);
  host->Object().SetActive(false);
  EXPECT_FALSE(h.IsRunning());
  // Activating the object again does not bring the stopped routine back: the count stays at 3,
  // from the start and frames 1 and 2.
  host->Object().SetActive(true);
  Step(3);
  EXPECT_EQ(marks.size(), 3u);
  // Disabling the component alone does not stop them.
  auto h2 = host->StartRoutine(MarkEachFrame(&world, &marks, 100));
  host->SetEnabled(false);
  Step();
  EXPECT_TRUE(h2.IsRunning());
  world.Destroy(host->Object());
  // Checked before the next step, as destruction has to end the routine at once. The step that
  // follows runs the loop with the host's object destroyed.
  EXPECT_FALSE(h2.IsRunning());
  Step();
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectWarnsAndDoesNothing) {
  host->Object().SetActive(false);
  auto h = host->StartRoutine(MarkEachFrame(&world, &marks, 3));
  EXPECT_FALSE(h.IsRunning());
  // Not even the part before the first wait has run, or there would be one mark.
  EXPECT_TRUE(marks.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "inactive"));
}

// A coroutine may only be destroyed while it is suspended, so stopping it from inside its own body
// cannot free it there and then. The body carries on to its next co_await and is not resumed from
// it.
Routine StopSelf(Host* host, std::vector<long long>* marks) {
  marks->push_back(1);
  host->Object().SetActive(false);  // stops this very routine
  marks->push_back(2);              // runs on to the next wait
  co_await engine::NextFrame{};
  marks->push_back(3);
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  auto h = host->StartRoutine(StopSelf(host, &marks));
  // The handle already reports the end when StartRoutine returns, although the body ran on to mark
  // 2 after the stop.
  EXPECT_FALSE(h.IsRunning());
  host->Object().SetActive(true);
  Step(3);
  EXPECT_EQ(marks, (std::vector<long long>{1, 2}));
}

TEST_F(RoutineTest, StopByHandle) {
  auto h = host->StartRoutine(MarkEachFrame(&world, &marks, 100));
  Step();
  host->StopRoutine(h);
  Step(3);
  EXPECT_EQ(marks.size(), 2u);
  host->StopRoutine(h);  // a stale handle is harmless
}

// Routine bookkeeping and running flags are reused: a routine that takes
// over an ended one's keeps nothing of its wait, and a handle to the ended
// routine goes on saying it has ended however many routines come after.
TEST_F(RoutineTest, AReusedRoutineStateStartsCleanAndOldHandlesStayEnded) {
  // Stays false throughout, so an entry in waited could only come from the stopped routine being
  // resumed.
  bool never = false;
  std::vector<long long> waited;
  auto stopped = host->StartRoutine(WaitUntil(&never, &waited, &world));
  ASSERT_TRUE(stopped.IsRunning());
  const engine::RoutineHandle watcher = stopped;  // looks on after the stop
  host->StopRoutine(stopped);
  // With n = 1 this routine ends by itself in the next step, so both ways of ending, stopped and
  // finished, are covered by an old handle.
  auto kept = host->StartRoutine(MarkEachFrame(&world, &marks, 1));
  Step();  // the ended routines' states go back for reuse
  EXPECT_FALSE(kept.IsRunning());

  // Many routines after them, each on a reused state: each runs its own
  // waits, the predicate of the stopped one is never asked again.
  std::vector<engine::RoutineHandle> handles;
  // Each of the 300 routines marks once at its start and once in the next frame, then ends in the
  // second: 600 marks a round. Later rounds start after the earlier ones have ended, so states can
  // be taken over again and again.
  for (int round = 0; round < 3; ++round) {
    marks.clear();
    for (int i = 0; i < 300; ++i) handles.push_back(host->StartRoutine(MarkEachFrame(&world, &marks, 2)));
    for (const auto& h : handles) EXPECT_TRUE(h.IsRunning());
    EXPECT_FALSE(kept.IsRunning());
    EXPECT_FALSE(watcher.IsRunning());
    Step(2);
    EXPECT_EQ(marks.size(), 600u);
    for (const auto& h : handles) EXPECT_FALSE(h.IsRunning());
    handles.clear();
  }
  EXPECT_TRUE(waited.empty());
  EXPECT_FALSE(kept.IsRunning());
  EXPECT_FALSE(watcher.IsRunning());
  EXPECT_EQ(world.RunningRoutineCount(), 0u);
}

}  // namespace
