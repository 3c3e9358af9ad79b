// The runner's stack of blocks: collecting, heights, wrong colours, stack
// obstacles, pool returns, the combo rows and the dynamic bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "game/core/kesto_utilities.h"
#include "game/run/obstacle.h"
#include "game/run/scoring_system.h"
#include "game/services/ab_test_manager.h"
#include "game/track/color_changer.h"
#include "runner_fixture.h"

namespace {

using game::BlockColor;
using game::ColorBlockHeight;
using kesto_test::RunnerTest;

constexpr ColorBlockHeight D = ColorBlockHeight::Default;
constexpr ColorBlockHeight L = ColorBlockHeight::Large;

class BlockStackTest : public RunnerTest {
 protected:
  BlockColor Other() const { return pc->activeColor == BlockColor::Color1 ? BlockColor::Color2 : BlockColor::Color1; }
  int Score() { return game::ScoringSystem::Instance().SessionScore(); }
  std::size_t Listed() const { return pc->piecesList.size(); }
};

TEST_F(BlockStackTest, RunningThroughBlocksCollectsItsColourAndAWrongOneTakesTheNewestPiece) {
  Run();
  const float z = runnerObj->GetTransform().Position().z;
  game::ColorBlock* a = Lay(pc->activeColor, 0.0f, z + 20.0f);
  game::ColorBlock* b = Lay(pc->activeColor, 0.0f, z + 26.0f, L);
  game::ColorBlock* wrong = Lay(Other(), 0.0f, z + 32.0f);
  game::ColorBlock* aside = Lay(pc->activeColor, 5.5f, z + 24.0f);  // out of reach
  int wrongHits = 0;
  game::PlayerController::onWrongStackPieceHit().Add(this, [&] { ++wrongHits; });
  StepSeconds(0.95);
  EXPECT_TRUE(a->IsStackPiece());
  EXPECT_TRUE(b->IsStackPiece());
  EXPECT_FALSE(aside->IsStackPiece());
  EXPECT_EQ(wrongHits, 0);
  EXPECT_EQ(Score(), 6);
  StepSeconds(0.4);
  game::PlayerController::onWrongStackPieceHit().RemoveAll(this);
  // One wrong block is one hit: only the collector meets lying blocks.
  EXPECT_EQ(wrongHits, 1);
  EXPECT_FALSE(wrong->IsStackPiece());
  ASSERT_EQ(Listed(), 1u);
  EXPECT_EQ(pc->piecesList[0].Get(), a);
  EXPECT_FALSE(b->Object().ActiveSelf());  // the newest went back to the pool
  EXPECT_EQ(Score(), 1);
  EXPECT_LT(pc->Speed(), 30.0f);
  EXPECT_FALSE(Lost());
  // The collected piece travels with the runner, in front of it.
  const glm::vec3 runner = runnerObj->GetTransform().Position();
  const glm::vec3 piece = a->GetTransform().Position();
  EXPECT_NEAR(piece.z, runner.z + 1.5f, 0.6f);
  EXPECT_NEAR(piece.y, 0.02f, 0.05f);
}

TEST_F(BlockStackTest, ANewPieceEntersAtTheBottomAndLiftsTheOthersByItsHeight) {
  Run();
  auto p = Stack({D, D, L});
  EXPECT_NEAR(p[2]->targetPos.y, 0.0f, 1e-5f);
  EXPECT_NEAR(p[1]->targetPos.y, 1.025f, 1e-5f);
  EXPECT_NEAR(p[0]->targetPos.y, 1.25f, 1e-5f);
  EXPECT_FLOAT_EQ(pc->GetCurrentStackHeightValue(), 1.4f);
  StepSeconds(1.5);
  for (auto* b : p) {
    EXPECT_NEAR(b->GetTransform().LocalPosition().y, b->targetPos.y, 1e-3f);
    EXPECT_EQ(b->GetComponent<engine::RigidBody>()->Constraints(), engine::Freeze::All);
  }
  EXPECT_EQ(pc->stackNumber, 3);
  EXPECT_EQ(p[0]->StackNumber, 1);
  EXPECT_EQ(p[2]->StackNumber, 3);
}

// Held pieces under a runner that stands still come to rest (their updates
// stop) and wake for whatever would have moved them: the runner stepping
// aside (they sway and settle again), a new piece below (they rise), and a
// fall far below the track (they go back to the pool).
TEST_F(BlockStackTest, HeldPiecesRestUnderAStillRunnerAndWakeForAnythingThatMovesThem) {
  auto* body = runnerObj->GetComponent<engine::RigidBody>();
  body->SetKinematic(true);  // stands where it is put
  auto p = Stack({D, D, D});
  StepSeconds(1.0);
  for (auto* b : p) EXPECT_TRUE(b->Resting()) << b->StackNumber;

  glm::vec3 at = runnerObj->GetTransform().Position();
  runnerObj->GetTransform().SetPosition(at + glm::vec3(0.8f, 0.0f, 0.0f));
  for (auto* b : p) EXPECT_FALSE(b->Resting()) << b->StackNumber;
  Step();
  // The top piece trails furthest behind the step aside.
  EXPECT_LT(p[0]->targetPos.x, p[2]->targetPos.x);
  EXPECT_LT(p[0]->GetTransform().LocalPosition().x, 0.0f);
  StepSeconds(5.0);  // the sway dies away slowly
  for (auto* b : p) {
    EXPECT_TRUE(b->Resting()) << b->StackNumber;
    EXPECT_FLOAT_EQ(b->targetPos.x, 0.0f);
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, 0.0f, 1e-3f);
  }

  // Told alone that a piece joined below (nothing above them moves).
  const float y0 = p[0]->GetTransform().LocalPosition().y;
  game::PlayerController::onStackPieceAdded().Raise(game::StackPieceInfo(D, 0.2f, false));
  StepSeconds(1.0);
  EXPECT_NEAR(p[0]->GetTransform().LocalPosition().y, y0 + 0.225f, 1e-3f);
  for (auto* b : p) EXPECT_TRUE(b->Resting()) << b->StackNumber;

  at = runnerObj->GetTransform().Position();
  runnerObj->GetTransform().SetPosition({at.x, -200.0f, at.z});
  Step();
  for (auto* b : p) EXPECT_TRUE(pool->IsIdle(b->Object())) << b->StackNumber;
}

// A follower easing into its target writes the runner every frame with
// changes of rounding size: that is no move, and the pieces rest under it.
TEST_F(BlockStackTest, HeldPiecesRestUnderARunnerThatOnlyJitters) {
  runnerObj->GetComponent<engine::RigidBody>()->SetKinematic(true);
  auto p = Stack({D, D, D});
  StepSeconds(1.0);
  engine::Transform& t = runnerObj->GetTransform();
  const glm::vec3 at = t.Position();
  float jitter = 1e-38f;
  for (int i = 0; i < 30; ++i) {
    t.SetPosition(at + glm::vec3(jitter, 0.5f * jitter, 0.0f));
    jitter *= -0.75f;
    Step();
  }
  for (auto* b : p) {
    EXPECT_TRUE(b->Resting()) << b->StackNumber;
    EXPECT_FLOAT_EQ(b->targetPos.x, 0.0f);
  }
  // A move of a millimetre is real: they wake at once.
  t.SetPosition(at + glm::vec3(1e-3f, 0.0f, 0.0f));
  for (auto* b : p) EXPECT_FALSE(b->Resting()) << b->StackNumber;
}

// The sway, piece by piece, over a scripted sideways move: where each piece
// is by the formula (its trail) is worked out here step by step, and its
// transform is within a hair of it while it moves and on it once it stops.
TEST_F(BlockStackTest, AHeldPieceTrailsTheRunnerByTheSwayFormula) {
  runnerObj->GetComponent<engine::RigidBody>()->SetKinematic(true);
  auto p = Stack({D, L, D, D});
  StepSeconds(1.5);
  engine::Transform& t = runnerObj->GetTransform();
  const glm::vec3 at = t.Position();
  struct Expect {
    glm::vec3 pos, target;
    float last;
  };
  std::vector<Expect> e;
  for (auto* b : p) e.push_back({b->GetTransform().LocalPosition(), b->targetPos, at.x});
  float max_lag = 0.0f;
  for (int i = 1; i <= 200; ++i) {
    // Out to the side and back, then held.
    const float x = at.x + (i <= 40 ? 0.05f * static_cast<float>(i) : i <= 70 ? 2.0f - 0.04f * (i - 40) : 0.8f);
    t.SetPosition({x, at.y, at.z});
    Step();
    const float dt = world.GetTime().delta_time;
    for (std::size_t k = 0; k < p.size(); ++k) {
      Expect& x0 = e[k];
      const float sway = x0.last - x;
      x0.last = x;
      x0.target.x += game::KESTO_Utilities::GetEaseInQuad(1.0f, 40.0f, 50.0f, x0.pos.y) * sway * 0.05f;
      if (glm::any(glm::greaterThanEqual(glm::abs(x0.target - x0.pos), glm::vec3(game::ColorBlock::kSettled)))) {
        glm::vec3 next = glm::mix(x0.pos, x0.target, std::min(1.0f, dt * 15.0f));
        if (glm::all(glm::lessThan(glm::abs(next - x0.target), glm::vec3(game::ColorBlock::kSettled))))
          next = x0.target;
        x0.pos = next;
      }
      x0.target.x += (0.0f - x0.target.x) * std::min(1.0f, 2.0f * dt);
      if (std::fabs(x0.target.x) < game::ColorBlock::kSettled) x0.target.x = 0.0f;

      const glm::vec3 trail = p[k]->Trail();
      ASSERT_NEAR(trail.x, x0.pos.x, 1e-5f) << "piece " << k << " frame " << i;
      ASSERT_NEAR(trail.y, x0.pos.y, 1e-5f) << "piece " << k << " frame " << i;
      ASSERT_NEAR(p[k]->targetPos.x, x0.target.x, 1e-5f) << "piece " << k << " frame " << i;
      const glm::vec3 lag = glm::abs(p[k]->GetTransform().LocalPosition() - trail);
      ASSERT_LT(std::max({lag.x, lag.y, lag.z}), game::ColorBlock::kTrailHair) << "piece " << k << " frame " << i;
      max_lag = std::max(max_lag, lag.x);
    }
  }
  // Higher pieces swung further, and all of them came back.
  StepSeconds(8.0);
  for (auto* b : p) {
    EXPECT_EQ(b->GetTransform().LocalPosition(), b->Trail()) << b->StackNumber;
    EXPECT_NEAR(b->GetTransform().LocalPosition().x, 0.0f, 1e-3f);
  }
  EXPECT_GT(max_lag, 0.0f);  // the transform did lag the trail somewhere
}

TEST_F(BlockStackTest, AWrongColourLowersTheRestAndTheLastPieceLosesTheRun) {
  Run();
  auto p = Stack({D, D, D});
  StepSeconds(0.3);
  pc->ProcessWrongStackPieceHit();
  EXPECT_EQ(Listed(), 2u);
  EXPECT_EQ(pc->stackNumber, 2);
  EXPECT_NEAR(p[0]->targetPos.y, 0.225f, 1e-5f);
  EXPECT_NEAR(p[1]->targetPos.y, 0.0f, 1e-5f);
  EXPECT_FALSE(Lost());
  pc->ProcessWrongStackPieceHit();
  EXPECT_FALSE(Lost());
  pc->ProcessWrongStackPieceHit();  // takes the last one
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Score(), 0);
}

TEST_F(BlockStackTest, AnyWrongColourLosesUnderDeathOnWrongColor) {
  Run();
  game::ABTestManager::Instance().ApplyCohort("DeathOnWrongColor");
  Stack({D, D, D});
  pc->ProcessWrongStackPieceHit();
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Listed(), 3u);
}

TEST_F(BlockStackTest, AStackObstacleKnocksOffTheHitPieceAndEveryPieceAboveIt) {
  Run();
  auto p = Stack({D, D, D, D, D, D});
  StepSeconds(0.3);
  const float t5 = p[4]->targetPos.y, t6 = p[5]->targetPos.y;
  game::ColorBlock::onCollideWithObstacle().Raise(4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(p[i]->IsStackPiece()) << i;
    EXPECT_FALSE(p[i]->CanCollect()) << i;
    EXPECT_EQ(p[i]->GetTransform().Parent(), nullptr) << i;
  }
  EXPECT_TRUE(p[4]->IsStackPiece());
  EXPECT_FLOAT_EQ(p[4]->targetPos.y, t5);
  EXPECT_FLOAT_EQ(p[5]->targetPos.y, t6);
  EXPECT_EQ(gm->colDecNum, 4);
  // Mended: the knocked-off pieces leave the list; the numbering goes on.
  EXPECT_EQ(Listed(), 2u);
  EXPECT_EQ(pc->stackNumber, 6);
  auto next = Stack({D});
  EXPECT_EQ(next[0]->StackNumber, 7);
  EXPECT_FLOAT_EQ(pc->GetCurrentStackHeightValue(), 0.6f);
}

TEST_F(BlockStackTest, AfterEverythingIsKnockedOffAWrongColourLosesWithoutTakingPointsTwice) {
  gm->Init(nullptr);  // the game controller's stack-obstacle penalty
  Run();
  Stack({D, D, D});
  EXPECT_EQ(Score(), 3);
  game::ColorBlock::onCollideWithObstacle().Raise(3);
  StepSeconds(0.2);
  EXPECT_EQ(Score(), 0);  // the penalty took the three knocked-off points
  EXPECT_FALSE(Lost());   // knocking off alone never loses
  pc->ProcessWrongStackPieceHit();
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Score(), 0);
}

TEST_F(BlockStackTest, AStackObstacleHitIsPenalisedOnceWhileTheLockHolds) {
  gm->Init(nullptr);
  Run();
  Stack({D, D, D, D});
  int hits = 0;
  game::GameManager::onStackObstacleHit().Add(this, [&] { ++hits; });
  game::ColorBlock::onCollideWithObstacle().Raise(1);
  game::ColorBlock::onCollideWithObstacle().Raise(2);
  EXPECT_EQ(hits, 1);
  StepSeconds(0.2);
  EXPECT_EQ(Score(), 2);
  StepSeconds(1.5);
  game::ColorBlock::onCollideWithObstacle().Raise(3);
  game::GameManager::onStackObstacleHit().RemoveAll(this);
  EXPECT_EQ(hits, 2);
}

TEST_F(BlockStackTest, APieceThatFallsOffTheWorldLeavesTheListAndCanBeLentAgainSafely) {
  Run();
  auto p = Stack({D, D});
  StepSeconds(0.3);
  game::PlayerController::onAddForceToStack().Raise(5.0f);  // thrown, still stacked
  EXPECT_TRUE(p[0]->IsStackPiece());
  p[0]->GetTransform().SetPosition({0.0f, -200.0f, 0.0f});
  Step(2);
  EXPECT_FALSE(p[0]->Object().ActiveSelf());
  ASSERT_EQ(Listed(), 1u);
  EXPECT_EQ(pc->piecesList[0].Get(), p[1]);
  // Lent out again as a track block, a wrong colour can no longer reach it.
  game::ColorBlock* again = Lay(pc->activeColor, 0.0f, 500.0f);
  pc->ProcessWrongStackPieceHit();
  pc->ProcessWrongStackPieceHit();
  EXPECT_TRUE(again->Object().ActiveSelf());
  EXPECT_FALSE(again->IsStackPiece());
}

TEST_F(BlockStackTest, AGateRecoloursTheStackAndARevivePullsThrownPiecesBack) {
  Run();
  auto p = Stack({D, D});
  StepSeconds(0.3);
  game::ColorChanger::onChangeColor().Raise(BlockColor::Color3, 0);
  EXPECT_EQ(pc->activeColor, BlockColor::Color3);
  for (auto* b : p) EXPECT_EQ(b->GetActiveColor(), BlockColor::Color3);
  pc->OnHitObstacle();
  StepSeconds(0.5);
  EXPECT_FALSE(p[0]->moveToTarget);
  game::ReviveDetails rd;
  rd.splinePercent = 0.2;
  game::GameManager::onRevive().Raise(rd);
  for (auto* b : p) {
    EXPECT_TRUE(b->isReviving);
    EXPECT_TRUE(b->GetComponent<engine::RigidBody>()->IsKinematic());
  }
  StepSeconds(2.0);
  for (auto* b : p) {
    EXPECT_FALSE(b->isReviving);
    EXPECT_FALSE(b->GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_NEAR(b->GetTransform().LocalPosition().y, b->targetPos.y, 0.05f);
  }
}

struct RowCase {
  const char* name;
  std::vector<int> rows;  // the rows collected, in order
  bool fever;
  bool perfect;
};

class ComboRowTest : public BlockStackTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ComboRowTest, AFullRowUnderComboScoreOutsideFeverIsPerfect) {
  const RowCase c = GetParam();
  game::ABTestManager::Instance().ApplyCohort("ComboScore");
  Run();
  if (c.fever) game::GameManager::onFeverMode().Raise(true);
  int perfect = 0;
  game::ScoringSystem::onPerfectScore().Add(this, [&](int, bool) { ++perfect; });
  for (int row : c.rows) pc->AddToStack(Lay(pc->activeColor, 0.0f, 10.0f, D, row, 5));
  game::ScoringSystem::onPerfectScore().RemoveAll(this);
  EXPECT_EQ(perfect, c.perfect ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ComboRowTest,
                         ::testing::Values(RowCase{"all", {1, 2, 3, 4, 5}, false, true},
                                           RowCase{"missing", {1, 2, 4, 5}, false, false},
                                           RowCase{"late", {2, 3, 4, 5}, false, false},
                                           RowCase{"fever", {1, 2, 3, 4, 5}, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlockStackTest, APerfectScoreAtTheTopOfTheLadderFlashesTheStackNewestFirst) {
  Run();
  auto p = Stack({D, D, D});
  StepSeconds(0.3);
  const glm::vec4 before = p[0]->ShownColor();
  game::ScoringSystem::onPerfectScore().Raise(game::ScoringSystem::Instance().MaxValue(), true);
  StepSeconds(0.1);
  EXPECT_NE(p[2]->ShownColor(), before);
  StepSeconds(0.3);
  EXPECT_EQ(p[0]->ShownColor(), before);  // back to its colour
}

// ------------------------------------------------------------ Dynamic bridge

class DynamicBridgeTest : public BlockStackTest {
 protected:
  void SetUp() override {
    BlockStackTest::SetUp();
    // The fixture's floor runs the whole path; the bridge needs a gap.
    world.Destroy(*floor);
    AddFloor(-100.0f, 60.0f);
    AddFloor(90.0f, kPathLength);
    Step();
  }
  int Tiles() const { return tiles; }
  void Count() {
    game::PlayerController::onBridgeTilePlaced().Add(this, [this] { ++tiles; });
  }
  void TearDown() override {
    game::PlayerController::onBridgeTilePlaced().RemoveAll(this);
    BlockStackTest::TearDown();
  }
  int tiles = 0;
};

TEST_F(DynamicBridgeTest, TwoPiecesOverAGapThatNeedsMoreLoseTheRunWhenTheThirdTileIsDue) {
  Count();
  Run();
  Stack({D, D});
  game::DynamicBridgeTrigger::onTrigger().Raise(game::DynamicBridgeTrigger::TriggerType::Enter);
  StepSeconds(2.5);
  EXPECT_EQ(Tiles(), 2);
  EXPECT_TRUE(Lost());
  EXPECT_DOUBLE_EQ(gm->ReviveSplinePercent(), 0.85);
  EXPECT_FALSE(pc->DynamicBridgeRunning());
  EXPECT_TRUE(pc->piecesList.empty());
}

TEST_F(DynamicBridgeTest, EnoughPiecesBridgeTheGapOneTileAtATime) {
  Count();
  Run();
  auto p = Stack(std::vector<ColorBlockHeight>(20, D));
  game::DynamicBridgeTrigger::onTrigger().Raise(game::DynamicBridgeTrigger::TriggerType::Enter);
  StepSeconds(3.0);
  EXPECT_FALSE(Lost());
  EXPECT_GT(Tiles(), 2);
  EXPECT_EQ(static_cast<int>(Listed()), 20 - Tiles());
  // Laid pieces are solid floor tiles in the gap, below the road's surface.
  for (auto* b : p)
    if (!b->IsStackPiece() && b->Object().ActiveSelf()) {
      const glm::vec3 at = b->GetTransform().Position();
      EXPECT_GT(at.z, 55.0f);
      EXPECT_LT(at.z, 95.0f);
      EXPECT_NEAR(at.y, -0.3f, 0.05f);
    }
  EXPECT_EQ(pc->stackNumber, 20);
  game::DynamicBridgeTrigger::onTrigger().Raise(game::DynamicBridgeTrigger::TriggerType::Exit);
  EXPECT_FALSE(pc->DynamicBridgeRunning());
  EXPECT_TRUE(log.Contains("dyanamic bridge process stop"));
}

TEST_F(DynamicBridgeTest, InFeverWideTilesAreLaidWithoutSpendingPieces) {
  Count();
  Run();
  Stack({D});
  game::GameManager::onFeverMode().Raise(true);
  game::DynamicBridgeTrigger::onTrigger().Raise(game::DynamicBridgeTrigger::TriggerType::Enter);
  StepSeconds(2.0);
  EXPECT_FALSE(Lost());
  EXPECT_EQ(Listed(), 1u);
  EXPECT_EQ(Tiles(), 0);
  int wide = 0;
  for (auto* b : world.FindObjectsOfType<game::ColorBlock>())
    if (b->Width() == 18.0f && !b->CanCollect()) ++wide;
  EXPECT_GT(wide, 3);
}

TEST_F(DynamicBridgeTest, DeathStopsTheBridge) {
  Run();
  Stack({D, D, D});
  game::DynamicBridgeTrigger::onTrigger().Raise(game::DynamicBridgeTrigger::TriggerType::Enter);
  ASSERT_TRUE(pc->DynamicBridgeRunning());
  pc->OnHitObstacle();
  // Mended: the routine does not go on laying the dead runner's stack.
  EXPECT_FALSE(pc->DynamicBridgeRunning());
  const double restart = gm->ReviveSplinePercent();
  StepSeconds(3.0);
  EXPECT_EQ(Listed(), 3u);
  EXPECT_EQ(gm->ReviveSplinePercent(), restart);
}

}  // namespace
