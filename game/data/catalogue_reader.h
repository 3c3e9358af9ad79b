#pragma once
// The reader of one skin catalogue asset (characters or platforms): the
// items in file order with their prices, and the challenge rewards.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "game/data/in_game_item.h"

namespace game {

struct CatalogueContents {
  std::vector<InGameItem> items;
  std::vector<std::string> endlessReward;
};

// Reads a catalogue text. An entry without an id, with an id already in
// `taken` or in this asset, or with a price that is not a whole number of at
// least 0 is logged (naming `label`) and skipped. Returns false with the
// reason when the text is no usable catalogue at all: not XML, or no item
// left; the game cannot start on it.
bool ReadCatalogue(std::string_view text, InGameItem::ItemType kind, const std::string& label,
                   const std::unordered_set<std::string>& taken, CatalogueContents& out, std::string& error);

}  // namespace game
