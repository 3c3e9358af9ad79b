/*
 * Converts the item map to and from the .NET binary serialization format. Encoding builds an
 * object graph of items, dictionary and root, then writes it out; decoding reads the graph, checks
 * the root's class and rebuilds the items. Both directions depend on the same class and member
 * names, so renaming one makes existing files unreadable.
 */
#include "game/data/virtual_storage_file.h"

#include "game/data/save_file.h"
#include "platform/nrbf/objects.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace game::KESTOVirtualStorage {
namespace {

namespace nrbf = platform::nrbf;
using nrbf::MemberType;
using nrbf::Value;

const std::string kLib(kGameLibrary);
constexpr const char* kDataClass = "KESTOVirtualStorage.VirtualStorageData";
constexpr const char* kItemClass = "KESTOVirtualStorage.VirtualItem";
constexpr const char* kTypeClass = "KESTOVirtualStorage.VirtualItem+VirtualItemType";

}  // namespace

nrbf::Result<std::string> EncodeVirtualStorage(const OrderedMap<std::shared_ptr<VirtualItem>>& items) {
  VirtualStorageWriter w;
  const auto bytes = w.Encode(items);
  if (!bytes) return nrbf::Result<std::string>::Fail(bytes.error());
  // Copied because the view points into w, which is destroyed on return.
  return std::string(*bytes);
}

VirtualStorageWriter::VirtualStorageWriter() = default;
VirtualStorageWriter::~VirtualStorageWriter() = default;

nrbf::Result<std::string_view> VirtualStorageWriter::Encode(const OrderedMap<std::shared_ptr<VirtualItem>>& items) {
  using nrbf::TypeRef;
  // Both statics are worked out once, since the dictionary's type is the same for every save.
  static const auto type = nrbf::DictionaryType::OfClass(kItemClass, kLib);
  static const std::string dictionary = type.DictionaryName();
  nrbf::GraphBuilder& b = builder_;
  b.Reset();
  // Clearing keeps the vector's capacity for the next save. The keys are views of the caller's
  // ids, so the map must not change until Write is done.
  pairs_.clear();
  for (const auto& [id, item] : items) {
    if (!item) {
      pairs_.emplace_back(id, Value::Null());
      continue;
    }
    pairs_.emplace_back(id, b.Class(kItemClass, kGameLibrary,
                                    {{"_itemID", TypeRef::String(), b.Text(item->_itemID)},
                                     {"_balance", TypeRef::Int64(), Value::Int(item->_balance)},
                                     {"Name", TypeRef::String(), b.Text(item->Name)},
                                     {"Description", TypeRef::String(), b.Text(item->Description)},
                                     {"ItemType", TypeRef::Class(kTypeClass, kGameLibrary),
                                      b.Enum(kTypeClass, kGameLibrary, static_cast<std::int32_t>(item->ItemType))},
                                     {"OptionalIconID", TypeRef::String(), b.Text(item->OptionalIconID)}}));
  }
  const Value map = b.Dictionary(type, pairs_);
  // The root comes last because it refers to the dictionary, which in turn refers to the items.
  b.SetRoot(b.AddClass(kDataClass, kGameLibrary, {{"items", TypeRef::SystemClass(dictionary), map}}));
  return writer_.Write(b.graph());
}

nrbf::Result<VirtualStorageData> DecodeVirtualStorage(std::string_view bytes) {
  auto graph = nrbf::Read(bytes);
  if (!graph) return nrbf::Result<VirtualStorageData>::Fail(graph.error());
  const nrbf::Graph& g = graph.value();
  // Format errors thrown while the graph is walked become a failed Result, so callers check one
  // kind of failure for both bad bytes and a wrong structure.
  try {
    const auto root = nrbf::ClassView::Expect(g, Value::Ref(g.root), kDataClass);
    VirtualStorageData data;
    const bool present =
        nrbf::ReadDictionary(g, root.Get("items"), kItemClass, [&](const std::string& key, const Value& value) {
          const auto item = nrbf::ClassView::ExpectOrNull(g, value, kItemClass);
          if (!item) return;
          const std::int32_t type = item->Enum("ItemType", kTypeClass);
          // The entry is filed under the dictionary key, not under _itemID. Missing strings become
          // empty, and a type other than 1 reads as Consumable. The balance is taken unchecked: a
          // stored -5 stays -5 here and becomes 0 only when Initialize passes it through
          // SetBalance.
          data.items.Set(key, std::make_shared<VirtualItem>(
                                  item->String("_itemID").value_or(""), item->String("Name").value_or(""),
                                  item->String("Description").value_or(""),
                                  type == 1 ? VirtualItem::VirtualItemType::NonConsumable
                                            : VirtualItem::VirtualItemType::Consumable,
                                  item->Int64("_balance"), item->String("OptionalIconID").value_or("")));
        });
    // A null map counts as an error rather than as an empty storage, so Initialize reports it
    // instead of treating the load as a success.
    if (!present) throw nrbf::FormatError("VirtualStorageData.items is null");
    return data;
  } catch (const nrbf::FormatError& e) {
    return nrbf::Result<VirtualStorageData>::Fail(e.what());
  }
}

}  // namespace game::KESTOVirtualStorage
