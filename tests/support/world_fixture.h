#pragma once
// A headless world for tests: step frames at a fixed frame time and read
// the captured log.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace kesto_test {

class WorldTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Tick(frame_time);
  }
  void StepSeconds(double seconds) {
    const int frames = static_cast<int>(seconds / frame_time + 0.5);
    Step(frames);
  }
  long long Frame() const { return world.GetTime().frame_count; }

  engine::World world;
  engine::LogCapture log;
  double frame_time = kFrame;
};

}  // namespace kesto_test
