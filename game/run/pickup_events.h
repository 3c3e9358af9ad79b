#pragma once
// The letters' event, in a header of its own: the game controller's letter
// words listen to it without knowing the letter objects.
#include "engine/core/event.h"

namespace game {

struct PickupEvents {
  // A letter was collected: the first character of its object's name.
  static engine::Event<char>& onAlphabetPickup() {
    static engine::Event<char> event;
    return event;
  }
};

}  // namespace game
