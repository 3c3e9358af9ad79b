// Stage progression in the whole game: a won level moves the player on to
// the next one (the results screens end a won level through the game
// controller), a lost one can send the player back to the stage's start.
#include <gtest/gtest.h>

#include "game/core/current_game.h"
#include "game/core/level_loader.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager.h"
#include "game/services/ab_test_manager.h"
#include "game/track/environment_generator.h"
#include "game/track/stage_manager.h"
#include "support/game_host_fixture.h"

namespace {

class StageScenario : public kesto_test::GameHostTest {
 protected:
  // Loads the main scene again as the next-level button does, without
  // touching the saved progress.
  void Reload() {
    bool loaded = false;
    host->World().sceneLoaded.Add(
        this, [&](const std::string&) { loaded = true; }, 78);
    game::LevelLoader::Instance().LoadLevel(game::GameLevels::MainLevel, true, nullptr);
    for (int i = 0; i < 120 && !loaded; ++i) Step();
    host->World().sceneLoaded.Remove(this, 78);
    ASSERT_TRUE(loaded);
  }
  std::shared_ptr<game::PlayerData> Saved() { return game::GameDataManager::Instance().GetPlayerData(); }
};

TEST_F(StageScenario, AWonLevelIsFollowedByTheNextLevelAndStage) {
  struct Row {
    int won;
    int level, stage, subLevel;  // saved after the win
    bool bonus;                  // the next level's kind
  };
  auto* gm = &game::GameManager::Instance();
  auto* stages = &game::StageManager::Instance();
  for (const Row r : {Row{1, 2, 1, 2, false}, Row{4, 5, 1, 5, true}, Row{5, 6, 2, 1, false}}) {
    SCOPED_TRACE(::testing::Message() << "won level " << r.won);
    LoadLevel(r.won);
    int heard = 0, heardSubLevel = 0;
    game::GameManager::onLevelFinished().Add(
        this,
        [&](int level) {
          heard = level;
          heardSubLevel = stages->CurrentSubLevel();
        },
        79);
    const int subLevel = stages->CurrentSubLevel();
    gm->LevelFinished();
    game::GameManager::onLevelFinished().Remove(this, 79);
    // The listeners hear of the level won before the stage moves on.
    EXPECT_EQ(heard, r.won);
    EXPECT_EQ(heardSubLevel, subLevel);
    EXPECT_EQ(game::EnvironmentGenerator::Instance().QueuedCount(), 0u);
    EXPECT_FALSE(gm->isGameInProgress);
    EXPECT_EQ(Saved()->Level, r.level);
    EXPECT_EQ(Saved()->StageLevel, r.stage);
    EXPECT_EQ(Saved()->SubLevel, r.subLevel);
    Reload();
    EXPECT_EQ(game::CurrentGame::level, r.level);
    EXPECT_EQ(game::CurrentGame::isBonusLevel, r.bonus);
  }
  ExpectNoWarnings();
}

TEST_F(StageScenario, ALostLevelOfTheStagesCohortRestartsItsStage) {
  auto* gm = &game::GameManager::Instance();
  LoadLevel(8);  // the third level of the second stage, which begins at 6
  gm->OnDefeat();
  EXPECT_EQ(Saved()->Level, 8);  // not in the cohort: nothing changes
  game::ABTestManager::Instance().ApplyCohort("Stages");
  gm->OnDefeat();
  EXPECT_EQ(Saved()->Level, 6);
  EXPECT_EQ(Saved()->SubLevel, 1);
  EXPECT_EQ(Saved()->StageLevel, 2);
  Reload();
  EXPECT_EQ(game::CurrentGame::level, 6);
  ExpectNoWarnings();
}

}  // namespace
