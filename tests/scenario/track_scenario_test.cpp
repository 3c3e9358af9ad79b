// Levels build their own track: the whole game headless, with the stand-in
// runner following the track from the start to the finish.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/core/kesto_utilities.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/core/spline_platform.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"
#include "game/track/finish_block.h"
#include "support/game_host_fixture.h"

namespace {

namespace fs = std::filesystem;

class TrackScenario : public kesto_test::GameHostTest {
 protected:
  static constexpr int kBossLevelStartStack = 60;
  // Runs the runner until the finish line, a lost run or a time limit;
  // true when the finish line was crossed.
  bool RunToFinish(double seconds) {
    bool crossed = false;
    game::FinishBlock::onFinishLineCrossed().Add(
        this, [&] { crossed = true; }, 5);
    // The boss lays the blocks of a boss level; until it runs ahead of the
    // runner, a start stack carries the runner over the level's gaps.
    if (game::CurrentGame::isBossLevel) {
      int laid = 0;
      game::EnvironmentGenerator::EventOnStackRVStartFinished().Add(
          this, [&] { ++laid; }, 6);
      game::EnvironmentGenerator::Instance().OnStackRVStart(kBossLevelStartStack, game::ColorBlockHeight::Default);
      for (int i = 0; i < 600 && !laid; ++i) Step();
      game::EnvironmentGenerator::EventOnStackRVStartFinished().Remove(this, 6);
    }
    StartFastShieldedRun();
    auto* gm = &game::GameManager::Instance();
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames && !crossed && gm->isGameInProgress; ++i) {
      HoldEndlessGateLimitsAtZero();
      Step();
    }
    game::FinishBlock::onFinishLineCrossed().Remove(this, 5);
    return crossed;
  }
};

TEST_F(TrackScenario, TheFirstPassQueuesTenPlatformsJoinedEndToEnd) {
  auto* gen = &game::EnvironmentGenerator::Instance();
  EXPECT_EQ(gen->QueuedCount(), 10u);
  ASSERT_NE(gen->InitialSpline(), nullptr);
  EXPECT_LT(glm::length(gen->InitialSpline()->spline->EvaluatePosition(0.0)), 1e-4f);
  game::SplineHelper* prev = nullptr;
  for (const auto& ref : gen->Queue()) {
    ASSERT_TRUE(ref);
    game::ISplinePlatform* p = nullptr;
    for (auto& c : ref->Components())
      if ((p = dynamic_cast<game::ISplinePlatform*>(c.get()))) break;
    ASSERT_NE(p, nullptr);
    if (prev) {
      EXPECT_LT(glm::distance(p->GetMainSpline()->spline->EvaluatePosition(0.0), prev->GetEndJoint().Position), 1e-4f)
          << "platform " << p->GetPlatformNumber();
    }
    prev = p->GetMainSpline();
  }
  // The runner waits on the first path.
  ASSERT_NE(game::GameManager::Instance().LocalPlayer(), nullptr);
}

TEST_F(TrackScenario, LevelOneIsPlayedToTheFinishWithoutAWarning) {
  EXPECT_EQ(game::CurrentGame::level, 1);
  const int total = game::CurrentGame::totalBlks;
  EXPECT_GT(total, 5);
  int end_games = 0;
  game::EndGameInit::onEndGameStart().Add(this, [&] { ++end_games; });
  EXPECT_TRUE(RunToFinish(240));
  // The end game starts once, before the finish line.
  EXPECT_EQ(end_games, 1);
  game::EndGameInit::onEndGameStart().RemoveAll(this);
  auto* gen = &game::EnvironmentGenerator::Instance();
  EXPECT_TRUE(gen->FinishBlockShown());
  EXPECT_LE(gen->QueuedCount(), 10u);
  ExpectNoWarnings();
}

// Every level from 1 to 50, two levels a test case so they run side by side.
class TrackLevels : public TrackScenario, public ::testing::WithParamInterface<int> {};

TEST_P(TrackLevels, EveryLevelBuildsItsWholeTrackToTheFinish) {
  for (int level = GetParam(); level < GetParam() + 2; ++level) {
    LoadLevel(level);
    EXPECT_EQ(game::CurrentGame::level, level);
    EXPECT_TRUE(RunToFinish(400)) << "level " << level;
  }
  ExpectNoWarnings();
}

INSTANTIATE_TEST_SUITE_P(FromOneToFifty, TrackLevels, ::testing::Range(1, 51, 2),
                         [](const auto& info) { return "Levels" + std::to_string(info.param); });

TEST_F(TrackScenario, AnEndlessRunNeverReachesAFinish) {
  game::GameManager::Instance().battleType = game::BattleType::endless;
  LoadLevel(3);
  auto* gen = &game::EnvironmentGenerator::Instance();
  EXPECT_EQ(gen->CurrentActiveColor, game::BlockColor::Color2);
  const int total = game::CurrentGame::totalBlks;
  EXPECT_FALSE(RunToFinish(60));
  EXPECT_FALSE(gen->FinishBlockShown());
  EXPECT_GT(game::CurrentGame::totalBlks, total);
  EXPECT_GT(gen->blkCounter, 40);
  EXPECT_EQ(gen->QueuedCount(), 10u);
  // Gate rows in endless runs always take Color2 first.
  for (const auto& ref : gen->Queue())
    if (ref)
      if (auto* row = ref->GetComponentInChildren<game::MultiColorChanger>()) {
        EXPECT_EQ(row->m_PrimaryColor, game::BlockColor::Color2);
      }
  ExpectNoWarnings();
}

// Over many seeds and levels: the first gate of a row is the row's primary
// colour, the row's gates are all different, and the lanes' other colours
// never repeat the primary.
TEST_F(TrackScenario, GateAndLaneColourInvariantsHold) {
  auto* gen = &game::EnvironmentGenerator::Instance();
  int rows = 0;
  for (int level : {1, 4, 8, 12, 27}) {
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
      engine::Random::Seed(seed * 7919 + static_cast<std::uint64_t>(level));
      LoadLevel(level);
      for (const auto& ref : gen->Queue()) {
        if (!ref) continue;
        auto* row = ref->GetComponentInChildren<game::MultiColorChanger>();
        if (!row) continue;
        ++rows;
        std::vector<game::BlockColor> colours;
        for (const auto& g : row->m_ColorChangers)
          if (g && g->Object().ActiveInHierarchy()) colours.push_back(g->GetChangeCol());
        ASSERT_FALSE(colours.empty());
        EXPECT_EQ(colours[0], row->m_PrimaryColor) << "level " << level;
        for (std::size_t i = 0; i < colours.size(); ++i)
          for (std::size_t j = i + 1; j < colours.size(); ++j) EXPECT_NE(colours[i], colours[j]) << "level " << level;
      }
      const auto& others = gen->AvailableBlockColors();
      for (game::BlockColor c : others) EXPECT_NE(c, gen->CurrentPrimaryColor());
    }
  }
  EXPECT_GT(rows, 10);
  ExpectNoWarnings();
}

// A seeded run replays: the same level built twice from one seed has the
// same colours everywhere, the shuffled gate rows and lanes included.
TEST_F(TrackScenario, OneSeedBuildsTheSameColoursTwice) {
  auto* gen = &game::EnvironmentGenerator::Instance();
  auto colours = [&] {
    engine::Random::Seed(7);
    game::KESTO_Utilities::SeedShuffles(7);
    LoadLevel(6);
    std::vector<int> out{static_cast<int>(gen->CurrentActiveColor), static_cast<int>(gen->CurrentPrimaryColor())};
    for (game::BlockColor c : gen->AvailableBlockColors()) out.push_back(static_cast<int>(c));
    for (const auto& ref : gen->Queue()) {
      if (!ref) continue;
      if (auto* row = ref->GetComponentInChildren<game::MultiColorChanger>())
        for (const auto& g : row->m_ColorChangers)
          if (g) out.push_back(static_cast<int>(g->GetChangeCol()));
      for (auto* block : ref->GetComponentsInChildren<game::ColorBlock>())
        out.push_back(static_cast<int>(block->CurrentColor()));
    }
    return out;
  };
  const auto first = colours();
  EXPECT_GT(first.size(), 10u);
  EXPECT_EQ(colours(), first);
  game::KESTO_Utilities::UnseedShuffles();
}

// A platform that goes back to the pool out of order must not stall the
// generation for good.
TEST_F(TrackScenario, APlatformReturnedOutOfOrderLeavesTheQueue) {
  auto* gen = &game::EnvironmentGenerator::Instance();
  ASSERT_EQ(gen->QueuedCount(), 10u);
  engine::SceneObject* fifth = gen->Queue()[4].Get();
  ASSERT_NE(fifth, nullptr);
  gen->ReturnEnvBlock(*fifth);
  EXPECT_EQ(gen->QueuedCount(), 9u);
  Step(2);
  EXPECT_EQ(gen->QueuedCount(), 10u);  // the routine filled the slot again
  EXPECT_TRUE(RunToFinish(240));
  ExpectNoWarnings();
}

TEST_F(TrackScenario, StartTilesOfTheStackOfferComeAFrameApart) {
  auto* gen = &game::EnvironmentGenerator::Instance();
  std::vector<double> created;
  int finished = 0;
  game::EnvironmentGenerator::EventOnStackRVStartCreated().Add(
      this, [&](game::ColorBlock*) { created.push_back(host->World().GetTime().time); });
  game::EnvironmentGenerator::EventOnStackRVStartFinished().Add(this, [&] { ++finished; });
  gen->OnStackRVEnabled(3, game::ColorBlockHeight::Default);
  EXPECT_EQ(gen->PreviewTileCount(), 3u);
  gen->OnStackRVStart(5, game::ColorBlockHeight::Large);
  EXPECT_EQ(gen->PreviewTileCount(), 0u);
  for (int i = 0; i < 30 && !finished; ++i) Step();
  ASSERT_EQ(created.size(), 5u);
  for (std::size_t i = 1; i < created.size(); ++i) EXPECT_NEAR(created[i] - created[i - 1], 0.06, 0.02);
  EXPECT_EQ(finished, 1);
  game::EnvironmentGenerator::EventOnStackRVStartCreated().RemoveAll(this);
  game::EnvironmentGenerator::EventOnStackRVStartFinished().RemoveAll(this);
}

TEST_F(TrackScenario, ACharacterChangeReplacesTheRunnerAndSavesTheChoice) {
  auto* gm = &game::GameManager::Instance();
  engine::SceneObject* before = gm->LocalPlayer();
  ASSERT_NE(before, nullptr);
  int changed = 0;
  game::GameManager::onCharacterChanged().Add(this, [&] { ++changed; });
  gm->ChangePlayerCharacter("StickmanPengke");
  EXPECT_EQ(changed, 1);
  engine::SceneObject* after = gm->LocalPlayer();
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(after->ActiveInHierarchy());
  // The controller follows the new runner, which waits on the first path.
  EXPECT_EQ(&gm->LocalPlayerController()->Object(), after);
  EXPECT_EQ(game::GameDataManager::Instance().GetCurrentSelectedCharacter(), "StickmanPengke");
  EXPECT_EQ(gm->GetLevelText(), "关卡 1");
  game::GameManager::onCharacterChanged().RemoveAll(this);
}

TEST_F(TrackScenario, ASessionClosesIntoTheBestScoreAndTheStatistics) {
  auto* scoring = &game::ScoringSystem::Instance();
  auto* stats = &game::GameStatistics::Instance();
  auto* data = &game::GameDataManager::Instance();
  scoring->SetSessionScore(40);
  scoring->EndSession();
  EXPECT_EQ(scoring->SessionScore(), 0);
  EXPECT_EQ(data->GetHighscore(), 40);
  EXPECT_EQ(stats->GetStatValue("STAT_PLAY_COUNT"), 1);
  // An endless run counts the play but leaves the best score alone.
  game::GameManager::Instance().battleType = game::BattleType::endless;
  scoring->SetSessionScore(100);
  scoring->EndSession();
  EXPECT_EQ(data->GetHighscore(), 40);
  EXPECT_EQ(stats->GetStatValue("STAT_PLAY_COUNT"), 2);
  EXPECT_EQ(stats->GetStatValue("STAT_CUMULATIVE_SCORE"), 140);
  EXPECT_EQ(stats->GetStatValue("STAT_AVG_SCORE"), 70);
  EXPECT_EQ(stats->GetStatValue("STAT_HIGHSCORE"), 40);
  game::GameManager::Instance().battleType = game::BattleType::normal;
}

}  // namespace
