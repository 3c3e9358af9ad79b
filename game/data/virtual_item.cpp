/*
 * Changes a balance with saturating 64-bit sums and a floor of 0, then raises one event shared by
 * all items. The event is raised after _balance is written, so a handler that reads the item sees
 * the new value.
 */
#include "game/data/virtual_item.h"

#include <algorithm>
#include <limits>

namespace game::KESTOVirtualStorage {

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  return r;
}

VirtualItem::VirtualItemUpdated& VirtualItem::onItemBalanceUpdated() {
  static VirtualItemUpdated event;
  return event;
}

void VirtualItem::Give(std::int64_t amt) {
  _balance = std::max<std::int64_t>(0, SaturatingAdd(_balance, amt));
  onItemBalanceUpdated().Raise(this, _balance, amt);
}

void VirtualItem::Take(std::int64_t amt) {
  // Negating the smallest value would overflow; it takes as much as anything can.
  const std::int64_t negated =
      amt == std::numeric_limits<std::int64_t>::min() ? std::numeric_limits<std::int64_t>::max() : -amt;
  // The event carries the requested amount, not the applied one: Take(50) on a balance of 30
  // stores 0 and reports -50.
  _balance = std::max<std::int64_t>(0, SaturatingAdd(_balance, negated));
  onItemBalanceUpdated().Raise(this, _balance, negated);
}

void VirtualItem::SetBalance(std::int64_t amt, bool notify) {
  _balance = std::max<std::int64_t>(0, amt);
  if (notify) onItemBalanceUpdated().Raise(this, _balance, 0);
}

}  // namespace game::KESTOVirtualStorage
