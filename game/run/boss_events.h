#pragma once
// The boss's static events that the game controller listens to. The boss
// raises them; tests may raise them by hand.
#include "engine/core/event.h"

namespace game {

struct BossEvents {
  // The boss got away: the escape animation passed 70 %.
  static engine::Event<>& EventOnEscapeComplete() {
    static engine::Event<> event;
    return event;
  }
};

}  // namespace game
