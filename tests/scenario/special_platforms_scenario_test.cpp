// Levels lay their obstacle, bridge and dynamic-bridge platforms: the whole
// game headless, the runner following each track to its finish.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/environment_generator.h"
#include "game/track/finish_block.h"
#include "game/track/platform_v2.h"
#include "game/track/special_platforms_manager.h"
#include "support/game_host_fixture.h"

namespace {

using game::PlatformType;

class SpecialPlatformsScenario : public kesto_test::GameHostTest {
 protected:
  // Runs the runner to the finish line (true) or a time limit, noting the
  // kind every laid platform was placed as. The runner keeps to the middle
  // of the road behind a shield, fast.
  bool PlayNoting(double seconds) {
    bool crossed = false;
    game::FinishBlock::onFinishLineCrossed().Add(
        this, [&] { crossed = true; }, 5);
    StartFastShieldedRun();
    auto* gen = &game::EnvironmentGenerator::Instance();
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && !crossed; ++i) {
      HoldEndlessGateLimitsAtZero();
      Step();
      for (const auto& ref : gen->Queue())
        if (ref)
          if (auto* p = ref->GetComponent<game::PlatformV2>(); p && p->isInit)
            laid[ref->Name()].insert(p->platformType);
    }
    game::FinishBlock::onFinishLineCrossed().Remove(this, 5);
    return crossed;
  }
  bool Laid(const std::string& name) const { return laid.count(name) != 0; }

  std::map<std::string, std::set<PlatformType>> laid;
};

TEST_F(SpecialPlatformsScenario, LevelsLayObstaclesBridgesAndGapsAsTheirOwnKinds) {
  engine::Random::Seed(4711);
  // As for a player who has been through the whole list: any obstacle
  // platform may come.
  engine::Prefs::SetInt(game::SpecialPlatformsManager::kObstacleRandomKey, 1);
  auto obstacleTemplates = [&] {
    int n = 0;
    for (const auto& [name, kinds] : laid)
      n += name.rfind("PlatformObstacle", 0) == 0 || name.rfind("PlatformStackObstacle", 0) == 0;
    return n;
  };
  // Until every kind has come up: bridges are drawn a few times in a hundred.
  for (int level = 8; level <= 24; ++level) {
    LoadLevel(level);
    if (game::CurrentGame::isBossLevel || game::CurrentGame::isBonusLevel) continue;
    EXPECT_TRUE(PlayNoting(400)) << "level " << level;
    if (Laid("PlatformBridge") && Laid("PlatformDynamicBridge") && obstacleTemplates() >= 4) break;
  }
  EXPECT_TRUE(Laid("PlatformBridge"));
  EXPECT_TRUE(Laid("PlatformDynamicBridge"));
  EXPECT_GE(obstacleTemplates(), 4);
  for (const auto& [name, kinds] : laid) {
    SCOPED_TRACE(name);
    if (name.rfind("PlatformObstacle", 0) == 0 || name.rfind("PlatformStackObstacle", 0) == 0) {
      EXPECT_EQ(kinds, std::set<PlatformType>{PlatformType::Obstacle});
    }
    if (name == "PlatformBridge") {
      EXPECT_EQ(kinds, std::set<PlatformType>{PlatformType::Bridge});
    }
    if (name == "PlatformDynamicBridge") {
      EXPECT_EQ(kinds, std::set<PlatformType>{PlatformType::DynamicBridge});
    }
  }
  ExpectNoWarnings();
}

// Endless runs draw bridges too, and never a gap or an obstacle.
TEST_F(SpecialPlatformsScenario, EndlessRunsCrossBridgesButNoGaps) {
  engine::Random::Seed(99);
  game::GameManager::Instance().battleType = game::BattleType::endless;
  LoadLevel(12);
  EXPECT_FALSE(PlayNoting(90));
  EXPECT_TRUE(Laid("PlatformBridge"));
  EXPECT_FALSE(Laid("PlatformDynamicBridge"));
  for (const auto& [name, kinds] : laid) EXPECT_EQ(kinds.count(PlatformType::Obstacle), 0u) << name;
  game::GameManager::Instance().battleType = game::BattleType::normal;
  ExpectNoWarnings();
}

}  // namespace
