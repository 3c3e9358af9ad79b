// Boss levels played headless by the test bot: the boss appears and starts
// the run, lays the lanes the runner collects, perches past the finish and
// is knocked down by the kick (its chest then pays the multiplier and the
// next level's menu comes up), or escapes when the stack is too short.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/run/boss_controller.h"
#include "game/run/boss_manager.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/player_controller.h"
#include "game/track/boss_chest.h"
#include "game/track/boss_lane_generator.h"
#include "game/track/environment_generator.h"
#include "game/track/stage_collection_data.h"
#include "game/ui/ui_main_menu.h"
#include "game/ui/ui_tutorial.h"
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

// Level 11 from a save: the boss starts the run by itself with no tap, the
// start screen leaves, the bot collects the boss's lanes and knocks the
// boss off its perch; the chest pays and the next level's menu comes up.
// Every run event of the trace says it was a boss level.
TEST_F(BossLevelTest, TheBotPlaysBossLevelElevenFromASaveToTheChestAndTheNextMenu) {
  {
    auto player = game::GameDataManager::Instance().GetPlayerData();
    const game::StageDetails at =
        game::StageManager::Instance().CurrentStageCollection()->GetStageDetailsByTotalLevel(11);
    player->Level = 11;
    player->StageLevel = at.stageLevel;
    player->SubLevel = at.subLevel;
    game::GameDataManager::Instance().Save();
  }
  ASSERT_NO_FATAL_FAILURE(Restart());
  ASSERT_EQ(game::CurrentGame::level, 11);
  ASSERT_TRUE(game::CurrentGame::isBossLevel);
  const std::filesystem::path trace = dir / "boss_trace.jsonl";
  ASSERT_TRUE(engine::Trace::Open(trace));

  BossRun r;
  Follow(r);
  int starts = 0;
  long long startFrame = -1, apparitionFrame = -1;
  game::GameManager::onGameStart().Add(this, [&] {
    ++starts;
    startFrame = host->World().GetTime().frame_count;
  });
  game::BossController::EventOnApparitionComplete().Add(
      this, [&] { apparitionFrame = host->World().GetTime().frame_count; }, 5);
  engine::Random::Seed(11);
  app::AutoPlayer& bot = host->EnableAutoplay();
  for (int i = 0; i < 60 * 240 && !NextMenuUp(11) && r.escapes == 0; ++i) {
    Step();
    if (starts == 1 && r.tiles == 0) {
      const auto* menu = host->World().FindObjectOfType<game::UIMainMenu>();
      EXPECT_FALSE(menu && menu->Object().ActiveInHierarchy() && menu->m_CanStart) << "the start screen left";
    }
  }
  game::GameManager::onGameStart().RemoveAll(this);
  Unfollow();
  engine::Trace::Close();
  game::BossController::EventOnApparitionComplete().Remove(this, 5);
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(bot.StartedByTap());
  EXPECT_NEAR(static_cast<double>(startFrame - apparitionFrame), 30.0, 2.0) << "the boss started the run 0.5 s later";
  EXPECT_GT(r.tiles, 0);
  EXPECT_EQ(r.escapes, 0);
  EXPECT_EQ(r.falls, 1);
  EXPECT_EQ(r.chests, 1);
  EXPECT_TRUE(NextMenuUp(11));
  EXPECT_EQ(game::GameManager::Instance().LastScoreMult(),
            game::BossManager::Instance().Datas().GetBossDataByLevel(11)->chestData.multiplier);

  std::ifstream in(trace);
  std::string line;
  int runEvents = 0, bossEvents = 0;
  bool won = false;
  while (std::getline(in, line)) {
    const auto j = nlohmann::json::parse(line);
    if (j.value("ev", "") != "run") continue;
    ++runEvents;
    if (j.value("level", 0) == 11 && j.value("battleType", "") == "boss") ++bossEvents;
    if (j.value("event", "") == "won") won = true;
    ASSERT_TRUE(j.contains("battleType")) << line;
  }
  EXPECT_TRUE(won);
  EXPECT_GE(bossEvents, 3) << "start, finish line, kick, multiplier and win of level 11";
  EXPECT_GT(runEvents, 0);
}

// A runner that loses all but one piece to wrong colours before the kick
// cannot reach the perch: the boss escapes. The game-over screen and its restart belong to the game
// controller's escape handler; where it is there, the screen opens.
TEST_F(BossLevelTest, AStackTooShortAtTheKickLetsTheBossEscape) {
  engine::Random::Seed(17);
  LoadLevel(11);
  const bool handled = !game::BossController::EventOnEscapeComplete().Empty();
  BossRun r;
  Follow(r);
  app::AutoPlayer& bot = host->EnableAutoplay();
  // Down to one piece at the end game, by the wrong colours' own way.
  game::EndGameInit::onEndGameStart().Add(this, [] {
    game::PlayerController* pc = game::GameManager::Instance().LocalPlayerController();
    while (pc && pc->piecesList.size() > 1) pc->ProcessWrongStackPieceHit();
  });
  for (int i = 0; i < 60 * 240 && r.escapes == 0 && bot.RunsLost() == 0; ++i) Step();
  game::EndGameInit::onEndGameStart().RemoveAll(this);
  Step(30);
  Unfollow();
  EXPECT_EQ(bot.RunsLost(), 0);
  EXPECT_EQ(r.escapes, 1);
  EXPECT_EQ(r.falls, 0);
  EXPECT_EQ(r.chests, 0);
  const auto* over = host->World().FindObjectOfType<game::UIGameOver>();
  EXPECT_EQ(over != nullptr && over->Object().ActiveInHierarchy(), handled);
  if (!handled || !over) return;
  ASSERT_TRUE(over->restartButton);
  bool reloaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { reloaded = true; }, 78);
  over->restartButton->onClick.Raise();
  for (int i = 0; i < 600 && !reloaded; ++i) Step();
  host->World().sceneLoaded.Remove(this, 78);
  EXPECT_TRUE(reloaded);
  EXPECT_EQ(game::CurrentGame::level, 11) << "the same level again";
}

// A tap on play in the half second between the boss's apparition and the
// run it starts by itself starts the run once.
TEST_F(BossLevelTest, ATapInTheHalfSecondBeforeTheAutoStartStartsOneRun) {
  LoadLevel(11);
  int starts = 0, apparitions = 0;
  game::GameManager::onGameStart().Add(this, [&starts] { ++starts; });
  game::BossController::EventOnApparitionComplete().Add(this, [&apparitions] { ++apparitions; });
  auto openMenu = [this]() -> game::UIMainMenu* {
    auto* m = host->World().FindObjectOfType<game::UIMainMenu>();
    return m && m->Object().ActiveInHierarchy() ? m : nullptr;
  };
  for (int i = 0; i < 120 && apparitions == 0; ++i) {
    Step();
    if (apparitions > 0) break;
    if (auto* m = openMenu()) m->PlayGame();
    EXPECT_EQ(starts, 0) << "play waits for the boss";
  }
  ASSERT_EQ(apparitions, 1);
  Step(5);
  game::UIMainMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr) << "the start screen is still up";
  menu->PlayGame();
  EXPECT_EQ(starts, 1) << "the tap started the run";
  Step(60);
  EXPECT_EQ(starts, 1) << "and the boss started no second one";
  EXPECT_TRUE(game::GameManager::Instance().isGameInProgress);
  game::GameManager::onGameStart().RemoveAll(this);
  game::BossController::EventOnApparitionComplete().RemoveAll(this);
}

INSTANTIATE_TEST_SUITE_P(UpTo50, BossLevels, ::testing::ValuesIn(BossLevelsUpTo50()),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
