#pragma once
// The byte form of the virtual storage file: one VirtualStorageData object
// whose "items" map holds the items with their balances.
#include <memory>
#include <string>
#include <string_view>

#include "game/data/ordered_map.h"
#include "game/data/virtual_item.h"
#include "platform/nrbf/graph.h"

namespace game::KESTOVirtualStorage {

struct VirtualStorageData {
  // Null entries of a file are dropped on reading.
  OrderedMap<std::shared_ptr<VirtualItem>> items;
};

platform::nrbf::Result<std::string> EncodeVirtualStorage(const OrderedMap<std::shared_ptr<VirtualItem>>& items);
platform::nrbf::Result<VirtualStorageData> DecodeVirtualStorage(std::string_view bytes);

}  // namespace game::KESTOVirtualStorage
