#pragma once
// The power-ups' timers. Until the manager itself is built, only the events
// the power-ups raise and the length rule the display shares live here.
#include "engine/core/event.h"
#include "game/run/power_ups.h"

namespace game {

class PowerUp {
 public:
  // A power-up was collected.
  static engine::Event<const PowerUpData&>& onPowerUpTaken() {
    static engine::Event<const PowerUpData&> e;
    return e;
  }
};

class PowerUpsManager {
 public:
  // A type became active (true) or ended (false).
  static engine::Event<const PowerUpData&, bool>& onPowerUpStatus() {
    static engine::Event<const PowerUpData&, bool> e;
    return e;
  }
  // Seconds a power-up lasts for the runner's speed; the speed upgrades
  // that shorten it come with the upgrades, so for now the base length.
  static float GetDurationBasedOnPlayerSpeed(float baseDuration) { return baseDuration; }
};

}  // namespace game
