#pragma once
// The breakable walls' static event that services built before them listen
// to: a wall broke, giving its score. Tests may raise it.
#include "engine/core/event.h"

namespace game {

struct MultiplierWallEvents {
  static engine::Event<int>& EventOnBreak() {
    static engine::Event<int> event;
    return event;
  }
};

}  // namespace game
