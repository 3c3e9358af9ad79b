// The finish zone in the whole game: laid after the finish block, lit by a
// kicked stack, its best tile passed on as the level's multiplier, and the
// walls of the wall cohort opening chunk after chunk.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/core/spline_platform.h"
#include "game/data/game_data_manager.h"
#include "game/run/camera_follow.h"
#include "game/run/scoring_system.h"
#include "game/track/chunk.h"
#include "game/track/finish_block.h"
#include "game/track/multiplier_wall.h"
#include "support/game_host_fixture.h"

namespace {

using game::Chunk;
using game::EnvironmentGenerator;
using game::GameManager;
using game::ScoreMultiplierEnd;
using game::ScoreMultiplierPlatform;

class FinishZoneScenario : public kesto_test::GameHostTest {
 protected:
  EnvironmentGenerator& Gen() { return EnvironmentGenerator::Instance(); }

  // The level set up again as a short one, whose first pass reaches the
  // finish and starts the zone; steps until the zone has all its chunks.
  void LayShortLevel(int platforms) {
    Gen().EndGame(true);
    // The last level's track goes back to the pool, as a scene load does.
    game::ObjectPool::Instance().DisablePoolItems();
    game::CurrentGame::totalBlks = platforms;
    Gen().StartEnvironmentGen(game::GameType::Highscore);
    for (int i = 0; i < 300 && !Gen().ZoneLaid(); ++i) Step();
    ASSERT_TRUE(Gen().ZoneLaid());
    ASSERT_FALSE(Gen().MultiplierChunks().empty());
  }

  Chunk* ChunkAt(std::size_t i) { return Gen().MultiplierChunks()[i].Get(); }

  engine::Collider& BlockCollider() {
    auto& block = host->World().CreateObject("kicked block");
    block.SetTag("ColorBlock");
    return *block.AddComponent<engine::BoxCollider>();
  }

  // Plays the level to the finish line with a fast runner that kicks its
  // stack there, and waits for the multiplier.
  void PlayAndKick(float force) {
    bool crossed = false;
    game::FinishBlock::onFinishLineCrossed().Add(
        this,
        [&] {
          crossed = true;
          if (game::PlayerController* pc = GameManager::Instance().LocalPlayerController()) pc->StartKick(force);
        },
        5);
    StartFastShieldedRun();
    for (int i = 0; i < 60 * 60 && !crossed; ++i) Step();
    game::FinishBlock::onFinishLineCrossed().Remove(this, 5);
    ASSERT_TRUE(crossed);
    for (int i = 0; i < 60 * 40 && GameManager::Instance().LastScoreMult() == 0.0f; ++i) Step();
  }
};

TEST_F(FinishZoneScenario, TheZoneFollowsTheFinishBlockAndItsFirstChunkIsCurrent) {
  LayShortLevel(3);
  ASSERT_EQ(Gen().MultiplierChunks().size(), 1u);
  Chunk* c = ChunkAt(0);
  EXPECT_EQ(Gen().CurrentChunk(), c);
  EXPECT_TRUE(c->IsActive);
  // The incremental chunk: nine tiles and one per maximum-multiplier level.
  const int level = game::GameDataManager::Instance().GetGameUpgradesData()->MaxScoreLevel;
  EXPECT_EQ(c->smps.size(), static_cast<std::size_t>(9 + level));
  EXPECT_FLOAT_EQ(c->smps.front()->GetMult(), 1.0f);
  EXPECT_NEAR(c->smps.back()->GetMult(), 1.0f + 0.2f * static_cast<float>(8 + level), 1e-4f);
  // The first tile starts where the finish block's path ends.
  const game::ISplinePlatform* finish = nullptr;
  for (const auto& ref : Gen().Queue())
    for (auto& comp : ref->Components())
      if (auto* p = dynamic_cast<game::ISplinePlatform*>(comp.get()); p && dynamic_cast<game::FinishBlock*>(p))
        finish = p;
  ASSERT_NE(finish, nullptr);
  const glm::vec3 end = Gen().GetTransform().TransformPoint(finish->GetMainSpline()->GetEndJoint().Position);
  EXPECT_LT(glm::distance(c->smps.front()->GetTransform().Position(), end), 1e-3f);
  ExpectNoWarnings();
}

TEST_F(FinishZoneScenario, AZoneLaidBeforeTheRunStartsIsStillThereForTheKick) {
  LayShortLevel(2);
  Chunk* c = ChunkAt(0);
  const std::size_t tiles = c->smps.size();
  GameManager::Instance().StartGame();
  Step(10);
  ASSERT_EQ(Gen().MultiplierChunks().size(), 1u);
  EXPECT_EQ(ChunkAt(0), c);
  EXPECT_EQ(c->smps.size(), tiles);
  for (const auto& o : c->m_Platforms) {
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->ActiveSelf());
  }
  // The level's end takes its zone back to the pool.
  Gen().EndGame(true);
  EXPECT_TRUE(Gen().MultiplierChunks().empty());
  EXPECT_TRUE(c->smps.empty());
  EXPECT_TRUE(game::ObjectPool::Instance().IsIdle(c->Object()));
}

TEST_F(FinishZoneScenario, ALevelSetUpWithoutEndingTheLastOneForgetsItsZone) {
  LayShortLevel(3);
  // As a level reloaded from the shop: the scene load's sweep, then the set-up.
  game::ObjectPool::Instance().DisablePoolItems();
  Gen().StartEnvironmentGen(game::GameType::Highscore);
  EXPECT_TRUE(Gen().MultiplierChunks().empty());
  EXPECT_EQ(Gen().CurrentChunk(), nullptr);
  EXPECT_FALSE(Gen().ZoneLaid());
}

TEST_F(FinishZoneScenario, AStackSettlingWithNoTileEndsTheLevelAtMultiplierOne) {
  Gen().ResetChunks();
  game::PlayerController::onStackKicked().Raise(10);  // the wait is 2 s for 10 pieces
  Step(100);
  EXPECT_EQ(GameManager::Instance().LastScoreMult(), 0.0f);
  Step(60);
  EXPECT_EQ(GameManager::Instance().LastScoreMult(), 1.0f);
  int warnings = 0;
  for (const auto& l : log.Lines()) warnings += l.text.find("no multiplier tile") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(FinishZoneScenario, TheEndAreaRaisesTheMaximumMultiplierOnceARun) {
  LayShortLevel(3);
  auto* end = dynamic_cast<ScoreMultiplierEnd*>(ChunkAt(0)->GetChunkEnd());
  ASSERT_NE(end, nullptr);
  auto data = game::GameDataManager::Instance().GetGameUpgradesData();
  const int before = data->MaxScoreLevel;
  int reached = 0, entered = 0;
  ScoreMultiplierEnd::onScoreMultEndReached().Add(this, [&] { ++reached; });
  ScoreMultiplierEnd::onScoreMultEndNewTileEntered().Add(this, [&] { ++entered; });
  engine::Collider& block = BlockCollider();
  end->OnTriggerEnter(block);
  end->OnTriggerEnter(block);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(game::GameDataManager::Instance().GetGameUpgradesData()->MaxScoreLevel, before + 25);
  // After the final choice the area takes no more blocks.
  ChunkAt(0)->smps.front()->ShowFinalActivated();
  end->OnTriggerEnter(block);
  EXPECT_EQ(entered, 2);
  ScoreMultiplierEnd::onScoreMultEndReached().RemoveAll(this);
  ScoreMultiplierEnd::onScoreMultEndNewTileEntered().RemoveAll(this);
  // The next level's zone is longer by the 25 levels.
  LayShortLevel(3);
  EXPECT_EQ(ChunkAt(0)->smps.size(), static_cast<std::size_t>(9 + before + 25));
}

TEST_F(FinishZoneScenario, AKickedStackLightsTilesAndTheFarthestLitOneIsTheMultiplier) {
  PlayAndKick(1.5f);
  const float mult = GameManager::Instance().LastScoreMult();
  ASSERT_GT(mult, 1.0f);
  Chunk* c = ChunkAt(0);
  float farthest = 0.0f;
  int lit = 0;
  for (const auto& t : c->smps)
    if (t->isActivated) {
      ++lit;
      farthest = std::max(farthest, t->GetMult());
    }
  EXPECT_GE(lit, 2);
  EXPECT_FLOAT_EQ(mult, farthest);
  // The camera glided after the farthest lit tile.
  auto* rig = host->World().FindObjectOfType<game::CameraFollow>();
  ASSERT_NE(rig, nullptr);
  ASSERT_TRUE(rig->TargetPlatformToFollow);
  auto* followed = rig->TargetPlatformToFollow->GetComponent<ScoreMultiplierPlatform>();
  EXPECT_FLOAT_EQ(followed->GetMult(), farthest);
}

class WallCohortScenario : public FinishZoneScenario {
 protected:
  WallCohortScenario() { cohort = "MultiplierWall"; }
  game::MultiplierWall* WallOf(std::size_t i) { return dynamic_cast<game::MultiplierWall*>(ChunkAt(i)->GetChunkEnd()); }
  static bool Shown(const Chunk* c) {
    for (const auto& o : c->m_Platforms)
      if (!o || !o->ActiveSelf()) return false;
    return true;
  }
};

TEST_F(WallCohortScenario, BrokenWallsAddTheirScoreAndOpenTheNextChunks) {
  LayShortLevel(3);
  ASSERT_EQ(Gen().MultiplierChunks().size(), 3u);
  // Chunk k starts where the tiles and the wall of the chunks before end.
  EXPECT_NEAR(ChunkAt(1)->GetTransform().LocalPosition().z, 5 * 5.0f + 2.0f, 1e-4f);
  EXPECT_NEAR(ChunkAt(2)->GetTransform().LocalPosition().z, 2 * (5 * 5.0f + 2.0f), 1e-4f);
  EXPECT_TRUE(Shown(ChunkAt(0)));
  EXPECT_TRUE(Shown(ChunkAt(1)));
  EXPECT_FALSE(Shown(ChunkAt(2)));
  GameManager::Instance().StartGame();
  game::ScoringSystem& scoring = game::ScoringSystem::Instance();
  const int score = scoring.SessionScore();
  ASSERT_NE(WallOf(0), nullptr);
  WallOf(0)->Break(WallOf(0)->GetTransform().Position(), 30.0f);
  EXPECT_EQ(Gen().CurrentChunkIndex, 1);
  EXPECT_EQ(Gen().CurrentChunk(), ChunkAt(1));
  EXPECT_FALSE(Shown(ChunkAt(2)));  // the first break shows nothing new
  EXPECT_EQ(scoring.SessionScore(), score + 25);
  WallOf(1)->Break(WallOf(1)->GetTransform().Position(), 30.0f);
  EXPECT_EQ(Gen().CurrentChunkIndex, 2);
  EXPECT_TRUE(Shown(ChunkAt(2)));
  EXPECT_EQ(scoring.SessionScore(), score + 25 + 50);
  // Past the last chunk the current one stays the last.
  game::MultiplierWall::EventOnBreak().Raise(0);
  EXPECT_EQ(Gen().CurrentChunkIndex, 2);
}

}  // namespace
