/*
 * Answers time queries from the TimeState of the current world, which must exist. World::Tick
 * moves the clocks on, so repeated clock reads between ticks agree.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

float Time::DeltaTime() {
  const TimeState& t = World::Current().GetTime();
  return t.in_fixed_step ? t.fixed_delta_time : t.delta_time;
}
float Time::UnscaledDeltaTime() { return World::Current().GetTime().unscaled_delta_time; }
double Time::TimeSinceStart() { return World::Current().GetTime().time; }
double Time::UnscaledTime() { return World::Current().GetTime().unscaled_time; }
float Time::RealtimeSinceStartup() { return static_cast<float>(World::Current().GetTime().unscaled_time); }
float Time::TimeScale() { return World::Current().GetTime().time_scale; }
// Negative scales become 0, so -1 stops scaled time instead of reversing it; delta_time follows at
// the next Tick.
void Time::SetTimeScale(float scale) { World::Current().GetTime().time_scale = std::max(0.0f, scale); }
float Time::FixedDeltaTime() { return World::Current().GetTime().fixed_delta_time; }
long long Time::FrameCount() { return World::Current().GetTime().frame_count; }

}  // namespace engine
