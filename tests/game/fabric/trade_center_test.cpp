// The trade service: conversions along chains of trade configs, in either
// direction, cycles, and trades that spend collectibles or the game's coins.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/data/virtual_storage.h"
#include "game/fabric/collectibles.h"
#include "game/fabric/fabric.h"
#include "game/fabric/trade_center.h"
#include "tests/game/fabric/store_support.h"

namespace {

using game::Database;
using game::FabricFacade;
using game::KESTOVirtualStorage::VirtualStorage;
namespace PM = game::ParsingMasks;

// Shares one id space with the collectibles, so it can stand as the source in a trade config.
constexpr int kMain = game::CurrencyManager::c_MAIN_CURRENCY_ID;

// Collectibles 1 to 6. Trades: one 2 costs 3 of 1; one 3 costs 5 of 2; 4
// and 5 trade only with each other; one 1 costs 100 coins.
class TradeCenterTest : public kesto_test::StoreTest {
 protected:
  // The collectibles' patch goes before the trade patch, as the trades refer to collectibles by
  // id. The coin storage is set up first of all, because trades in the main currency spend from
  // it.
  void SetUp() override {
    StoreTest::SetUp();
    const std::string config = "Database/Config/";
    WriteInfo({Registry("game.Config", config, {PM::Json | PM::Runtime}, {}, {"CollectibleConfig", "TradeInfo"}),
               Registry("game.Progress", "Database/Progress/", {PM::Json | PM::Runtime | PM::isPersistant},
                        {PM::Json | PM::Runtime | PM::isPersistant}, {"CollectibleProgress"})});
    nlohmann::json collectibles = nlohmann::json::array();
    // The cap of 1000 lies far above the amounts used below, so it never cuts a result.
    // Collectible 6 appears in no trade.
    for (int id = 1; id <= 6; ++id) collectibles.push_back({{"id", id}, {"maxAmount", 1000.0}});
    WriteBuiltInList(config, "CollectibleConfig", collectibles);
    // convertibleRef and conversionRate run in parallel: the rate at an index is how much of the
    // source one unit of the target at that index costs.
    WriteBuiltInList(
        config, "TradeInfo",
        nlohmann::json::array({
            {{"id", 101}, {"convertibleSourceId", 1}, {"convertibleRef", {2}}, {"conversionRate", {3.0}}},
            {{"id", 102}, {"convertibleSourceId", 2}, {"convertibleRef", {3}}, {"conversionRate", {5.0}}},
            {{"id", 103}, {"convertibleSourceId", 4}, {"convertibleRef", {5}}, {"conversionRate", {2.0}}},
            {{"id", 104}, {"convertibleSourceId", 5}, {"convertibleRef", {4}}, {"conversionRate", {2.0}}},
            {{"id", 105}, {"convertibleSourceId", kMain}, {"convertibleRef", {1}}, {"conversionRate", {100.0}}},
        }));
    game::KESTOVirtualStorage::VirtualAssets assets;
    VirtualStorage::Initialize(assets);
    Database::Initialize(nullptr);
    FabricFacade::AttachPatch(std::make_unique<game::CollectiblePatch>());
    FabricFacade::AttachPatch(std::make_unique<game::TradePatch>());
    trade = FabricFacade::Retailer().GetService<game::TradeCenter>();
    collectibles_ = FabricFacade::Retailer().GetViewModel<game::CollectibleViewModel>();
    ASSERT_NE(trade, nullptr);
    ASSERT_NE(collectibles_, nullptr);
    ASSERT_EQ(trade->info.size(), 5u) << "the configs come from the store once the collectibles are ready";
  }
  void TearDown() override { FabricFacade::Dispose(); }

  // Dereferences the lookup directly, so it takes the ids 1 to 6 and not kMain, whose balance
  // lives in VirtualStorage.
  double Amount(int id) const { return collectibles_->Get(id)->Amount(); }
  // Collect adds to what is there, so the difference is passed, negative when lowering: going from
  // 20 to 0 collects -20.
  void SetAmount(int id, double amount) { collectibles_->Collect(id, amount - Amount(id)); }

  game::TradeCenter* trade = nullptr;
  game::CollectibleViewModel* collectibles_ = nullptr;
};

// Forward, the amount is multiplied by each rate on the path: 2 of collectible 3 cost 2 × 5 × 3 =
// 30 of collectible 1. In reverse it is divided: 30 / 5 / 3 = 2. The pair 4 and 5 would send a
// search round in circles, so it must remember where it has been and answer NaN.
TEST_F(TradeCenterTest, ConversionsFollowTheRatesAlongThePathInEitherDirection) {
  const struct {
    const char* what;
    int from, to;
    double amount;
    double expected;  // NaN: no conversion
    game::TradeCenter::Map func;
  } cases[] = {
      {"forward: the source prices the target", 1, 2, 4.0, 12.0, nullptr},
      {"forward, mapped by func", 1, 2, 4.0, 24.0, [](double x) { return x * 2.0; }},
      {"chain of two: the rates multiply", 1, 3, 2.0, 30.0, nullptr},
      {"reverse: only the target prices the pair", 3, 2, 10.0, 2.0, nullptr},
      {"reverse cost grows with the amount", 3, 2, 20.0, 4.0, nullptr},
      {"reverse through a chain", 3, 1, 30.0, 2.0, nullptr},
      {"cycle that never reaches the target", 4, 6, 1.0, NAN, nullptr},
      {"neither has a config", 6, 3, 1.0, NAN, nullptr},
      {"NaN is never mapped", 6, 3, 1.0, NAN, [](double) { return 7.0; }},
      {"main currency", kMain, 1, 2.0, 200.0, nullptr},
  };
  for (const auto& c : cases) {
    const double r = trade->ConversionFor(c.from, c.to, c.amount, c.func);
    // NaN equals nothing, itself included, so it needs a check of its own; EXPECT_DOUBLE_EQ would
    // fail even on the right answer.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(r)) << c.what << ": got " << r;
    } else {
      EXPECT_DOUBLE_EQ(r, c.expected) << c.what;
    }
  }
}

// Four of collectible 2 cost 4 × 3 = 12 of collectible 1, so 20 leaves 8 while 11 is refused. In
// the last row, -2 × 100 would be a cost of -200 coins, a gain for the player, so the trade must
// be refused.
TEST_F(TradeCenterTest, TradesPayTheirCostAndRefuseWhenShort) {
  const struct {
    const char* what;
    int from, to;
    double amount;
    std::int64_t coinsBefore;
    double fromBefore;
    bool done;
    std::int64_t coinsAfter;
    double fromAfter, toAfter;
  } cases[] = {
      {"coins buy a collectible", kMain, 1, 2.0, 500, 0.0, true, 300, 0.0, 2.0},
      {"coins exactly enough", kMain, 1, 2.0, 200, 0.0, true, 0, 0.0, 2.0},
      {"too few coins change nothing", kMain, 1, 2.0, 150, 0.0, false, 150, 0.0, 0.0},
      {"a collectible pays for another", 1, 2, 4.0, 50, 20.0, true, 50, 8.0, 4.0},
      {"too little of the collectible changes nothing", 1, 2, 4.0, 50, 11.0, false, 50, 11.0, 0.0},
      {"no conversion, no trade", 4, 6, 1.0, 50, 10.0, false, 50, 10.0, 0.0},
      {"a negative amount never pays the player", kMain, 1, -2.0, 50, 0.0, false, 50, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    // The rows share one store, so each row sets the coins and the six amounts again; otherwise
    // the gains of one row would spill into the next.
    VirtualStorage::SetItemBalance("Coins", c.coinsBefore, false);
    for (int id = 1; id <= 6; ++id) SetAmount(id, 0.0);
    // The main currency is no collectible, so its rows skip this and the check of fromAfter below.
    if (c.from != kMain) SetAmount(c.from, c.fromBefore);
    EXPECT_EQ(trade->Convert(c.from, c.to, c.amount), c.done) << c.what;
    EXPECT_EQ(VirtualStorage::GetItemBalance("Coins"), c.coinsAfter) << c.what;
    if (c.from != kMain) {
      EXPECT_DOUBLE_EQ(Amount(c.from), c.fromAfter) << c.what;
    }
    // In the refused rows toAfter is 0, which shows that a trade either pays and delivers or does
    // neither.
    EXPECT_DOUBLE_EQ(Amount(c.to), c.toAfter) << c.what;
  }
}

TEST_F(TradeCenterTest, CanAffordNeedsAConversionAndEnoughOfTheSource) {
  SetAmount(1, 12.0);
  // Having exactly the cost is enough: 4 × 3 = 12. Five would cost 15.
  EXPECT_TRUE(trade->CanAfford(1, 2, 4.0));
  EXPECT_FALSE(trade->CanAfford(1, 2, 5.0));
  // The amount of 0 is deliberate: without a conversion the cost is NaN, not 0, so even nothing
  // can't be afforded.
  EXPECT_FALSE(trade->CanAfford(4, 6, 0.0)) << "no conversion";
  EXPECT_EQ(trade->GetTradeInfo(2)->convertibleRef, (std::vector<int>{3}));
  // The lookup goes by the source id. Collectible 3 is only ever a target, so it has no config of
  // its own.
  EXPECT_EQ(trade->GetTradeInfo(3), nullptr);
  const game::TradeInfo& t = *trade->GetTradeInfo(1);
  EXPECT_EQ(t[0], (std::pair<int, double>{2, 3.0}));
  // Index 1 lies past the single target of this config; the result is a pair with a NaN rate
  // instead of a read out of range.
  EXPECT_TRUE(std::isnan(t[1].second));
  EXPECT_EQ(t[1].first, 1);
}

}  // namespace
