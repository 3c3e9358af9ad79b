// Frame pacing: a loop on a fast display still runs at the target rate.
#include "engine/core/frame_rate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Frames a loop starts in `seconds` on a display of `display_hz` with vsync:
// each present waits for the next refresh, then the pacer's wait is slept.
int FramesIn(double seconds, double display_hz, int target, double work = 0.002) {
  engine::FramePacer pacer;
  const double refresh = 1.0 / display_hz;
  double now = 0.0;
  int frames = 0;
  while (now < seconds) {
    ++frames;
    now += work;
    now = std::ceil(now / refresh - 1e-9) * refresh;  // the present
    now += pacer.WaitAfterFrame(now, target);
  }
  return frames;
}

TEST(FramePacerTest, TheTargetRateHoldsOnFastDisplays) {
  struct Case {
    double display_hz;
    int target;
    int frames_in_ten_seconds;
  };
  for (const Case c :
       {Case{60, 60, 600}, Case{120, 60, 600}, Case{144, 60, 600}, Case{144, 0, 1440}, Case{120, -1, 1200}}) {
    SCOPED_TRACE(::testing::Message() << c.display_hz << " Hz, target " << c.target);
    EXPECT_NEAR(FramesIn(10.0, c.display_hz, c.target), c.frames_in_ten_seconds, 2);
  }
}

TEST(FramePacerTest, ALateFrameIsNotFollowedByABurst) {
  engine::FramePacer pacer;
  EXPECT_EQ(pacer.WaitAfterFrame(0.0, 60), 0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(0.005, 60), 1.0 / 60 - 0.005, 1e-9);
  // A half-second stall: the next frame begins at once, then the beat resumes.
  EXPECT_EQ(pacer.WaitAfterFrame(0.6, 60), 0.0);
  EXPECT_NEAR(pacer.WaitAfterFrame(0.605, 60), 1.0 / 60 - 0.005, 1e-9);
}

TEST(FramePacerTest, TheApplicationKeepsItsTargetRate) {
  EXPECT_EQ(engine::Application::TargetFrameRate(), 0);
  engine::Application::SetTargetFrameRate(60);
  EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
}

}  // namespace
