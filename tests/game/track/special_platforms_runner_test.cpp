// The real runner over the obstacle, bridge and gap platforms: what each
// piece does to a run when the runner meets it.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/run/color_block.h"
#include "game/run/obstacle.h"
#include "game/run/runner_fixture.h"
#include "game/track/platform_v2.h"

namespace {

using game::ColorBlockHeight;

class RunnerOnPieces : public kesto_test::RunnerTest {
 protected:
  static constexpr float kPieceAt = 60.0f;

  // The piece at kPieceAt on the runner's way, the fixture's floor taken
  // away under it: the piece's own road is all there is to stand on.
  engine::SceneObject& PlacePiece(const std::string& name, float length) {
    world.Destroy(*floor);
    AddFloor(-100.0f, kPieceAt);
    AddFloor(kPieceAt + length, kPathLength);
    engine::SceneObject* o = world.Instantiate(name);
    EXPECT_NE(o, nullptr);
    o->GetTransform().SetPositionAndRotation({0.0f, 0.0f, kPieceAt}, glm::quat(1, 0, 0, 0));
    game::SplinePlatformDetails d;
    d.platformNumber = 2;
    o->GetComponent<game::PlatformV2>()->Initialize(d);
    Step();
    return *o;
  }

  // Holds a drag that steers the runner `pixels` to the right.
  void Steer(float pixels) {
    engine::Input& in = engine::Input::Of(world);
    in.PushPointer({engine::PointerEvent::Type::Down, {500.0f, 1000.0f}});
    Step();
    in.PushPointer({engine::PointerEvent::Type::Move, {500.0f + pixels, 1000.0f}});
    Step();
  }

  // Seconds the runner needs at the level speed to get from where it is to
  // past the piece.
  double SecondsPast(float length) const {
    return (kPieceAt + length + 5.0f - runnerObj->GetTransform().Position().z) / 30.0f;
  }
};

// Pieces on the stack as the runner reaches the gap, and whether the run is
// lost there.
struct GapCase {
  int pieces;
  bool lost;
};

class RunnerOverTheGap : public RunnerOnPieces, public ::testing::WithParamInterface<GapCase> {};

TEST_P(RunnerOverTheGap, TheGapTakesTilesFromTheStackAndTheRunWhenTheyRunOut) {
  const GapCase c = GetParam();
  PlacePiece("PlatformDynamicBridge", 40.0f);
  int tiles = 0;
  game::PlayerController::onBridgeTilePlaced().Add(this, [&] { ++tiles; });
  Run();
  Stack(std::vector<ColorBlockHeight>(static_cast<std::size_t>(c.pieces), ColorBlockHeight::Default));
  StepSeconds(SecondsPast(40.0f));
  game::PlayerController::onBridgeTilePlaced().RemoveAll(this);
  EXPECT_EQ(Lost(), c.lost);
  EXPECT_GE(tiles, c.lost ? 1 : 2);
  EXPECT_EQ(static_cast<int>(pc->piecesList.size()), c.pieces - tiles);
  // Past the exit, or lost in the gap: the laying has stopped.
  EXPECT_FALSE(pc->DynamicBridgeRunning());
  if (!c.lost) {
    EXPECT_GT(runnerObj->GetTransform().Position().z, kPieceAt + 40.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Stacks, RunnerOverTheGap, ::testing::Values(GapCase{8, false}, GapCase{1, true}),
                         [](const auto& info) { return std::to_string(info.param.pieces) + "Pieces"; });

// Pixels of drag to the right (none: the runner keeps to the middle).
class RunnerSteering : public RunnerOnPieces, public ::testing::WithParamInterface<float> {};

TEST_P(RunnerSteering, SteeringOffTheBridgeDeckFallsAndKeepingToItDoesNot) {
  const float pixels = GetParam();
  PlacePiece("PlatformBridge", 40.0f);
  int falls = 0;
  game::PlayerController::EventOnBridgeFall().Add(this, [&] { ++falls; });
  Run();
  if (pixels != 0.0f) Steer(pixels);
  StepSeconds(SecondsPast(40.0f));
  game::PlayerController::EventOnBridgeFall().RemoveAll(this);
  EXPECT_EQ(falls, pixels != 0.0f ? 1 : 0);
  EXPECT_EQ(pc->canMove, pixels == 0.0f);
}

TEST_P(RunnerSteering, TheBarrierEndsARunIntoItButNotOneBesideIt) {
  // The barrier closes the left of the road up to 0.5 right of the middle.
  const float pixels = GetParam();
  PlacePiece("PlatformObstacleBarrier", 36.0f);
  int hits = 0;
  game::PlayerController::onHitObstacle().Add(this, [&] { ++hits; });
  Run();
  if (pixels != 0.0f) Steer(pixels);
  StepSeconds(SecondsPast(36.0f));
  game::PlayerController::onHitObstacle().RemoveAll(this);
  EXPECT_EQ(hits, pixels <= 0.0f ? 1 : 0);
  EXPECT_EQ(Lost(), pixels <= 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Drags, RunnerSteering, ::testing::Values(0.0f, 300.0f, -300.0f), [](const auto& info) {
  return info.param == 0.0f ? std::string("Middle") : info.param > 0.0f ? std::string("Right") : std::string("Left");
});

TEST_F(RunnerOnPieces, TheHighBarKnocksOffTheTopOfATallStackAndTheRunGoesOn) {
  PlacePiece("PlatformStackObstacleHigh", 48.0f);
  int hitNumbers = 0;
  game::ColorBlock::onCollideWithObstacle().Add(this, [&](int) { ++hitNumbers; });
  Run();
  // 24 thin pieces stand about 5.4 high; the bar's underside is at 3.2.
  auto pieces = Stack(std::vector<ColorBlockHeight>(24, ColorBlockHeight::Default));
  StepSeconds(SecondsPast(48.0f));
  game::ColorBlock::onCollideWithObstacle().RemoveAll(this);
  EXPECT_GT(hitNumbers, 0);
  EXPECT_FALSE(Lost());
  int kept = 0;
  for (auto* b : pieces) kept += b->IsStackPiece() ? 1 : 0;
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 24);
}

}  // namespace
