#pragma once
// The power-ups' static event that services built before them listen to.
// The power-up raises it when the runner takes one; tests may raise it.
#include "engine/core/event.h"
#include "game/run/power_ups.h"

namespace game {

struct PowerUpEvents {
  static engine::Event<const PowerUpData&>& onPowerUpTaken() {
    static engine::Event<const PowerUpData&> event;
    return event;
  }
};

}  // namespace game
