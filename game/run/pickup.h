#pragma once
// The pickups along the track. Until the pickups themselves are built, only
// their kinds and the event a collected one raises live here.
#include <glm/glm.hpp>

#include "engine/core/event.h"

namespace game {

enum class PickupType { Diamond = 0, Coin = 1 };

class Pickup {
 public:
  // (kind, amount, where it was collected in the world).
  static engine::Event<PickupType, int, glm::vec3>& onPickup() {
    static engine::Event<PickupType, int, glm::vec3> e;
    return e;
  }
};

}  // namespace game
