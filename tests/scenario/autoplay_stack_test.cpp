// A played run that runs into wrong colours on purpose: each wrong block
// takes exactly the newest piece and its points, slows the runner, and the
// run goes on to the end trigger. Level 2 is the first with lanes of other
// colours: level 1 lays every lane in the colour of the gate before it.
#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay.h"
#include "app/snapshot.h"
#include "game/core/current_game.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"
#include "game/track/environment_generator.h"
#include "support/game_host_fixture.h"

namespace {

class AutoplayStack : public kesto_test::GameHostTest {};

TEST_F(AutoplayStack, WrongColoursTakeAPieceEachAndTheRunStillReachesTheEnd) {
  LoadLevel(2);
  ASSERT_EQ(game::CurrentGame::level, 2);
  app::AutoPlayer::Settings settings;
  settings.wrongHits = 2;
  settings.minPiecesForWrong = 6;
  app::AutoPlayer& bot = host->EnableAutoplay(settings);

  auto* scoring = &game::ScoringSystem::Instance();
  auto* gm = &game::GameManager::Instance();
  int added = 0, addedPoints = 0;
  struct Hit {
    int piecesBefore = 0, scoreBefore = 0;
    int piecesAfter = -1, scoreAfter = 0, points = 0;
    float speedBefore = 0.0f, speedAfter = 0.0f;
  };
  std::vector<Hit> hits;
  game::PlayerController::onStackPieceAdded().Add(this, [&](const game::StackPieceInfo& i) {
    if (i.isPreview) return;
    ++added;
    addedPoints += game::EnvironmentGenerator::GetScoreForPieceHeight(i.height);
  });
  game::PlayerController::onWrongStackPieceHit().Add(this, [&] {
    game::PlayerController* pc = gm->LocalPlayerController();
    hits.push_back({static_cast<int>(pc->piecesList.size()), scoring->SessionScore()});
    hits.back().speedBefore = pc->Speed();
  });
  game::PlayerController::onStackPieceRemoved().Add(this, [&](const game::StackPieceInfo& i) {
    ASSERT_FALSE(hits.empty()) << "a piece left the stack without a wrong colour";
    Hit& h = hits.back();
    h.piecesAfter = static_cast<int>(gm->LocalPlayerController()->piecesList.size());
    h.scoreAfter = scoring->SessionScore();
    h.points = game::EnvironmentGenerator::GetScoreForPieceHeight(i.height);
  });

  int scoreAtFirstHit = -1;
  for (int i = 0; i < 60 * 180 && bot.EndsReached() == 0 && bot.RunsLost() == 0; ++i) {
    Step();
    if (scoreAtFirstHit < 0 && !hits.empty()) scoreAtFirstHit = hits.front().scoreBefore;
    // The slow-down shows a frame after the hit.
    for (Hit& h : hits)
      if (h.speedAfter == 0.0f && h.piecesAfter >= 0) h.speedAfter = gm->LocalPlayerController()->Speed();
  }

  game::PlayerController* pc = gm->LocalPlayerController();
  EXPECT_EQ(bot.RunsLost(), 0);
  ASSERT_EQ(bot.EndsReached(), 1);
  // The bot took the wrong colours it was told to, with pieces on the stack.
  ASSERT_GE(hits.size(), 2u);
  EXPECT_EQ(bot.WrongHits(), static_cast<int>(hits.size()));
  for (const Hit& h : hits) {
    EXPECT_GE(h.piecesBefore, 1);
    EXPECT_EQ(h.piecesAfter, h.piecesBefore - 1) << "one piece per wrong colour";
    EXPECT_EQ(h.scoreAfter, h.scoreBefore - h.points) << "its points go with it";
    EXPECT_LT(h.speedAfter, h.speedBefore) << "the runner slows down";
  }
  // Collecting went on after the hits: the score rose past where it was.
  EXPECT_GT(scoring->SessionScore(), scoreAtFirstHit);
  EXPECT_EQ(static_cast<int>(pc->piecesList.size()), added - static_cast<int>(hits.size()));
  EXPECT_GT(pc->piecesList.size(), 0u);
  int removedPoints = 0;
  for (const Hit& h : hits) removedPoints += h.points;
  EXPECT_EQ(scoring->SessionScore(), addedPoints - removedPoints);

  game::PlayerController::onStackPieceAdded().RemoveAll(this);
  game::PlayerController::onWrongStackPieceHit().RemoveAll(this);
  game::PlayerController::onStackPieceRemoved().RemoveAll(this);
}

// The trace's snapshot counts what the frame draws, so a run can watch it:
// the held pieces are in it, and hiding them takes their instances out.
TEST_F(AutoplayStack, SnapshotCountsWhatTheFrameDraws) {
  LoadLevel(1);
  app::AutoPlayer& bot = host->EnableAutoplay();
  auto* gm = &game::GameManager::Instance();
  auto held = [&] {
    int n = 0;
    for (const auto& p : gm->LocalPlayerController()->piecesList)
      if (const game::ColorBlock* b = p.Get(); b && b->IsStackPiece()) ++n;
    return n;
  };
  for (int i = 0; i < 60 * 60 && held() < 12 && bot.RunsLost() == 0; ++i) Step();
  const int stacked = held();
  ASSERT_GE(stacked, 12);

  const auto full = game::RunSnapshot()["render"];
  const int draws = full["drawCalls"], instances = full["instances"];
  const long long triangles = full["triangles"];
  EXPECT_GT(draws, 0);
  EXPECT_GE(instances, draws);
  EXPECT_GE(triangles, 12LL * stacked) << "every held piece is a box in view";

  game::PlayerController* pc = gm->LocalPlayerController();
  pc->PiecesParent->SetActive(false);
  const auto hidden = game::RunSnapshot()["render"];
  pc->PiecesParent->SetActive(true);
  EXPECT_LE(hidden["instances"].get<int>(), instances - stacked);
  EXPECT_LT(hidden["triangles"].get<long long>(), triangles);
}

}  // namespace
