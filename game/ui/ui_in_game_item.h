#pragma once
// An entry of the item lists. Until the lists themselves are built, only
// the event they raise when the player picks an item lives here.
#include <string>

#include "engine/core/event.h"
#include "game/data/in_game_item.h"

namespace game {

class UIInGameItem {
 public:
  // (item id, item type): the player picked an item.
  static engine::Event<const std::string&, InGameItem::ItemType>& onItemSelected() {
    static engine::Event<const std::string&, InGameItem::ItemType> e;
    return e;
  }
};

}  // namespace game
