#pragma once
// The pickups' static events that the game controller listens to. The
// pickups raise them; tests may raise them by hand.
#include "engine/core/event.h"

namespace game {

struct PickupEvents {
  // A letter was collected (the first character of the letter's name).
  static engine::Event<char>& onAlphabetPickup() {
    static engine::Event<char> event;
    return event;
  }
};

}  // namespace game
