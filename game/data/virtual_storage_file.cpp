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
  nrbf::GraphBuilder b;
  std::vector<std::pair<std::string, Value>> pairs;
  for (const auto& [id, item] : items) {
    if (!item) {
      pairs.emplace_back(id, Value::Null());
      continue;
    }
    pairs.emplace_back(id, b.Class(kItemClass, kLib,
                                   {{"_itemID", MemberType::String(), b.Text(item->_itemID)},
                                    {"_balance", MemberType::Int64(), Value::Int(item->_balance)},
                                    {"Name", MemberType::String(), b.Text(item->Name)},
                                    {"Description", MemberType::String(), b.Text(item->Description)},
                                    {"ItemType", MemberType::Class(kTypeClass, kLib),
                                     b.Enum(kTypeClass, kLib, static_cast<std::int32_t>(item->ItemType))},
                                    {"OptionalIconID", MemberType::String(), b.Text(item->OptionalIconID)}}));
  }
  const auto type = nrbf::DictionaryType::OfClass(kItemClass, kLib);
  const Value map = b.Dictionary(type, pairs);
  b.SetRoot(b.AddClass(kDataClass, kLib, {{"items", MemberType::SystemClass(type.DictionaryName()), map}}));
  return nrbf::Write(b.graph());
}

nrbf::Result<VirtualStorageData> DecodeVirtualStorage(std::string_view bytes) {
  auto graph = nrbf::Read(bytes);
  if (!graph) return nrbf::Result<VirtualStorageData>::Fail(graph.error());
  const nrbf::Graph& g = graph.value();
  try {
    const auto root = nrbf::ClassView::Expect(g, Value::Ref(g.root), kDataClass);
    VirtualStorageData data;
    const bool present =
        nrbf::ReadDictionary(g, root.Get("items"), kItemClass, [&](const std::string& key, const Value& value) {
          const auto item = nrbf::ClassView::ExpectOrNull(g, value, kItemClass);
          if (!item) return;
          const std::int32_t type = item->Enum("ItemType", kTypeClass);
          data.items.Set(key, std::make_shared<VirtualItem>(
                                  item->String("_itemID").value_or(""), item->String("Name").value_or(""),
                                  item->String("Description").value_or(""),
                                  type == 1 ? VirtualItem::VirtualItemType::NonConsumable
                                            : VirtualItem::VirtualItemType::Consumable,
                                  item->Int64("_balance"), item->String("OptionalIconID").value_or("")));
        });
    if (!present) throw nrbf::FormatError("VirtualStorageData.items is null");
    return data;
  } catch (const nrbf::FormatError& e) {
    return nrbf::Result<VirtualStorageData>::Fail(e.what());
  }
}

}  // namespace game::KESTOVirtualStorage
