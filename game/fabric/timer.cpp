/*
 * Start hands the timer to the TimeManager, whose calls to Step add up time, raise ticks and end
 * or loop the run. ForceStop is the reset shared by Start, Stop and Dispose.
 */
#include "game/fabric/timer.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/fabric/time_manager.h"

namespace game {

Timer::~Timer() {
  token_->alive = false;
  // Existing, not Instance, so destroying a timer never creates a manager.
  if (TimeManager* m = TimeManager::Existing()) m->Forget(*this);
}

void Timer::Start(float d) {
  if (isRunning) ForceStop();
  if (d > 0.0f) duration = d;
  if (duration <= 0.0f) {
    Stopped(*this);
    return;
  }
  startTime = engine::Time::RealtimeSinceStartup();
  isRunning = true;
  TimeManager::Instance().Add(*this);
  Started(*this);
}

void Timer::Stop() {
  ForceStop();
  // Raised after the reset, so handlers already read past as 0.
  Stopped(*this);
}

void Timer::ForceStop() {
  isRunning = false;
  startTime = 0.0f;
  past = 0.0f;
  tickCount = 0;
  loopCount = 0;
  if (TimeManager* m = TimeManager::Existing()) m->Remove(*this);
}

void Timer::Dispose() {
  ForceStop();
  duration = 0.0f;
  tickRate = 0.0f;
  loop = false;
  context = 0;
  Started.Clear();
  Ticked.Clear();
  Looped.Clear();
  Stopped.Clear();
}

float Timer::PastNormalized() const {
  if (duration <= 0.0f) return 1.0f;
  return std::clamp(past / duration, 0.0f, 1.0f);
}

void Timer::Step(float dt) {
  if (!isRunning) return;
  past += dt;
  if (tickRate <= 0.0f) {
    ++tickCount;
    // With tickRate 1 and steps of 0.4, the first tick comes at past 1.2; a step raises at most
    // one.
    Ticked(*this);
  } else if (past / tickRate > static_cast<float>(tickCount + 1)) {
    ++tickCount;
    Ticked(*this);
  }
  // A tick handler may have stopped or restarted it.
  if (!isRunning || past < duration) return;
  if (loop) {
    const int whole = static_cast<int>(past / duration);
    // With duration 2 and past 5, loopCount becomes 2; a step that crosses several laps raises
    // Looped once.
    if (whole > loopCount) {
      loopCount = whole;
      Looped(*this);
    }
  } else {
    Stop();
  }
}

}  // namespace game
