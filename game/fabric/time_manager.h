#pragma once
// Advances the framework's timers at every physics step. Made on first use
// on an object of its own that survives scene loads; counts days and
// sessions when it is made.
#include <vector>

#include "engine/core/object.h"

namespace game {

class Timer;

class TimeManager final : public engine::Component {
 public:
  static constexpr const char* kLastDayKey = "TimeManager_LastDay";
  static constexpr const char* kDayCountKey = "TimeManager_DayCount";
  static constexpr const char* kSessionCountKey = "TimeManager_SessionCount";
  static constexpr const char* kDailySessionCountKey = "TimeManager_DailySessionCount";

  // The manager of the current world, made when there is none.
  static TimeManager& Instance();
  // The manager when one exists, else null.
  static TimeManager* Existing();

  // A timer handed in joins at the next step; one handed out leaves then.
  // Handing a timer in cancels a pending hand-out and the other way round,
  // so a restart within one step keeps it running.
  void Add(Timer& timer);
  void Remove(Timer& timer);
  // A timer being destroyed: gone from every list at once.
  void Forget(const Timer& timer);

  std::size_t TimerCount() const;

  void OnCreate() override;
  void OnFixedUpdate() override;

 private:
  void CountSession();

  std::vector<Timer*> timers;
  std::vector<Timer*> timersToAdd;
  std::vector<Timer*> timersToRemove;
  bool stepping_ = false;
};

}  // namespace game
