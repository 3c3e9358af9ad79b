#pragma once
// The game controller's static events that services built before it listen
// to. The controller raises them; tests may raise them by hand.
#include "engine/core/event.h"

namespace game {

struct GameManagerEvents {
  // A level was won; the argument is the level just won. Raised before the
  // stage advances, so CurrentGame still describes the won level.
  static engine::Event<int>& onLevelFinished() {
    static engine::Event<int> event;
    return event;
  }
};

}  // namespace game
