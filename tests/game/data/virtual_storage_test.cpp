/*
 * Exercises the stored item balances from start-up through changes to the file on disk, and the
 * currency calls layered on them. Tests that need an existing file write it before Initialize,
 * which loads the balances, corrects them and writes the file back. After that, changes go through
 * the static storage calls, and the results are read from memory, from the update event or by
 * decoding the file again. The storage is static, so the steps within a test build on one another
 * and their order matters.
 */
#include "game/data/virtual_storage.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/data/virtual_storage_file.h"
#include "tests/game/data/save_test_support.h"

namespace game {
namespace {

using KESTOVirtualStorage::VirtualAssets;
using KESTOVirtualStorage::VirtualItem;
using KESTOVirtualStorage::VirtualStorage;

class VirtualStorageTest : public kesto_test::SaveDataTest {
 protected:
  std::filesystem::path StoragePath() const { return dir_ / VirtualStorage::kFileName; }
  // The balances in the file, by id.
  std::map<std::string, std::int64_t> OnDisk() const {
    // A sorted map makes comparisons independent of the order in the file. The result is read only
    // after a successful decode; a failed one is reported and gives an empty map.
    std::map<std::string, std::int64_t> out;
    const auto d = KESTOVirtualStorage::DecodeVirtualStorage(ReadBytes(StoragePath()));
    EXPECT_TRUE(d) << d.error();
    if (d)
      for (const auto& [id, item] : d->items) out[id] = item->Balance();
    return out;
  }
  void Initialize() {
    VirtualAssets assets;
    VirtualStorage::Initialize(assets);
  }
  // Writes with the storage's own encoder, so a test can prepare balances that normal play would
  // not leave behind, such as negative ones or unknown ids. Call it before Initialize, which is
  // when the file is read.
  void StoreFile(const std::vector<std::pair<std::string, std::int64_t>>& balances) {
    OrderedMap<std::shared_ptr<VirtualItem>> items;
    for (const auto& [id, b] : balances)
      items.Set(id, std::make_shared<VirtualItem>(id, id, id, VirtualItem::VirtualItemType::Consumable, b, ""));
    WriteBytes(StoragePath(), *KESTOVirtualStorage::EncodeVirtualStorage(items));
  }
};

TEST_F(VirtualStorageTest, FirstStartWritesTheStartBalances) {
  int inits = 0;
  // Subscribed before Initialize because the event fires during that call.
  VirtualStorage::onVirtualStorageInit().Add(this, [&] { ++inits; });
  EXPECT_EQ(VirtualStorage::GetItemBalance("Coins"), 0) << "before start-up";
  Initialize();
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(OnDisk(), (std::map<std::string, std::int64_t>{{"XP", 0}, {"Coins", 50}, {"Gems", 0}}));
  // OnDisk sorts by id, so the order of the items in memory needs its own check.
  std::vector<std::string> order;
  for (const auto& [id, item] : VirtualStorage::virtualItemsDict()) order.push_back(id);
  EXPECT_EQ(order, (std::vector<std::string>{"XP", "Coins", "Gems"}));
}

TEST_F(VirtualStorageTest, LoadsKnownBalancesOnlyAndNeverBelowZero) {
  // Three cases in one file: -5 is raised to 0, 9,000,000,000 does not fit in 32 bits and must
  // survive whole, and "Tickets" is not a known item. XP is left out on purpose to show that it
  // gets its start balance.
  StoreFile({{"Gems", -5}, {"Coins", 9'000'000'000}, {"Tickets", 3}});
  Initialize();
  EXPECT_EQ(VirtualStorage::GetItemBalance("Gems"), 0);
  EXPECT_EQ(VirtualStorage::GetItemBalance("Coins"), 9'000'000'000);
  EXPECT_EQ(VirtualStorage::GetItemBalance("XP"), 0) << "absent from the file: start balance";
  EXPECT_EQ(OnDisk(), (std::map<std::string, std::int64_t>{{"XP", 0}, {"Coins", 9'000'000'000}, {"Gems", 0}}))
      << "unknown ids are dropped";
}

TEST_F(VirtualStorageTest, BalanceChangesFollowTheirRules) {
  Initialize();
  std::vector<std::pair<std::int64_t, std::int64_t>> events;  // (balance, added)
  VirtualItem::onItemBalanceUpdated().Add(
      this, [&](VirtualItem*, std::int64_t b, std::int64_t a) { events.emplace_back(b, a); });
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  struct Case {
    const char* what;
    std::function<void()> op;
    std::int64_t coins;
    bool event;
    // The amount the event reports, looked at only when an event is expected.
    std::int64_t added;
  };
  // The cases share one storage and run in order, each starting from the balance the one before
  // left: 50 + 25 = 75, then taking 100 stops at 0. The event reports the amount asked for, not
  // the real change, hence -100 there and 5 when the balance is already at the top. Taking the
  // smallest 64-bit number is the exception: its negation does not fit, so kMax is reported.
  // Reordering or inserting a case changes the numbers after it.
  const Case cases[] = {
      {"give", [] { VirtualStorage::GiveItem("Coins", 25); }, 75, true, 25},
      {"take more than there is", [] { VirtualStorage::TakeItem("Coins", 100); }, 0, true, -100},
      {"give up to the top", [&] { VirtualStorage::GiveItem("Coins", kMax); }, kMax, true, kMax},
      {"give past the top saturates", [] { VirtualStorage::GiveItem("Coins", 5); }, kMax, true, 5},
      {"a negative give spends", [] { VirtualStorage::GiveItem("Coins", -(kMax - 10)); }, 10, true, -(kMax - 10)},
      {"take the smallest number", [] { VirtualStorage::TakeItem("Coins", std::numeric_limits<std::int64_t>::min()); },
       kMax, true, kMax},
      {"set without notice", [] { VirtualStorage::SetItemBalance("Coins", 7, false); }, 7, false, 0},
      {"set below zero", [] { VirtualStorage::SetItemBalance("Coins", -7, true); }, 0, true, 0},
      {"unknown id", [] { VirtualStorage::GiveItem("Tickets", 5); }, 0, false, 0},
      {"spend coins",
       [] {
         // This set raises an event of its own before the spending does, which is why the loop
         // compares the last event rather than the first. 30 - 12 leaves 18, the balance the next
         // three cases must not change.
         VirtualStorage::SetItemBalance("Coins", 30, true);
         CurrencyManager::ConsumeVirtualCurrency(CurrencyType::Coins, 12);
       },
       18, true, -12},
      {"spending nothing is ignored", [] { CurrencyManager::ConsumeVirtualCurrency(CurrencyType::Coins, 0); }, 18,
       false, 0},
      {"a negative price never pays", [] { CurrencyManager::ConsumeVirtualCurrency(CurrencyType::Coins, -500); }, 18,
       false, 0},
      {"spending cash changes nothing", [] { CurrencyManager::ConsumeVirtualCurrency(CurrencyType::Cash, 5); }, 18,
       false, 0},
  };
  for (const Case& c : cases) {
    events.clear();
    c.op();
    EXPECT_EQ(VirtualStorage::GetItemBalance("Coins"), c.coins) << c.what;
    // Has to stop the test on a mismatch, because back() on an empty list is undefined.
    ASSERT_EQ(!events.empty(), c.event) << c.what;
    if (c.event) {
      EXPECT_EQ(events.back(), (std::pair<std::int64_t, std::int64_t>{c.coins, c.added})) << c.what;
    }
  }
}

TEST_F(VirtualStorageTest, OnlyNotifiedChangesReachTheFile) {
  Initialize();
  // Without notice the new balance stays in memory, so the file still shows the 0 written at
  // start-up.
  VirtualStorage::SetItemBalance("Gems", 40, false);
  EXPECT_EQ(OnDisk()["Gems"], 0);
  VirtualStorage::GiveItem("XP", 1);
  EXPECT_EQ(OnDisk()["Gems"], 40) << "the next notified change writes every balance";
  EXPECT_EQ(OnDisk()["XP"], 1);
}

TEST_F(VirtualStorageTest, CurrencyQueries) {
  Initialize();
  // Drops the lines logged during start-up, so the message found below comes from the Cash query.
  log.Clear();
  EXPECT_EQ(CurrencyManager::GetCurrencyBalance(CurrencyType::Cash), 0.0);
  EXPECT_TRUE(log.Contains("Item id doesnt exist! Cash"));
  // Balances are whole numbers in the storage but doubles here, so a price can lie between two
  // balances: 50 coins pay 50.0 but not 50.5.
  EXPECT_EQ(CurrencyManager::GetCurrencyBalance(CurrencyType::Coins), 50.0);
  EXPECT_TRUE(CurrencyManager::CanPay(CurrencyType::Coins, 50.0));
  EXPECT_FALSE(CurrencyManager::CanPay(CurrencyType::Coins, 50.5));
  // A value outside the named currencies reads as zero, while an unnamed VID falls back to "Gems"
  // below.
  EXPECT_EQ(CurrencyManager::GetCurrencyBalance(static_cast<CurrencyType>(9)), 0.0);
  EXPECT_EQ(VirtualAssets::GetVIDString(VirtualAssets::VID::Coins), "Coins");
  EXPECT_EQ(VirtualAssets::GetVIDString(static_cast<VirtualAssets::VID>(9)), "Gems");
  EXPECT_EQ(CurrencyManager::c_MAIN_CURRENCY_ID, 19);
}

TEST_F(VirtualStorageTest, AnUnreadableFileIsKeptAsideAndRewritten) {
  // These bytes belong to another kind of save file, so the storage finds a file but cannot read
  // it as its own.
  WriteBytes(StoragePath(),
             ReadBytes(std::filesystem::path(KESTO_TEST_DATA_DIR) / "peer/fixtures/SARNICData_full.KESTO"));
  Initialize();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(VirtualStorage::kLoadError));
  // The rejected file is kept under another name, and a fresh file with the start balance of 50
  // coins takes its place.
  EXPECT_EQ(Aside(VirtualStorage::kFileName).size(), 1u);
  EXPECT_EQ(OnDisk()["Coins"], 50);
}

TEST_F(VirtualStorageTest, StoreInitFillsTheStorageAndCallsBack) {
  bool called = false;
  // Goes through the store instead of the fixture's Initialize, which shows that the store's own
  // start-up fills the storage and writes the file before calling back.
  Store::Instance().Init([&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_EQ(VirtualStorage::GetItemBalance("Coins"), 50);
  EXPECT_TRUE(std::filesystem::exists(StoragePath()));
}

}  // namespace
}  // namespace game
