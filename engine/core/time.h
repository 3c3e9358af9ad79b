#pragma once
// Frame time of the current world. Scaled time stops at time scale 0;
// unscaled time does not.
namespace engine {

struct TimeState {
  double time = 0.0;           // scaled seconds since start
  double unscaled_time = 0.0;  // unscaled seconds since start
  double fixed_time = 0.0;     // scaled time of the last fixed step
  float delta_time = 0.0f;
  float unscaled_delta_time = 0.0f;
  float time_scale = 1.0f;
  float fixed_delta_time = 0.02f;
  float maximum_delta_time = 0.1f;  // a long frame counts as at most this
  long long frame_count = 0;
  bool in_fixed_step = false;
};

class Time {
 public:
  // Inside a fixed step, DeltaTime is the fixed step length.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static double TimeSinceStart();
  static double UnscaledTime();
  static float RealtimeSinceStartup();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  static long long FrameCount();
};

}  // namespace engine
