#pragma once
// The view framework's timer: a plain object advanced by the TimeManager at
// every physics step, so it follows scaled game time and stands still while
// the time scale is 0.
#include <memory>

#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace game {

class Timer final {
 public:
  using TimeEvent = engine::Event<Timer&>;

  Timer() = default;
  // A timer that goes away mid-run leaves the manager at once.
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  float duration = 0.0f;
  float tickRate = 0.0f;  // 0: a tick at every step
  float startTime = 0.0f;
  float past = 0.0f;
  bool loop = false;
  int context = 0;
  int tickCount = 0;
  int loopCount = 0;
  bool isRunning = false;

  TimeEvent Started;
  TimeEvent Ticked;
  TimeEvent Looped;
  TimeEvent Stopped;

  // A running timer is force-stopped first. d > 0 replaces the duration; a
  // duration of 0 or less stops at once (raising Stopped).
  void Start(float d = 0.0f);
  // ForceStop, then Stopped.
  void Stop();
  // Idle and reset, out of the manager, without an event.
  void ForceStop();
  // Clears the state and every subscriber.
  void Dispose();
  // past / duration, clamped to 0..1.
  float PastNormalized() const;

  // One physics step of the TimeManager.
  void Step(float dt);

  const std::shared_ptr<engine::LifeToken>& LifeTokenPtr() const { return token_; }

 private:
  std::shared_ptr<engine::LifeToken> token_ = std::make_shared<engine::LifeToken>();
};

}  // namespace game
