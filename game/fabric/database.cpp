#include "game/fabric/database.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/prefs.h"
#include "engine/core/world_serial.h"

namespace game {
namespace {

struct State {
  bool isInit = false;
  int idCounter = 0;
  std::vector<std::function<void()>> onInitFinishedCallbacks;
};

// Per world, like every static of the game: a new world starts unread.
State& Store() {
  static State state;
  static std::uint64_t world = 0;
  if (world != engine::CurrentWorldSerial()) {
    world = engine::CurrentWorldSerial();
    state = State{};
  }
  return state;
}

}  // namespace

void Database::Initialize(std::function<void()> onInitFinished) {
  State& s = Store();
  if (onInitFinished) s.onInitFinishedCallbacks.push_back(std::move(onInitFinished));
  if (s.isInit) {
    // Already read: the new subscriber still hears of it.
    auto callbacks = std::move(s.onInitFinishedCallbacks);
    s.onInitFinishedCallbacks.clear();
    for (auto& cb : callbacks) cb();
    return;
  }
  s.idCounter = engine::Prefs::GetInt(kIdCounterKey, 0);
  s.isInit = true;
  auto callbacks = std::move(s.onInitFinishedCallbacks);
  s.onInitFinishedCallbacks.clear();
  for (auto& cb : callbacks) cb();
}

void Database::Subscribe(std::function<void()> callback) {
  if (!callback) return;
  State& s = Store();
  if (s.isInit) {
    callback();
    return;
  }
  s.onInitFinishedCallbacks.push_back(std::move(callback));
}

bool Database::IsInit() { return Store().isInit; }

int Database::UniqueId() { return Store().idCounter++; }

void Database::Write(int /*options*/) {
  State& s = Store();
  if (!s.isInit) return;
  engine::Prefs::SetInt(kIdCounterKey, s.idCounter);
}

void Database::Dispose(bool write) {
  if (write) Write(kPauseWriteOptions);
  State& s = Store();
  s.isInit = false;
}

}  // namespace game
