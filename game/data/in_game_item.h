#pragma once
// One entry of the skin catalogue.
#include <cstdint>
#include <string>

namespace game {

struct InGameItem {
  enum class ItemType : std::int32_t { Character = 0, Platform = 1 };
  enum class CostType : std::int32_t { Gems = 0, Words = 1, Score = 2, Level = 3, challenge = 4 };

  std::string _ID;
  std::int32_t _Cost = 0;  // -1 for a challenge item
  ItemType _ItemType = ItemType::Character;
  CostType _CostType = CostType::Gems;

  InGameItem() = default;
  InGameItem(std::string id, std::int32_t cost, ItemType type) : _ID(std::move(id)), _Cost(cost), _ItemType(type) {}
};

}  // namespace game
