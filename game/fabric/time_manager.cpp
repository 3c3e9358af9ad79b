/*
 * Finds or makes the manager, queues timers for it and steps them. Add and Remove touch only the
 * pending lists, which OnFixedUpdate merges before its walk, so a handler may start or stop timers
 * without resizing the list being walked. Forget edits the main list directly, since a destroyed
 * timer cannot wait for the next merge. The session and day counters are kept in prefs.
 */
#include "game/fabric/time_manager.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/core/clock.h"
#include "engine/core/prefs.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/fabric/timer.h"

namespace game {
namespace {

engine::Ref<TimeManager>& Cached() {
  static engine::Ref<TimeManager> manager;
  return manager;
}

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

TimeManager& TimeManager::Instance() {
  if (TimeManager* m = Existing()) return *m;
  engine::SceneObject& object = engine::World::Current().CreateObject("TimeManager");
  object.SetPersistent();
  TimeManager* m = object.AddComponent<TimeManager>();
  Cached() = m;
  return *m;
}

TimeManager* TimeManager::Existing() {
  if (TimeManager* m = Cached().Get()) return m;
  engine::World* world = engine::World::CurrentOrNull();
  // Without a world there is nothing to search, so a timer destroyed that late simply finds no
  // manager.
  if (!world) return nullptr;
  TimeManager* m = world->FindObjectOfType<TimeManager>(true);
  Cached() = m;
  return m;
}

void TimeManager::OnCreate() { CountSession(); }

void TimeManager::CountSession() {
  const engine::LocalDateTime now = engine::Clock::LocalNow();
  const std::string today = fmt::format("{:04}-{:02}-{:02}", now.year, now.month, now.day);
  engine::Prefs::SetInt(kSessionCountKey, engine::Prefs::GetInt(kSessionCountKey) + 1);
  // Two launches on one day give daily counts 1 and 2; the first launch on another date raises the
  // day count and starts again at 1.
  if (engine::Prefs::GetString(kLastDayKey) != today) {
    engine::Prefs::SetString(kLastDayKey, today);
    engine::Prefs::SetInt(kDayCountKey, engine::Prefs::GetInt(kDayCountKey) + 1);
    engine::Prefs::SetInt(kDailySessionCountKey, 1);
  } else {
    engine::Prefs::SetInt(kDailySessionCountKey, engine::Prefs::GetInt(kDailySessionCountKey) + 1);
  }
}

void TimeManager::Add(Timer& timer) {
  std::erase(timersToRemove, &timer);
  // Checking both lists keeps a timer from being stepped twice in one physics step.
  if (!Contains(timers, &timer) && !Contains(timersToAdd, &timer)) timersToAdd.push_back(&timer);
}

void TimeManager::Remove(Timer& timer) {
  std::erase(timersToAdd, &timer);
  // A timer that was only pending is already gone after the erase above and needs no removal
  // entry.
  if (Contains(timers, &timer) && !Contains(timersToRemove, &timer)) timersToRemove.push_back(&timer);
}

void TimeManager::Forget(const Timer& timer) {
  std::erase(timersToAdd, &timer);
  std::erase(timersToRemove, &timer);
  if (stepping_) {
    // The step walks the list by index; the hole is closed after it.
    std::replace(timers.begin(), timers.end(), const_cast<Timer*>(&timer), static_cast<Timer*>(nullptr));
  } else {
    std::erase(timers, &timer);
  }
}

std::size_t TimeManager::TimerCount() const {
  // Skips the null slots Forget leaves during a step; timers still pending are not counted either.
  return static_cast<std::size_t>(std::count_if(timers.begin(), timers.end(), [](Timer* t) { return t; }));
}

void TimeManager::OnFixedUpdate() {
  // No timer is in both pending lists, because Add and Remove each clear the other's entry, so
  // merging additions first loses nothing.
  for (Timer* t : timersToAdd) timers.push_back(t);
  timersToAdd.clear();
  for (Timer* t : timersToRemove) std::erase(timers, t);
  timersToRemove.clear();
  const float dt = engine::Time::FixedDeltaTime();
  stepping_ = true;
  // A timer started by a handler here gets its first step on the next physics step; one stopped
  // here stays listed, but its Step returns early.
  for (std::size_t i = 0; i < timers.size(); ++i)
    if (Timer* t = timers[i]) t->Step(dt);
  stepping_ = false;
  std::erase(timers, nullptr);
}

}  // namespace game
