// The power-ups: when a platform gets one, how long each lasts and what it
// does to the runner and the score, and several at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/current_game.h"
#include "game/run/pickup.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/track/platform_type.h"
#include "runner_fixture.h"

namespace {

using game::PowerUpType;
using game::PowerUpsManager;

// The chance in percent of a power-up on a platform before the roll.
TEST(PowerUpChanceTest, LevelPlatformKindAndDistanceFromTheLastSetTheChance) {
  using game::PlatformType;
  struct Case {
    const char* what;
    int level;
    bool bonus;
    int platform, last;
    PlatformType type;
    int chance;
  };
  const Case cases[] = {
      {"level 3, platform 2", 3, false, 2, 0, PlatformType::Default, 15},
      {"level 3, an obstacle platform", 3, false, 2, 0, PlatformType::Obstacle, 18},
      {"level 5", 5, false, 2, 0, PlatformType::Default, 20},
      {"level 9, obstacle", 9, false, 2, 0, PlatformType::Obstacle, 24},
      {"level 10, obstacle", 10, false, 2, 0, PlatformType::Obstacle, 30},
      {"level 2", 2, false, 4, 0, PlatformType::Default, 0},
      {"platform 1", 8, false, 1, 0, PlatformType::Default, 0},
      {"a bonus level", 8, true, 4, 0, PlatformType::Default, 0},
      {"right after the last", 8, false, 6, 5, PlatformType::Default, 0},
      {"two after the last", 8, false, 7, 5, PlatformType::Default, 20},
      // From five platforms on: 20 % of the chance more, and 10 % more for
      // each further platform.
      {"d = 5", 8, false, 10, 5, PlatformType::Default, 24},
      {"d = 12", 8, false, 17, 5, PlatformType::Default, 38},
      {"d = 13", 8, false, 18, 5, PlatformType::Default, 40},
      {"d = 20", 8, false, 25, 5, PlatformType::Default, 54},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PowerUpsManager::ShowChance(c.level, c.bonus, c.platform, c.last, c.type), c.chance) << c.what;
}

TEST(PowerUpChanceTest, AFasterRunnerHasShorterPowerUps) {
  EXPECT_FLOAT_EQ(PowerUpsManager::GetDurationBasedOnPlayerSpeed(9.0f, 1.5f), 6.0f);
  EXPECT_FLOAT_EQ(PowerUpsManager::GetDurationBasedOnPlayerSpeed(8.0f, 1.0f), 8.0f);
  EXPECT_FLOAT_EQ(PowerUpsManager::GetDurationBasedOnPlayerSpeed(8.0f, 0.0f), 8.0f) << "no speed: the base length";
}

TEST(PowerUpAssetsTest, EveryKindHasItsDataAndTheGroupsCoverTheRoll) {
  const game::PowerUpAssets& a = PowerUpsManager::Assets();
  for (PowerUpType t : {PowerUpType::Magnet, PowerUpType::X2, PowerUpType::SizeUp, PowerUpType::Shield}) {
    ASSERT_TRUE(a.byType.contains(t));
    EXPECT_GT(a.byType.at(t).duration, 0.0f);
    EXPECT_FALSE(a.byType.at(t).pickupTemplate.empty());
  }
  EXPECT_GT(a.byType.at(PowerUpType::SizeUp).sizeUpDistance, 0.0f);
  EXPECT_GE(a.fallback.totalChance, 100);
  for (const auto& g : a.collection.powerUpGroups) EXPECT_GE(g.totalChance, 100);
}

TEST(PowerUpAssetsTest, AGroupShortOfTheRollIsRefused) {
  const nlohmann::json j = nlohmann::json::parse(R"({
    "powerUps": {"Magnet": {"duration": 5, "pickup": "PowerUpMagnet", "sprite": "magnet"}},
    "groups": {},
    "fallback": [{"type": "Magnet", "chance": 60}]})");
  EXPECT_THROW(PowerUpsManager::ReadAssets(j), game::ConfigError);
}

class PowerUpsTest : public kesto_test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    manager = &PowerUpsManager::Instance();
    manager->Init(nullptr);
    scoring = &game::ScoringSystem::Instance();
    scoring->m_ComboScoreData.m_ComboScoreValue = {{1}, {2}, {3}};
    scoring->Init(nullptr);
    PowerUpsManager::onPowerUpStatus().Add(this, [this](const game::PowerUpData& d, bool on) {
      events.push_back(Name(d.type) + (on ? " on" : " off"));
    });
  }
  void TearDown() override {
    PowerUpsManager::onPowerUpStatus().RemoveAll(this);
    RunnerTest::TearDown();
  }
  static std::string Name(PowerUpType t) {
    switch (t) {
      case PowerUpType::Magnet: return "Magnet";
      case PowerUpType::X2: return "X2";
      case PowerUpType::SizeUp: return "SizeUp";
      case PowerUpType::Shield: return "Shield";
    }
    return "";
  }
  static const game::PowerUpData& Data(PowerUpType t) { return PowerUpsManager::Assets().byType.at(t); }
  static void Take(PowerUpType t) { game::PowerUp::onPowerUpTaken().Raise(Data(t)); }

  // What the kind does while it is on; false when it is not to be seen.
  bool EffectOn(PowerUpType t) {
    switch (t) {
      case PowerUpType::Magnet: return magnetSeen_;
      case PowerUpType::X2: return scoring->CurrentMultiplier() == 2;
      case PowerUpType::SizeUp:
        return pc->m_sizedUp && pc->MainPiecesColliderObj->GetTransform().LocalScale().x == 6.0f;
      case PowerUpType::Shield: return pc->m_shieldActive;
    }
    return false;
  }

  PowerUpsManager* manager = nullptr;
  game::ScoringSystem* scoring = nullptr;
  std::vector<std::string> events;
  bool magnetSeen_ = false;
};

// Each kind starts when taken, acts for its duration, then ends with its
// event, and its effect goes with it.
TEST_F(PowerUpsTest, EachPowerUpActsForItsDurationAndEnds) {
  for (PowerUpType t : {PowerUpType::Magnet, PowerUpType::X2, PowerUpType::SizeUp, PowerUpType::Shield}) {
    SCOPED_TRACE(Name(t));
    events.clear();
    // The magnet's effect is what a coin laid now knows.
    auto* coin = pool->GetItemFromPool("Pickup", "CoinPickup");
    ASSERT_NE(coin, nullptr);
    Take(t);
    magnetSeen_ = coin->GetComponent<game::Pickup>()->MagnetActive();
    EXPECT_EQ(events, (std::vector<std::string>{Name(t) + " on"}));
    EXPECT_TRUE(manager->IsActive(t));
    EXPECT_TRUE(EffectOn(t));
    StepSeconds(Data(t).duration - 0.2);
    EXPECT_TRUE(manager->IsActive(t));
    StepSeconds(0.4);
    EXPECT_FALSE(manager->IsActive(t));
    magnetSeen_ = coin->GetComponent<game::Pickup>()->MagnetActive();
    EXPECT_FALSE(EffectOn(t));
    EXPECT_EQ(events, (std::vector<std::string>{Name(t) + " on", Name(t) + " off"}));
    pool->ReturnItemToPool(coin);
  }
  EXPECT_EQ(scoring->CurrentMultiplier(), 1);
}

// Taken again while on, a power-up starts its time over: one start, one
// end, a full duration after the second.
TEST_F(PowerUpsTest, TakingAnActivePowerUpAgainRestartsItsTime) {
  const float duration = Data(PowerUpType::X2).duration;
  Take(PowerUpType::X2);
  StepSeconds(duration * 0.5);
  Take(PowerUpType::X2);
  StepSeconds(duration - 0.2);
  EXPECT_TRUE(manager->IsActive(PowerUpType::X2));
  EXPECT_EQ(scoring->CurrentMultiplier(), 2) << "doubled once";
  StepSeconds(0.4);
  EXPECT_EQ(events, (std::vector<std::string>{"X2 on", "X2 off"}));
  EXPECT_EQ(scoring->CurrentMultiplier(), 1);
}

// Two at once each keep their own time; a hit ends every one of them, each
// with its event.
TEST_F(PowerUpsTest, OverlappingPowerUpsEndOnTheirOwnAndAllAtAHit) {
  Take(PowerUpType::Shield);
  StepSeconds(1.0);
  Take(PowerUpType::Magnet);
  StepSeconds(Data(PowerUpType::Shield).duration - 0.8);
  EXPECT_EQ(events, (std::vector<std::string>{"Shield on", "Magnet on", "Shield off"}));
  EXPECT_TRUE(manager->IsActive(PowerUpType::Magnet));

  events.clear();
  Take(PowerUpType::X2);
  Take(PowerUpType::SizeUp);
  manager->DisableAllActivePowerUps();
  EXPECT_EQ(events, (std::vector<std::string>{"X2 on", "SizeUp on", "Magnet off", "X2 off", "SizeUp off"}));
  EXPECT_TRUE(manager->ActivePowerUps().empty());
  // Their timers went with them: nothing ends a second time.
  StepSeconds(10.0);
  EXPECT_EQ(events.size(), 5u);
}

TEST_F(PowerUpsTest, TheRunnerHittingAnObstacleEndsThePowerUpsUnderTheFlag) {
  game::ABTestManager::Instance().ApplyCohort("PowerUps");
  Run();
  Take(PowerUpType::X2);
  pc->OnHitObstacle();
  EXPECT_EQ(events, (std::vector<std::string>{"X2 on", "X2 off"}));
}

// A size-up that ends during fever ends its protection too.
TEST_F(PowerUpsTest, ASizeUpEndingDuringFeverLeavesNoProtection) {
  Take(PowerUpType::SizeUp);
  ASSERT_TRUE(pc->m_sizedUp);
  game::GameManager::onFeverMode().Raise(true);
  manager->DisableAllActivePowerUps();
  game::GameManager::onFeverMode().Raise(false);
  EXPECT_FALSE(pc->m_sizedUp);
  EXPECT_FALSE(pc->Protected());
}

// The spawn roll: a platform is shown a power-up when the roll is at most
// ten times the chance; then the next platform cannot have one.
TEST_F(PowerUpsTest, APlatformGetsAPowerUpByTheRollAndNeverTwoInARow) {
  game::CurrentGame::level = 10;
  game::CurrentGame::isBonusLevel = false;
  int shown = 0, inARow = 0;
  int last = -10;
  manager->ResetParams();
  for (int n = 2; n < 2000; ++n)
    if (manager->CanShowPowerUp(n, game::PlatformType::Default)) {
      ++shown;
      inARow += n == last + 1;
      last = n;
      ASSERT_NE(manager->GetPowerUpData(game::PlatformType::Default), nullptr);
    }
  EXPECT_EQ(inARow, 0);
  // About one platform in four or five at 25 % and more with the distance.
  EXPECT_GT(shown, 300);
  EXPECT_LT(shown, 700);
  game::CurrentGame::level = 1;
}

}  // namespace
