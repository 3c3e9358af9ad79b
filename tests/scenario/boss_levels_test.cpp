// Boss levels played headless by the test bot: the boss appears and starts
// the run, lays the lanes the runner collects, perches past the finish and
// is knocked down by the kick (its chest then pays the multiplier and the
// next level's menu comes up), or escapes when the stack is too short.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/random.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/run/boss_controller.h"
#include "game/run/boss_manager.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/boss_chest.h"
#include "game/track/boss_lane_generator.h"
#include "game/track/environment_generator.h"
#include "game/track/stage_collection_data.h"
#include "game/ui/ui_main_menu.h"
#include "support/game_host_fixture.h"

namespace {

// The boss levels among the first fifty of the stages every player gets.
std::vector<int> BossLevelsUpTo50() {
  const game::StageCollections c = game::ParseStageCollections(game::Config::Load("stages"), "stages");
  std::vector<int> out;
  for (int level = 1; level <= 50; ++level) {
    const game::StageDetails d = c.control.GetStageDetailsByTotalLevel(level);
    if (d.stageGroup && d.stageGroup->GetStageLevelDataBySubLevel(d.subLevel - 1).isBossLevel) out.push_back(level);
  }
  return out;
}

// What a boss level came to.
struct BossRun {
  int apparitions = 0;
  int tiles = 0;
  int escapes = 0;
  int falls = 0;
  int chests = 0;
  std::vector<float> mults;
};

class BossLevelTest : public kesto_test::GameHostTest {
 protected:
  void Follow(BossRun& r) {
    game::BossController::EventOnApparitionComplete().Add(this, [&r] { ++r.apparitions; });
    game::BossLaneGenerator::EventOnColorTileGenerated().Add(this, [&r](game::ColorBlockHeight) { ++r.tiles; });
    game::BossController::EventOnEscapeComplete().Add(this, [&r] { ++r.escapes; });
    game::BossController::EventOnFallComplete().Add(this, [&r](const glm::vec3&) { ++r.falls; });
    game::EnvironmentGenerator::EventOnBossChestGeneration().Add(this, [&r](const glm::vec3&) { ++r.chests; });
  }
  void Unfollow() {
    game::BossController::EventOnApparitionComplete().RemoveAll(this);
    game::BossLaneGenerator::EventOnColorTileGenerated().RemoveAll(this);
    game::BossController::EventOnEscapeComplete().RemoveAll(this);
    game::BossController::EventOnFallComplete().RemoveAll(this);
    game::EnvironmentGenerator::EventOnBossChestGeneration().RemoveAll(this);
  }
  // The next level's start screen is up and taking taps.
  bool NextMenuUp(int level) {
    const auto* menu = host->World().FindObjectOfType<game::UIMainMenu>();
    return game::CurrentGame::level == level + 1 && menu && menu->Object().ActiveInHierarchy();
  }
};

class BossLevels : public BossLevelTest, public ::testing::WithParamInterface<int> {};

TEST_P(BossLevels, TheBotPlaysTheBossLevelToItsEnd) {
  const int level = GetParam();
  engine::Random::Seed(9000 + static_cast<std::uint64_t>(level));
  LoadLevel(level);
  ASSERT_TRUE(game::CurrentGame::isBossLevel);
  BossRun r;
  Follow(r);
  app::AutoPlayer& bot = host->EnableAutoplay();
  for (int i = 0; i < 60 * 240 && !NextMenuUp(level) && r.escapes == 0; ++i) Step();
  Unfollow();
  EXPECT_EQ(r.apparitions, 1);
  EXPECT_EQ(bot.RunsStarted(), 1);
  EXPECT_GT(r.tiles, 0) << "the boss laid its lanes";
  EXPECT_EQ(bot.RunsLost(), 0) << "level " << level;
  // Its end: knocked down, the chest opened and the next level's menu up;
  // or, with a stack too short, away.
  EXPECT_TRUE(NextMenuUp(level) || r.escapes == 1) << "level " << level;
  if (r.escapes == 0) {
    EXPECT_EQ(r.falls, 1);
    EXPECT_EQ(r.chests, 1);
  }
  RecordProperty("escaped", r.escapes);
}

INSTANTIATE_TEST_SUITE_P(UpTo50, BossLevels, ::testing::ValuesIn(BossLevelsUpTo50()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
