#pragma once
// The publisher shop's button. Until the shop hooks are built, only the event
// it raises when the shop opens (true) and closes (false) lives here.
#include "engine/core/event.h"

namespace game {

class ShopButton {
 public:
  static engine::Event<bool>& EventOnShopStateChanged() {
    static engine::Event<bool> e;
    return e;
  }
};

}  // namespace game
