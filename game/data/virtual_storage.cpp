/*
 * Holds the live currency items in one process-wide map and keeps the storage file in step with
 * it. CurrencyManager turns a currency type into an item id, VirtualStorage finds the item, the
 * item raises its balance event, and the handler added in Initialize writes the whole map to disk.
 * Store::Init has to run first: while the map is empty, balances read as 0 and gives, takes and
 * sets do nothing.
 */
#include "game/data/virtual_storage.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/core/config.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/durable_file.h"
#include "game/data/virtual_storage_file.h"

namespace game::KESTOVirtualStorage {
namespace {
// The owner token of the storage's own balance handler.
const int kStoreHandler = 0;
}  // namespace

std::string VirtualAssets::GetVIDString(VID vid) {
  switch (vid) {
    case VID::Cash: return CASH_ITEM_ID;
    case VID::XP: return XP_ITEM_ID;
    case VID::Coins: return COINS_ITEM_ID;
    // Gems shares this branch with values outside the enum.
    default: return GEMS_ITEM_ID;
  }
}

std::vector<std::shared_ptr<VirtualItem>> VirtualAssets::GetVirtualItems() {
  using Type = VirtualItem::VirtualItemType;
  // Built on the first call, so the common_package_ of that first object decides the starting
  // coins. Later calls return the same item objects with whatever balances they hold by then.
  static const std::vector<std::shared_ptr<VirtualItem>> items = {
      std::make_shared<VirtualItem>(XP_ITEM_ID, XP_ITEM_ID, XP_ITEM_ID, Type::Consumable, 0, ""),
      std::make_shared<VirtualItem>(COINS_ITEM_ID, COINS_ITEM_ID, COINS_ITEM_ID, Type::Consumable,
                                    common_package_ ? 10000 : 50, ""),
      std::make_shared<VirtualItem>(GEMS_ITEM_ID, GEMS_ITEM_ID, GEMS_ITEM_ID, Type::Consumable, 0, ""),
  };
  return items;
}

OrderedMap<std::shared_ptr<VirtualItem>>& VirtualStorage::virtualItemsDict() {
  static OrderedMap<std::shared_ptr<VirtualItem>> items;
  return items;
}

engine::Event<>& VirtualStorage::onVirtualStorageInit() {
  static engine::Event<> e;
  return e;
}

std::filesystem::path VirtualStorage::FilePath() { return Config::DataDir() / kFileName; }

void VirtualStorage::Initialize(IVirtualAssets& assets) {
  auto& live = virtualItemsDict();
  live.Clear();
  for (const auto& item : assets.GetVirtualItems())
    if (item) live.Set(item->ItemID(), item);

  DurableFile file(FilePath());
  // The callback fails before it touches a live item, so bytes that cannot be decoded leave the
  // balances as they were.
  file.Load(
      [&](const std::string& bytes, std::string& error) {
        const auto loaded = DecodeVirtualStorage(bytes);
        if (!loaded) {
          error = loaded.error();
          return false;
        }
        // Only the balances of items we know are taken; names, types and
        // unknown ids in the file are left behind.
        for (auto& [id, item] : live)
          if (const auto* stored = loaded->items.Find(id)) item->SetBalance((*stored)->Balance(), false);
        return true;
      },
      kLoadError);
  // Runs whether or not a balance was loaded, so the file ends up holding exactly the live items,
  // without the unknown ids it may have contained.
  Save();
  onVirtualStorageInit().Raise();
  // Removing the handler before adding it keeps a single registration when Initialize runs again;
  // otherwise one balance change would save several times.
  VirtualItem::onItemBalanceUpdated().Remove(&kStoreHandler);
  VirtualItem::onItemBalanceUpdated().Add(&kStoreHandler, &VirtualStorage::OnItemBalanceUpdated);
}

void VirtualStorage::OnItemBalanceUpdated(VirtualItem*, std::int64_t, std::int64_t) { Save(); }

void VirtualStorage::Save() {
  // Kept between saves: a balance saved during play allocates nothing.
  static VirtualStorageWriter writer;
  static FolderFile file(kFileName);
  // On success this is a view into the static writer's buffer, so it must be used up before the
  // next Encode.
  const auto bytes = writer.Encode(virtualItemsDict());
  if (!bytes) {
    engine::Log::ErrorF("Could not encode the storage file: {}", bytes.error());
    // Nothing has been written at this point, so a failed encode leaves the file on disk alone.
    return;
  }
  if (file.In(Config::DataDir()).Write(*bytes) && engine::Trace::Enabled())
    engine::Trace::Emit("save", {{"file", kFileName}});
}

std::int64_t VirtualStorage::GetItemBalance(const std::string& itemID) {
  const auto* item = virtualItemsDict().Find(itemID);
  // Cash takes this path with the built-in items, because VirtualAssets makes no "Cash" item: its
  // balance is logged as unknown and read as 0.
  if (item == nullptr) {
    engine::Log::Info("Item id doesnt exist! " + itemID);
    return 0;
  }
  return (*item)->Balance();
}

void VirtualStorage::GiveItem(const std::string& itemID, std::int64_t amt) {
  if (auto* item = virtualItemsDict().Find(itemID)) (*item)->Give(amt);
}

void VirtualStorage::TakeItem(const std::string& itemID, std::int64_t amt) {
  if (auto* item = virtualItemsDict().Find(itemID)) (*item)->Take(amt);
}

void VirtualStorage::SetItemBalance(const std::string& itemID, std::int64_t amt, bool notify) {
  // With notify false no event is raised, so the new balance stays in memory until the next save.
  if (auto* item = virtualItemsDict().Find(itemID)) (*item)->SetBalance(amt, notify);
}

}  // namespace game::KESTOVirtualStorage

namespace game {

using KESTOVirtualStorage::VirtualAssets;
using KESTOVirtualStorage::VirtualStorage;

std::string CurrencyManager::ItemId(CurrencyType type) {
  switch (type) {
    case CurrencyType::Cash: return VirtualAssets::CASH_ITEM_ID;
    case CurrencyType::Gems: return VirtualAssets::GEMS_ITEM_ID;
    case CurrencyType::Coins: return VirtualAssets::COINS_ITEM_ID;
  }
  return {};
}

double CurrencyManager::GetCurrencyBalance(CurrencyType type) {
  const std::string id = ItemId(type);
  if (id.empty()) return 0.0;
  // A double is exact for whole numbers up to 2^53; larger balances are rounded here.
  return static_cast<double>(VirtualStorage::GetItemBalance(id));
}

void CurrencyManager::ConsumeVirtualCurrency(CurrencyType type, int amt) {
  if (amt <= 0) return;
  const std::string id = ItemId(type);
  if (!id.empty()) VirtualStorage::TakeItem(id, amt);
}

bool CurrencyManager::CanPay(CurrencyType type, double amt) { return amt <= GetCurrencyBalance(type); }

void Store::Init(std::function<void()> callBack) {
  KESTOVirtualStorage::VirtualAssets assets;
  VirtualStorage::Initialize(assets);
  UISplashScreen::UnRegisterSingleton(Object());
  // Called last, so the callback can already read the loaded balances.
  if (callBack) callBack();
}

}  // namespace game
