#pragma once
// The currencies: named virtual items with 64-bit balances, kept in memory
// for the process and in "VSData.KESTO" in the data folder, rewritten after
// every notified balance change.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/data/ordered_map.h"
#include "game/data/virtual_item.h"

namespace game::KESTOVirtualStorage {

class IVirtualAssets {
 public:
  virtual ~IVirtualAssets() = default;
  virtual std::vector<std::shared_ptr<VirtualItem>> GetVirtualItems() = 0;
};

// The built-in items "XP", "Coins" and "Gems", made once per process.
class VirtualAssets final : public IVirtualAssets {
 public:
  static constexpr const char* GEMS_ITEM_ID = "Gems";
  static constexpr const char* CASH_ITEM_ID = "Cash";
  static constexpr const char* XP_ITEM_ID = "XP";
  static constexpr const char* COINS_ITEM_ID = "Coins";
  enum class VID : std::int32_t { Gems = 0, Cash = 1, XP = 2, Coins = 3 };
  static std::string GetVIDString(VID vid);

  // The bridge's common-package build starts with more coins; this game's
  // build does not.
  explicit VirtualAssets(bool common_package = false) : common_package_(common_package) {}
  std::vector<std::shared_ptr<VirtualItem>> GetVirtualItems() override;

 private:
  bool common_package_;
};

class VirtualStorage final {
 public:
  static constexpr const char* kFileName = "VSData.KESTO";
  static constexpr const char* kLoadError = "VIRTUAL STORAGE :: Error loading Saved Data file! Overwriting new one...";

  static void Initialize(IVirtualAssets& assets);
  static std::int64_t GetItemBalance(const std::string& itemID);
  static void GiveItem(const std::string& itemID, std::int64_t amt);
  static void TakeItem(const std::string& itemID, std::int64_t amt);
  static void SetItemBalance(const std::string& itemID, std::int64_t amt, bool notify);

  static OrderedMap<std::shared_ptr<VirtualItem>>& virtualItemsDict();
  static engine::Event<>& onVirtualStorageInit();
  static std::filesystem::path FilePath();
  // Writes the live items (done after every notified change).
  static void Save();

 private:
  static void OnItemBalanceUpdated(VirtualItem* item, std::int64_t balance, std::int64_t added);
};

}  // namespace game::KESTOVirtualStorage

namespace game {

enum class CurrencyType : std::int32_t { Cash = 0, Gems = 1, Coins = 2 };

class CurrencyManager final {
 public:
  static constexpr int c_MAIN_CURRENCY_ID = 19;

  static double GetCurrencyBalance(CurrencyType type);
  // Spends; amounts of 0 or less are ignored, so a cost that went wrong can
  // never pay the player.
  static void ConsumeVirtualCurrency(CurrencyType type, int amt);
  static bool CanPay(CurrencyType type, double amt);
  // The item id of a currency; empty for a value outside the enum.
  static std::string ItemId(CurrencyType type);
};

// The persistent manager that fills the virtual storage at start-up.
class Store final : public KESTO_OSTREL_Singleton<Store>, public IInitCallBack {
 public:
  void Init(std::function<void()> callBack) override;
};

}  // namespace game
