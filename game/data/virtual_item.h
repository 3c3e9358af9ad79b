#pragma once
// One item of the virtual storage (a currency) with its balance.
#include <cstdint>
#include <string>

#include "engine/core/event.h"

namespace game::KESTOVirtualStorage {

class VirtualItem final {
 public:
  enum class VirtualItemType : std::int32_t { Consumable = 0, NonConsumable = 1 };

  // (item, balance after the change, amount added; negative for a take).
  using VirtualItemUpdated = engine::Event<VirtualItem*, std::int64_t, std::int64_t>;
  static VirtualItemUpdated& onItemBalanceUpdated();

  VirtualItem(std::string id, std::string name, std::string description, VirtualItemType type,
              std::int64_t initial_balance, std::string optional_icon_id)
      : _itemID(std::move(id)),
        _balance(initial_balance),
        Name(std::move(name)),
        Description(std::move(description)),
        ItemType(type),
        OptionalIconID(std::move(optional_icon_id)) {}

  const std::string& ItemID() const { return _itemID; }
  std::int64_t Balance() const { return _balance; }

  // Balances are 64-bit and never below 0; sums saturate rather than wrap.
  void Give(std::int64_t amt);
  void Take(std::int64_t amt);
  void SetBalance(std::int64_t amt, bool notify);

  // Stored fields, in file order.
  std::string _itemID;
  std::int64_t _balance = 0;
  std::string Name;
  std::string Description;
  VirtualItemType ItemType = VirtualItemType::Consumable;
  std::string OptionalIconID;
};

// a + b clamped to the 64-bit range.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

}  // namespace game::KESTOVirtualStorage
