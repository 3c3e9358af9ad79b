// The framework's timer and the manager that steps it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/fabric/time_manager.h"
#include "game/fabric/timer.h"
#include "support/world_fixture.h"

namespace {

using game::TimeManager;
using game::Timer;

class TimerTest : public kesto_test::WorldTest {
 protected:
  // One frame per physics step, so steps and frames line up.
  void SetUp() override { frame_time = 0.02; }
  struct Heard {
    int started = 0, ticked = 0, looped = 0, stopped = 0;
  };
  // The handlers hold h by reference, so it must stay alive while the timer can still raise
  // events. Assigning a fresh Heard to it sets the counts to zero and leaves the subscriptions in
  // place.
  void Listen(Timer& t, Heard& h) {
    t.Started.Add(this, [&h](Timer&) { ++h.started; });
    t.Ticked.Add(this, [&h](Timer&) { ++h.ticked; });
    t.Looped.Add(this, [&h](Timer&) { ++h.looped; });
    t.Stopped.Add(this, [&h](Timer&) { ++h.stopped; });
  }
};

TEST_F(TimerTest, NewTimerIsIdleWithNothingSet) {
  Timer t;
  EXPECT_FLOAT_EQ(t.duration, 0.0f);
  EXPECT_FLOAT_EQ(t.tickRate, 0.0f);
  EXPECT_FALSE(t.loop);
  EXPECT_FALSE(t.isRunning);
}

TEST_F(TimerTest, RunsForItsDurationTickingEveryStep) {
  Timer t;
  Heard h;
  Listen(t, h);
  t.Start(0.1f);
  EXPECT_TRUE(t.isRunning);
  EXPECT_EQ(h.started, 1);
  Step(4);
  EXPECT_EQ(h.ticked, 4);
  // Four steps of 0.02 s make 0.08 of 0.1 s, hence 0.8.
  EXPECT_NEAR(t.PastNormalized(), 0.8f, 1e-4f);
  EXPECT_EQ(h.stopped, 0);
  // Five steps should reach 0.1 s, but the summed floats can fall just short. The sixth step and
  // the range of 5 to 6 ticks allow for that.
  Step(2);
  EXPECT_EQ(h.stopped, 1);
  EXPECT_FALSE(t.isRunning);
  EXPECT_LE(h.ticked, 6);
  EXPECT_GE(h.ticked, 5);
  Step(3);
  EXPECT_LE(h.ticked, 6);  // out of the manager
  EXPECT_EQ(TimeManager::Existing()->TimerCount(), 0u);
}

TEST_F(TimerTest, TickRateCountsTicks) {
  Timer t;
  Heard h;
  Listen(t, h);
  t.tickRate = 0.1f;
  t.Start(1.0f);
  // One step beyond 0.5 s keeps the fifth tick from hanging on float rounding.
  Step(26);  // 0.52 s: past 0.1, 0.2, 0.3, 0.4 and 0.5
  EXPECT_EQ(h.ticked, 5);
  EXPECT_EQ(t.tickCount, 5);
}

TEST_F(TimerTest, LoopingTimerRaisesLoopedAndKeepsRunning) {
  Timer t;
  Heard h;
  Listen(t, h);
  t.loop = true;
  t.Start(0.1f);
  // The four full rounds end at 0.1, 0.2, 0.3 and 0.4 s; the extra step again stays clear of the
  // edge.
  Step(21);  // 0.42 s
  EXPECT_EQ(h.looped, 4);
  EXPECT_EQ(t.loopCount, 4);
  EXPECT_TRUE(t.isRunning);
  EXPECT_EQ(h.stopped, 0);
}

// A new timer has a duration of 0, so Start has nothing to run: Stopped is raised within the call
// and Started is not.
TEST_F(TimerTest, StartWithoutDurationStopsAtOnce) {
  Timer t;
  Heard h;
  Listen(t, h);
  t.Start();
  EXPECT_EQ(h.stopped, 1);
  EXPECT_EQ(h.started, 0);
  EXPECT_FALSE(t.isRunning);
}

TEST_F(TimerTest, ForceStopIsSilentAndStopIsNot) {
  Timer t;
  Heard h;
  Listen(t, h);
  t.Start(1.0f);
  Step(3);
  // Clears the progress but not the duration, which is why the plain Start() below can run for 1 s
  // again.
  t.ForceStop();
  EXPECT_FALSE(t.isRunning);
  EXPECT_FLOAT_EQ(t.past, 0.0f);
  EXPECT_EQ(t.tickCount, 0);
  EXPECT_EQ(h.stopped, 0);
  t.Start();  // keeps its duration
  EXPECT_FLOAT_EQ(t.duration, 1.0f);
  t.Stop();
  EXPECT_EQ(h.stopped, 1);
}

TEST_F(TimerTest, RestartWithinOneStepKeepsTheTimerRunning) {
  Timer t;
  Heard h;
  Listen(t, h);
  t.Start(1.0f);
  Step(2);
  // A restart hands the timer out and in again before the next step.
  t.Start(1.0f);
  Step(5);
  EXPECT_TRUE(t.isRunning);
  // Five steps of 0.02 s since the restart; the two steps before it no longer count.
  EXPECT_NEAR(t.past, 0.1f, 1e-4f);
  EXPECT_EQ(TimeManager::Existing()->TimerCount(), 1u);
}

// The handler restarts the timer while its stop is still being carried out, so the stop must not
// take it out of the manager afterwards. Restarting on the first stop only keeps the test finite.
TEST_F(TimerTest, StoppingAndStartingAgainInsideAStopHandlerKeepsRunning) {
  Timer t;
  int stops = 0;
  t.Stopped.Add(this, [&](Timer& timer) {
    if (++stops == 1) timer.Start(0.1f);
  });
  t.Start(0.04f);
  Step(3);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(t.isRunning);
  Step(6);
  EXPECT_EQ(stops, 2);
}

TEST_F(TimerTest, TimerDestroyedInsideAnotherTimersTickLeavesSafely) {
  auto doomed = std::make_unique<Timer>();
  Timer killer;
  // Started before killer, so it is already with the manager when killer's first tick destroys it
  // in the middle of a step. Later ticks reset an empty pointer, which does nothing.
  doomed->Start(1.0f);
  killer.Ticked.Add(this, [&](Timer&) { doomed.reset(); });
  killer.Start(1.0f);
  Step(3);
  EXPECT_EQ(TimeManager::Existing()->TimerCount(), 1u);
}

TEST_F(TimerTest, TimeScaleZeroStopsTimers) {
  Timer t;
  t.Start(1.0f);
  Step(5);
  const float past = t.past;
  engine::Time::SetTimeScale(0.0f);
  Step(20);
  EXPECT_FLOAT_EQ(t.past, past);
}

TEST_F(TimerTest, DisposeClearsStateAndSubscribers) {
  Timer t;
  Heard h;
  Listen(t, h);
  t.loop = true;
  t.Start(1.0f);
  ASSERT_EQ(h.started, 1);
  t.Dispose();
  // Forgets the Started event from before Dispose, so the sum at the end covers just what is heard
  // afterwards.
  h = Heard{};
  EXPECT_FALSE(t.isRunning);
  EXPECT_FALSE(t.loop);
  EXPECT_FLOAT_EQ(t.duration, 0.0f);
  t.Start(0.1f);
  // Ten steps are 0.2 s, enough for the 0.1 s timer to start, tick and end; a sum of zero means
  // the subscribers are gone.
  Step(10);
  EXPECT_EQ(h.started + h.ticked + h.stopped, 0);
}

TEST_F(TimerTest, ManagerCountsDaysAndSessionsWhenMade) {
  using namespace std::chrono;
  // Noon puts each moment well inside its day.
  auto day = [](int y, int m, int d) {
    return engine::SystemTime(seconds(engine::DaysFromCivil(y, m, d) * 86400 + 12 * 3600));
  };
  auto clock = std::make_unique<engine::FixedClock>(day(2026, 3, 1), 0);
  // A borrowed pointer for moving the time on after the clock is handed over; it must not be used
  // once the source is replaced at the end.
  engine::FixedClock* c = clock.get();
  engine::Clock::SetSource(std::move(clock));
  struct Visit {
    engine::SystemTime at;
    int days, sessions, daily;
  };
  engine::Prefs::DeleteAll();
  // The second visit falls on the same day, so the sessions rise and the days don't. The third
  // falls on the next day, so the days rise and the daily count starts over at 1.
  const Visit visits[] = {{day(2026, 3, 1), 1, 1, 1}, {day(2026, 3, 1), 1, 2, 2}, {day(2026, 3, 2), 2, 3, 1}};
  for (const Visit& v : visits) {
    // The time must be set before Instance() makes the manager, since the counting happens as it
    // is made.
    c->Set(v.at);
    // A manager made again stands for the next start of the game.
    world.Destroy(TimeManager::Instance().Object());
    Step(1);
    EXPECT_EQ(engine::Prefs::GetInt(TimeManager::kDayCountKey), v.days);
    EXPECT_EQ(engine::Prefs::GetInt(TimeManager::kSessionCountKey), v.sessions);
    EXPECT_EQ(engine::Prefs::GetInt(TimeManager::kDailySessionCountKey), v.daily);
  }
  EXPECT_EQ(engine::Prefs::GetString(TimeManager::kLastDayKey), "2026-03-02");
  engine::Clock::SetSource(nullptr);
}

// The pointer comparison after the scene load shows that it is the same manager, not a new one
// made in its place.
TEST_F(TimerTest, ManagerIsMadeOnceAndSurvivesSceneLoads) {
  world.RegisterScene("Other", [](engine::World&) {});
  TimeManager& m = TimeManager::Instance();
  EXPECT_EQ(&TimeManager::Instance(), &m);
  EXPECT_TRUE(m.Object().IsPersistent());
  world.LoadSceneNow("Other");
  Step(1);
  EXPECT_EQ(TimeManager::Existing(), &m);
}

}  // namespace
