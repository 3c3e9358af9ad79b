// The coin upgrades: the price curve up to where an int would overflow, the
// step factors, each upgrade's value for the run, purchases, and the offline
// earnings for a range of absences under a set clock.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/prefs.h"
#include "game/core/current_game.h"
#include "game/data/incremental_manager.h"
#include "game/data/upgrade_data.h"
#include "game/data/virtual_storage.h"
#include "game/ui/coin_details.h"
#include "tests/game/data/save_test_support.h"

namespace {

using game::IncrementalManager;
using game::UpgradeCostData;
using game::UpgradeType;
using game::KESTOVirtualStorage::VirtualAssets;
using game::KESTOVirtualStorage::VirtualStorage;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

UpgradeCostData Cost(std::int32_t base, std::vector<game::UpgradeCostMultiplier> brackets) {
  UpgradeCostData c;
  c.m_BaseCost = base;
  c.m_UpgradeCostMultipliers = std::move(brackets);
  return c;
}

TEST(UpgradeCost, RisesByItsShareUntilTheIntRangeThenHoldsAtItsTop) {
  const UpgradeCostData c = Cost(100, {{0.0f, 0.5f}});
  struct Row {
    std::int32_t level;
    std::int32_t cost;
  };
  // 100 x 1.5^(level-1), each step truncated, then shown as 1.5 x that.
  const Row rows[] = {{-3, 150}, {0, 150}, {1, 150}, {2, 225}, {3, 337}, {4, 505}, {5, 757}, {10, 5743}};
  for (const Row& r : rows) EXPECT_EQ(c.GetNextLevelUpgradeCost(r.level), r.cost) << "level " << r.level;

  // Every level up to the top: positive and rising by about half each time
  // until the price reaches the int maximum, and held there for good.
  std::int32_t last = 0;
  std::int32_t first_held = 0;
  for (std::int32_t level = 1; level <= 200; ++level) {
    const std::int32_t cost = c.GetNextLevelUpgradeCost(level);
    ASSERT_GT(cost, 0) << "level " << level;
    ASSERT_GE(cost, last) << "level " << level;
    if (cost == kIntMax) {
      if (first_held == 0) first_held = level;
    } else {
      ASSERT_EQ(first_held, 0) << "level " << level << " fell from the top";
      if (last > 0) {
        EXPECT_GE(static_cast<double>(cost), last * 1.49) << "level " << level;
      }
    }
    last = cost;
  }
  // The level before the top is the last whose price fits: one more step
  // of half would pass the int range.
  ASSERT_GT(first_held, 10);
  const double before = c.GetNextLevelUpgradeCost(first_held - 1);
  EXPECT_GT(before * 1.5, static_cast<double>(kIntMax) * 0.99);
  for (std::int32_t level : {1'000, 1'000'000, kIntMax}) EXPECT_EQ(c.GetNextLevelUpgradeCost(level), kIntMax);
}

TEST(UpgradeCost, BracketsChooseTheirShareByTheCostReached) {
  const UpgradeCostData c = Cost(100, {{5000.0f, 0.1f}, {0.0f, 0.5f}, {1000.0f, 0.2f}});
  struct Row {
    float x;
    float share;
  };
  // Unsorted on purpose; at an inner boundary the lower bracket wins.
  const Row rows[] = {{0.0f, 0.5f},    {999.0f, 0.5f},  {1000.0f, 0.5f}, {1001.0f, 0.2f},
                      {5000.0f, 0.1f}, {9e9f, 0.1f}};
  for (const Row& r : rows) EXPECT_FLOAT_EQ(c.GetUpgradeCostMultiplier(r.x), r.share) << r.x;
  EXPECT_FLOAT_EQ(Cost(100, {{100.0f, 0.3f}, {500.0f, 0.1f}}).GetUpgradeCostMultiplier(50.0f), 0.3f);
}

TEST(UpgradeSteps, FactorsGrowEveryStepLevels) {
  EXPECT_EQ(game::StepFactors(5, 2, 1), (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(game::StepFactors(4, 10, 3), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(game::StepFactors(0, 2, 1).empty());
}

TEST(UpgradeValues, KickForceMultiplierLabelAndSpeedFollowTheirLevels) {
  game::KickForceData kick;
  kick.baseValue = 1.0f;
  kick.incrementValue = 0.5f;
  kick.step = 2;
  kick.levelFactorIncrement = 1;
  EXPECT_FLOAT_EQ(kick.GetKickForce(0), 1.0f);
  EXPECT_FLOAT_EQ(kick.GetKickForce(-4), 1.0f);
  EXPECT_FLOAT_EQ(kick.GetKickForce(1), 1.5f);
  EXPECT_FLOAT_EQ(kick.GetKickForce(5), 1.0f + 0.5f * (1 + 1 + 2 + 2 + 3));

  game::MaxScoreData score;
  score.details.incrementValue = 0.5f;
  score.details.scoreMultiplierBaseCount = 4;
  score.details.step = 100;
  EXPECT_EQ(score.Label(1), "3.5倍");  // five tiles
  score.details.incrementValue = 0.25f;
  score.details.scoreMultiplierBaseCount = 8;
  EXPECT_EQ(score.Label(1), "3.3倍");  // 3.25 rounds up
  score.details.incrementValue = 0.05f;
  score.details.scoreMultiplierBaseCount = 0;
  EXPECT_EQ(score.Label(1), "1.1倍");  // 1.05f lies just under 1.05

  game::SpeedData speed;
  speed.baseValue = 1.0f;
  speed.maxSpeed = 1.49f;
  EXPECT_FLOAT_EQ(speed.GetCurrentSpeed(1), 1.0f);
  EXPECT_FLOAT_EQ(speed.GetCurrentSpeed(25), 1.24f);
  for (int level : {50, 51, 400, kIntMax}) EXPECT_FLOAT_EQ(speed.GetCurrentSpeed(level), 1.49f) << level;
}

TEST(UpgradeValues, TheShippedFileLoadsWithRisingPrices) {
  const game::UpgradeAssets a = game::UpgradeAssets::Load();
  for (const game::UpgradeData* d : {static_cast<const game::UpgradeData*>(&a.kickForce),
                                     static_cast<const game::UpgradeData*>(&a.maxScore),
                                     static_cast<const game::UpgradeData*>(&a.offline),
                                     static_cast<const game::UpgradeData*>(&a.speed)}) {
    EXPECT_LT(d->GetNextUpgradeCost(1), d->GetNextUpgradeCost(2)) << d->m_ColorHex;
    EXPECT_LT(d->GetNextUpgradeCost(2), d->GetNextUpgradeCost(10)) << d->m_ColorHex;
  }
  EXPECT_GT(a.speed.maxSpeed, a.speed.baseValue);
}

// ------------------------------------------------------------- Manager

class Upgrades : public kesto_test::SaveDataTest {
 protected:
  void SetUp() override {
    kesto_test::SaveDataTest::SetUp();
    engine::Prefs::Open({});
    LoadCatalogue();
    Start();
    VirtualAssets assets;
    VirtualStorage::Initialize(assets);
    manager = &IncrementalManager::Instance();
    manager->Init(nullptr);
    game::CurrentGame::isBossLevel = false;
  }
  void SetCoins(std::int64_t n) { VirtualStorage::SetItemBalance(VirtualAssets::COINS_ITEM_ID, n, true); }
  std::int64_t Coins() const { return VirtualStorage::GetItemBalance(VirtualAssets::COINS_ITEM_ID); }
  std::shared_ptr<game::GameUpgradesData> Levels() { return game::GameDataManager::Instance().GetGameUpgradesData(); }

  IncrementalManager* manager = nullptr;
};

TEST_F(Upgrades, BuyingTakesThePriceRaisesTheLevelAndSaves) {
  SetCoins(10'000);
  int raised = 0;
  IncrementalManager::onUpgradeType().Add(this, [&](UpgradeType t) { raised += t == UpgradeType::Speed; });
  for (UpgradeType type : game::kUpgradeTypes) {
    const int level = manager->GetCurrUpgradeLevelFor(type);
    const int cost = manager->GetNextUpgradeCostFor(type);
    const std::int64_t before = Coins();
    std::optional<bool> answer;
    manager->UpgradeFor(type, false, [&](bool affordable) { answer = affordable; });
    EXPECT_EQ(answer, true) << game::UpgradeTypeName(type);
    EXPECT_EQ(Coins(), before - cost) << game::UpgradeTypeName(type);
    EXPECT_EQ(manager->GetCurrUpgradeLevelFor(type), level + 1) << game::UpgradeTypeName(type);
  }
  IncrementalManager::onUpgradeType().RemoveAll(this);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(engine::Prefs::GetInt("FirstUpgrade", 0), 1);
  // The save on disk holds the new levels.
  Start();
  const auto u = Levels();
  EXPECT_EQ(u->KickForceLevel, 2);
  EXPECT_EQ(u->MaxScoreLevel, 2);
  EXPECT_EQ(u->OfflineEarningsLevel, 2);
  EXPECT_EQ(u->SpeedLevel(), 2);
}

TEST_F(Upgrades, AnUnaffordableOrTopPricedLevelNeverPaysTheBuyer) {
  // A level whose price went past the int range: the price holds at the
  // top, so the purchase is refused and the balance stays as it was.
  auto u = Levels();
  u->MaxScoreLevel = 100'000;
  const int cost = manager->GetNextUpgradeCostFor(UpgradeType::MaxScore);
  EXPECT_EQ(cost, kIntMax);
  SetCoins(1'000);
  EXPECT_FALSE(manager->IsNextUpgradeAvailableFor(UpgradeType::MaxScore));
  std::optional<bool> answer;
  manager->UpgradeFor(UpgradeType::MaxScore, false, [&](bool affordable) { answer = affordable; });
  EXPECT_EQ(answer, false);
  EXPECT_EQ(Coins(), 1'000);
  EXPECT_EQ(u->MaxScoreLevel, 100'000);
  // A free level (a watched video) rises without paying, and still
  // reports that the coins did not suffice.
  manager->UpgradeFor(UpgradeType::MaxScore, true, [&](bool affordable) { answer = affordable; });
  EXPECT_EQ(answer, false);
  EXPECT_EQ(Coins(), 1'000);
  EXPECT_EQ(u->MaxScoreLevel, 100'001);
}

TEST_F(Upgrades, EachUpgradeChangesWhatTheRunReads) {
  // Kick force: the bought level, except on boss levels.
  const float kick1 = manager->GetKickForceData();
  Levels()->KickForceLevel = 6;
  const float kick6 = manager->GetKickForceData();
  EXPECT_GT(kick6, kick1);
  EXPECT_FLOAT_EQ(kick6, manager->Assets().kickForce.GetKickForce(6));
  game::CurrentGame::isBossLevel = true;
  EXPECT_FLOAT_EQ(manager->GetKickForceData(), manager->Assets().kickForce.GetKickForce(3));
  game::CurrentGame::isBossLevel = false;

  // Maximum multiplier: one tile more a level.
  const game::ScoreMultDetails tiles1 = manager->GetScoreMultDetails();
  Levels()->MaxScoreLevel = 11;
  const game::ScoreMultDetails tiles11 = manager->GetScoreMultDetails();
  EXPECT_EQ(tiles11.totalMults, tiles1.totalMults + 10);
  EXPECT_GT(tiles11.maxMult, tiles1.maxMult);

  // Speed: the base at level 1, the top from level 50.
  const game::SpeedData& speed = manager->Assets().speed;
  EXPECT_FLOAT_EQ(manager->GetIncrementalSpeed(), speed.baseValue);
  Levels()->SetSpeedLevel(20);
  const float at20 = manager->GetIncrementalSpeed();
  EXPECT_GT(at20, speed.baseValue);
  EXPECT_LT(at20, speed.maxSpeed);
  Levels()->SetSpeedLevel(60);
  EXPECT_FLOAT_EQ(manager->GetIncrementalSpeed(), speed.maxSpeed);
  EXPECT_FLOAT_EQ(manager->GetBaseSpeed(), speed.baseValue);
}

// ------------------------------------------------------------- Offline

class Offline : public Upgrades {
 protected:
  void SetUp() override {
    Upgrades::SetUp();
    game::UpgradeAssets a = manager->Assets();
    a.offline.baseValue = 100.0f;
    a.offline.incrementValue = 20.0f;
    a.offline.rvMultiplier = 3;
    a.offline.m_MaxOfflineRewardsTime = 8 * 3600;
    manager->SetAssets(a);
    Levels()->OfflineEarningsLevel = 5;  // (1 + 5 / 5) x (100 + 20 x 5) = 400 coins an hour
  }
  // The quit callback stamps now; the clock then moves by `away`.
  void QuitAndReturnAfter(std::chrono::seconds away) {
    manager->OnQuit();
    auto* clock = new engine::FixedClock(engine::Clock::UtcNow() + away, 8 * 3600);
    engine::Clock::SetSource(std::unique_ptr<engine::ClockSource>(clock));
  }
};

TEST_F(Offline, RewardsForTheTimeAwayAndTheStampIsUsedOnce) {
  struct Case {
    const char* what;
    std::chrono::seconds away;
    bool stamped;
    int reward;  // -1: no reward screen
  };
  using std::chrono::hours;
  using std::chrono::minutes;
  using std::chrono::seconds;
  const Case cases[] = {
      {"no stamp", seconds(7200), false, -1},
      {"0 s", seconds(0), true, -1},
      {"119 s", seconds(119), true, -1},
      {"clock set back an hour", -hours(1), true, -1},
      {"120 s", seconds(120), true, 13},
      {"5 min", minutes(5), true, 33},
      {"2 h", hours(2), true, 800},
      {"3 days, capped at 8 h", hours(72), true, 3200},
  };
  for (const Case& c : cases) {
    SetDate(2026, 12, 26);
    Levels()->LastOfflineStamp = game::GameUpgradesData::NoStamp();
    if (c.stamped) {
      QuitAndReturnAfter(c.away);
    } else {
      engine::Clock::SetSource(std::make_unique<engine::FixedClock>(engine::Clock::UtcNow() + c.away, 0));
    }
    std::shared_ptr<game::CoinDetails> offered;
    int events = 0;
    IncrementalManager::EventOnOfflineEarnings().Add(this, [&] { ++events; });
    // No screen in this world: the reward is worked out, the screen is
    // missing, and the stamp is kept for the next load.
    manager->ProcessOfflineRewards();
    IncrementalManager::EventOnOfflineEarnings().RemoveAll(this);
    EXPECT_EQ(events, 0) << c.what;
    const bool paying = c.reward >= 0;
    EXPECT_EQ(Levels()->HasOfflineStamp(), paying) << c.what;
    if (paying) {
      bool logged = false;
      for (const auto& l : log.Lines())
        logged |= l.text == "Final reward : " + std::to_string(c.reward);
      EXPECT_TRUE(logged) << c.what;
    }
    log.Clear();
  }
}

TEST_F(Offline, TheDetailsPayTheRewardAndTheVideoTheRestUpToItsMultiple) {
  SetCoins(0);
  const std::shared_ptr<game::CoinDetails> cd = manager->OfflineCoinDetails(400);
  EXPECT_EQ(cd->ScoreText, "400");
  EXPECT_EQ(cd->CoinsText, "+400");
  EXPECT_EQ(cd->totalCoinsGained, 400);
  EXPECT_EQ(cd->afterRVCoinsGained, 1200);
  EXPECT_EQ(cd->RVMsg, "3X");
  EXPECT_TRUE(cd->canShowRV);
  cd->onAnimCompleteCB();
  EXPECT_EQ(Coins(), 400);
  cd->onRVCB(false);
  EXPECT_EQ(Coins(), 400);
  cd->onRVCB(true);
  EXPECT_EQ(Coins(), 1200);
}

TEST_F(Offline, AQuitStampsTheTimeInTheSave) {
  manager->OnQuit();
  Start();
  ASSERT_TRUE(Levels()->HasOfflineStamp());
  EXPECT_EQ(Levels()->LastOfflineStamp.GetKind(), platform::nrbf::DateTime::Kind::Utc);
  // 2026-12-26 04:00 UTC, the set clock's time.
  EXPECT_EQ(Levels()->LastOfflineStamp.Ticks(), 639'338'544'000'000'000);
}

}  // namespace
