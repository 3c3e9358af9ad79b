#include "engine/core/frame_rate.h"

namespace engine {
namespace {
int g_target_rate = 0;
}  // namespace

void Application::SetTargetFrameRate(int rate) { g_target_rate = rate; }
int Application::TargetFrameRate() { return g_target_rate; }

double FramePacer::WaitAfterFrame(double now, int target_rate) {
  if (target_rate <= 0) {
    next_start_ = -1.0;
    return 0.0;
  }
  const double period = 1.0 / static_cast<double>(target_rate);
  if (next_start_ < 0.0) {
    // No earlier frame to measure from: the next one may begin now.
    next_start_ = now + period;
    return 0.0;
  }
  const double wait = next_start_ - now;
  if (wait < -period) {
    // More than a frame behind (a stall, a debugger): start the beat afresh.
    next_start_ = now + period;
    return 0.0;
  }
  next_start_ += period;
  return wait > 0.0 ? wait : 0.0;
}

}  // namespace engine
