#pragma once
// The byte form of the virtual storage file: one VirtualStorageData object
// whose "items" map holds the items with their balances.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/ordered_map.h"
#include "game/data/virtual_item.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/objects.h"
#include "platform/nrbf/writer.h"

namespace game::KESTOVirtualStorage {

struct VirtualStorageData {
  // Null entries of a file are dropped on reading.
  OrderedMap<std::shared_ptr<VirtualItem>> items;
};

platform::nrbf::Result<std::string> EncodeVirtualStorage(const OrderedMap<std::shared_ptr<VirtualItem>>& items);

// Encodes the storage again and again into buffers it keeps: a balance
// saved during play allocates nothing. The bytes are those
// EncodeVirtualStorage gives.
class VirtualStorageWriter {
 public:
  VirtualStorageWriter();
  ~VirtualStorageWriter();
  // Valid until the next call.
  platform::nrbf::Result<std::string_view> Encode(const OrderedMap<std::shared_ptr<VirtualItem>>& items);

 private:
  platform::nrbf::GraphBuilder builder_;
  platform::nrbf::Writer writer_;
  std::vector<std::pair<std::string_view, platform::nrbf::Value>> pairs_;
};
platform::nrbf::Result<VirtualStorageData> DecodeVirtualStorage(std::string_view bytes);

}  // namespace game::KESTOVirtualStorage
