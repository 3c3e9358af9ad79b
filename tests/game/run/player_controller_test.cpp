// The runner: running speed, steering, losing, bridge fall, end game, kick
// and revive.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "engine/tween/tweens.h"
#include "game/core/tags.h"
#include "game/data/save_data.h"
#include "game/run/camera_follow.h"
#include "game/run/character_visual.h"
#include "game/run/obstacle.h"
#include "game/track/color_changer.h"
#include "runner_fixture.h"

namespace {

using game::BlockColor;
using kesto_test::RunnerTest;

// ------------------------------------------------------------ Speeds

// Run at different frame times: 1/64 s lands the slow-down timer exactly on
// zero, which must start the recovery like any other frame time.
class RunnerSpeedTest : public RunnerTest, public ::testing::WithParamInterface<double> {
 protected:
  // The frame time is set before the base SetUp, so whatever the base prepares already runs at the
  // tested rate.
  void SetUp() override {
    frame_time = GetParam();
    RunnerTest::SetUp();
  }
};

// Each hit takes a tenth off the current speed: 30 to 27, then 27 to 24.3. The second hit comes
// half a second into the first wait and starts a full second anew. The climb back from 24.3 needs
// 5.7 / 7, about 0.8 s, and has to stop on the level speed without overshooting.
TEST_P(RunnerSpeedTest, TwoWrongColoursSlowDownThenTheRunnerClimbsBackToExactlyTheLevelSpeed) {
  Run();
  ASSERT_FLOAT_EQ(pc->Speed(), 30.0f);
  pc->SlowDownPlayer(1.0f);
  EXPECT_NEAR(pc->Speed(), 27.0f, 1e-4f);
  StepSeconds(0.5);
  EXPECT_NEAR(pc->Speed(), 27.0f, 1e-4f);  // no recovery while the timer runs
  pc->SlowDownPlayer(1.0f);
  EXPECT_NEAR(pc->Speed(), 24.3f, 1e-4f);
  StepSeconds(0.95);
  EXPECT_NEAR(pc->Speed(), 24.3f, 1e-4f);  // the second hit restarted the wait
  StepSeconds(0.55);                       // 0.5 s into the climb at 7 per second
  // 1.5 s after the second hit, one second was waiting and half a second climbing, so about 27.8
  // is expected. The tolerance allows two frames of climbing, which matters most at 1/30 s.
  EXPECT_NEAR(pc->Speed(), 24.3f + 7.0f * 0.5f, 0.1f + 14.0f * static_cast<float>(frame_time));
  StepSeconds(1.0);
  EXPECT_EQ(pc->Speed(), 30.0f);
  EXPECT_FALSE(pc->speedUp);
}

// Fever raises the speed to one and a half times the level's 30. The recovery must aim for the
// level speed even though fever was never switched off. From 20.25 the climb of 9.75 at 7 per
// second takes about 1.4 s, so 3 s leave room for the wait before it.
TEST_P(RunnerSpeedTest, AStackObstacleInFeverDropsToTheFloorAndRecoversToTheLevelSpeedNotTheFeverSpeed) {
  Run();
  game::GameManager::onFeverMode().Raise(true);
  EXPECT_FLOAT_EQ(pc->Speed(), 45.0f);
  game::GameManager::onStackObstacleHit().Raise();
  EXPECT_NEAR(pc->Speed(), 20.25f, 1e-4f);
  StepSeconds(3.0);
  EXPECT_EQ(pc->Speed(), 30.0f);
}

// Cuts of a tenth would leave 30 x 0.9^4 = 19.7 after four hits, so the argument 2.0 has to cut
// deeper than 1.0 does for the floor of 15 to be reached.
TEST_P(RunnerSpeedTest, TheSlowDownNeverGoesBelowHalfTheLevelSpeed) {
  Run();
  for (int i = 0; i < 4; ++i) pc->SlowDownPlayer(2.0f);
  EXPECT_FLOAT_EQ(pc->Speed(), 15.0f);
}

// 1/64 is exact in binary, so 64 frames bring a one-second timer to exactly zero; 1/60 and 1/30
// are rounded and end slightly off it.
INSTANTIATE_TEST_SUITE_P(FrameTimes, RunnerSpeedTest, ::testing::Values(1.0 / 60.0, 1.0 / 64.0, 1.0 / 30.0));

TEST_F(RunnerTest, TheRunStartsWithARampFromZeroToTheLevelSpeedInOneSecond) {
  std::vector<float> seen;
  // The event is static and the handler refers to a local vector, so it is removed again below
  // before the test ends.
  game::PlayerController::EventOnSpeedChange().Add(this, [&](float v) { seen.push_back(v); });
  pc->StartGame();
  StepSeconds(0.5);
  // Halfway through the ramp the speed is half of 30; a single 1/60 s frame adds 0.5, which the
  // tolerance has to cover.
  EXPECT_NEAR(pc->Speed(), 15.0f, 0.6f);
  StepSeconds(0.6);
  EXPECT_FLOAT_EQ(pc->Speed(), 30.0f);
  ASSERT_FALSE(seen.empty());
  EXPECT_LT(seen.front(), 1.0f);
  game::PlayerController::EventOnSpeedChange().RemoveAll(this);
  // The runner actually moved along its path.
  EXPECT_GT(runnerObj->GetTransform().Position().z, 10.0f);
}

// Gates are touched with 0, asking for no pieces, so the empty stack does not end the run. The
// steps are uneven: 48 goes to 52, then 62, then the top of 70, where a further gate changes
// nothing but still counts in passLight.
TEST_F(RunnerTest, EndlessGatesStepTheLevelSpeedUpToSeventy) {
  gm->battleType = game::BattleType::endless;
  pc->CalculateZMoveBySpeed();
  Run();
  // The level speed and the current speed are separate values, so both are set to 48 to give the
  // climb a known start.
  pc->levelZmove = 48.0f;
  pc->SetZMove(48.0f);
  const float expected[] = {52.0f, 62.0f, 70.0f, 70.0f};
  for (float want : expected) {
    game::ColorChanger::onTouch().Raise(0);
    EXPECT_FLOAT_EQ(pc->levelZmove, want);
  }
  EXPECT_EQ(gm->passLight, 4);
  StepSeconds(4.0);
  EXPECT_EQ(pc->Speed(), 70.0f);  // climbed to it and stopped there
  EXPECT_FALSE(Lost());
}

// A gate asking for exactly the two pieces held is passed and empties both the list and the
// counter. The next gate asks for one piece from an empty stack, which loses.
TEST_F(RunnerTest, AnEndlessGateSpendsTheStackAndOneAskingForMorePiecesLosesTheRun) {
  gm->battleType = game::BattleType::endless;
  Run();
  Stack({game::ColorBlockHeight::Default, game::ColorBlockHeight::Default});
  game::ColorChanger::onTouch().Raise(2);  // exactly enough
  EXPECT_FALSE(Lost());
  EXPECT_TRUE(pc->piecesList.empty());
  EXPECT_EQ(pc->stackNumber, 0);
  game::ColorChanger::onTouch().Raise(1);
  EXPECT_TRUE(Lost());
}

// No frame is stepped after the event, so the speed has to jump from 27 back to 30 without the
// usual wait and climb.
TEST_F(RunnerTest, AnUpgradeSpeedChangeResetsTheSpeedAtOnce) {
  Run();
  pc->SlowDownPlayer(1.0f);
  game::GameUpgradesData::EventOnSpeedChange().Raise();
  EXPECT_FLOAT_EQ(pc->levelZmove, 30.0f);
  EXPECT_FLOAT_EQ(pc->Speed(), 30.0f);
}

// ------------------------------------------------------------ Steering

struct DragCase {
  // Positions are in screen pixels; delta is the sideways distance on the road that the drag
  // should give.
  int screenWidth;
  float from, to;
  float delta;
};

class RunnerDragTest : public RunnerTest, public ::testing::WithParamInterface<DragCase> {};

// The distance is 30.375 times the dragged share of the screen width: 500 of 1125 pixels gives
// 13.5, the same 500 of 2250 gives 6.75, and 50 of 540 gives 2.8125.
TEST_P(RunnerDragTest, ADragMovesTheRunnerByTheSameShareOfTheScreenOnEveryScreen) {
  const DragCase c = GetParam();
  engine::Input& in = engine::Input::Of(world);
  in.SetWindow({c.screenWidth, 2000}, {0.0f, 0.0f, static_cast<float>(c.screenWidth), 2000.0f});
  // Initialized again after the window is set, so a width taken at that point is the one under
  // test.
  pc->Initialize("", helper);
  Run();
  in.PushPointer({engine::PointerEvent::Type::Down, {c.from, 1000.0f}});
  Step();
  in.PushPointer({engine::PointerEvent::Type::Move, {c.to, 1000.0f}});
  Step();
  EXPECT_NEAR(pc->delta, c.delta, 1e-3f);
  // The follower clamps the offset to the road (12 wide: 4 either side).
  Step(3);
  // Only the follower's offset is held to the road; pc->delta keeps the full 13.5 of the first
  // case.
  EXPECT_NEAR(pc->Follower()->GetOffset().x, std::clamp(c.delta, -4.0f, 4.0f), 1e-3f);
  // Released, the runner stays where the drag left it.
  in.PushPointer({engine::PointerEvent::Type::Up, {c.to, 1000.0f}});
  Step(10);
  EXPECT_NEAR(pc->delta, c.delta, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, RunnerDragTest,
                         ::testing::Values(DragCase{1125, 100.0f, 600.0f, 13.5f}, DragCase{2250, 100.0f, 600.0f, 6.75f},
                                           DragCase{1125, 600.0f, 550.0f, -1.35f},
                                           DragCase{540, 100.0f, 150.0f, 2.8125f}));

// A drag before the start is recorded in delta but not passed to the follower. StartGame clears
// it; otherwise the runner would jump sideways on its first frames.
TEST_F(RunnerTest, ADragBeforeTheStartMovesNothingAndTheStartForgetsIt) {
  engine::Input& in = engine::Input::Of(world);
  in.PushPointer({engine::PointerEvent::Type::Down, {100.0f, 1000.0f}});
  Step();
  in.PushPointer({engine::PointerEvent::Type::Move, {300.0f, 1000.0f}});
  Step();
  EXPECT_GT(pc->delta, 0.0f);
  EXPECT_EQ(pc->Follower()->GetOffset().x, 0.0f);
  pc->StartGame();
  EXPECT_EQ(pc->delta, 0.0f);
  Step(5);
  EXPECT_NEAR(pc->Follower()->GetOffset().x, 0.0f, 1e-4f);
}

// ------------------------------------------------------------ Losing

TEST_F(RunnerTest, AnObstacleEndsTheRunUnlessTheRunnerIsProtected) {
  // Places a solid, kinematic box 6 wide across the runner's way at the given distance along the
  // path.
  auto place = [&](float z) {
    auto& o = world.CreateObject("Obstacle");
    o.SetTag(game::Tags::GetTagFor(game::Tags::GameTags::Obstacle));
    o.GetTransform().SetPosition({0.0f, 1.0f, z});
    auto* body = o.AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    o.AddComponent<engine::BoxCollider>(glm::vec3(6.0f, 2.0f, 1.0f));
  };
  pc->m_shieldActive = true;
  place(40.0f);
  Run();
  StepSeconds(1.0);
  EXPECT_TRUE(pc->canMove);
  pc->m_shieldActive = false;
  int hits = 0;
  game::PlayerController::onHitObstacle().Add(this, [&] { ++hits; });
  // At 30 per second an obstacle 15 ahead is reached in about half a second, well within the
  // second stepped below.
  place(runnerObj->GetTransform().Position().z + 15.0f);
  StepSeconds(1.0);
  game::PlayerController::onHitObstacle().RemoveAll(this);
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(pc->canMove);
  EXPECT_FALSE(pc->canControl);
  EXPECT_TRUE(Lost());
  // After an obstacle the run can resume from where it ended, unlike a bridge fall, which sends
  // the restart to 0.
  EXPECT_GT(gm->ReviveSplinePercent(), 0.0);
  EXPECT_EQ(pc->Visual()->LastTrigger(), "SadIdle");
}

TEST_F(RunnerTest, LeavingABridgeFallsAndLosesTheRunWithTheRestartAtTheStartOfThePath) {
  auto& edge = world.CreateObject("BridgeEdge");
  // The layer marks this box as the bridge edge; it has no tag.
  edge.SetLayer(game::GameLayers::Bridge);
  edge.GetTransform().SetPosition({0.0f, 1.0f, 30.0f});
  auto* trigger = edge.AddComponent<engine::BoxCollider>(glm::vec3(12.0f, 4.0f, 2.0f));
  trigger->SetTrigger(true);
  int falls = 0;
  game::PlayerController::EventOnBridgeFall().Add(this, [&] { ++falls; });
  Run();
  StepSeconds(0.5);
  EXPECT_EQ(falls, 1);
  EXPECT_FALSE(pc->canMove);
  EXPECT_TRUE(pc->Visual()->Falling());
  // The stack's collider is off during the fall and has to be on again once the loss is reported,
  // as checked further down.
  EXPECT_FALSE(pc->MainPiecesColliderObj->ActiveSelf());
  EXPECT_FALSE(Lost());  // the loss comes when the fall ends
  StepSeconds(1.2);
  EXPECT_TRUE(Lost());
  EXPECT_EQ(gm->ReviveSplinePercent(), 0.0);
  EXPECT_TRUE(pc->MainPiecesColliderObj->ActiveSelf());
  game::PlayerController::EventOnBridgeFall().RemoveAll(this);
}

TEST_F(RunnerTest, TheLossIsReportedOncePerRun) {
  Run();
  pc->OnHitObstacle();
  // The first hit stops the runner. Setting canMove back by hand lets the second hit get past
  // that, so the once-per-run rule itself is tested.
  pc->canMove = true;
  pc->OnHitObstacle();
  EXPECT_TRUE(Lost());
  // No revive video: the run ends after the delay.
  StepSeconds(0.6);
  EXPECT_FALSE(gm->isGameInProgress);
  int lost = 0;
  // The loss is counted by its log line, as Lost() alone cannot tell one report from two.
  for (const auto& line : log.Lines()) lost += line.text.find("Run lost") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lost, 1);
}

// ------------------------------------------------------------ End game and kick

TEST_F(RunnerTest, TheEndGameCentresTheRunnerAndRunsUpWithTheTapFill) {
  Run();
  pc->Follower()->SetRawOffset({3.0f, 0.0f, 0.0f});
  game::EndGameInit::onEndGameStart().Raise();
  EXPECT_FALSE(pc->canControl);
  EXPECT_TRUE(pc->isEndGame);
  StepSeconds(1.3);
  EXPECT_NEAR(pc->Follower()->GetOffset().x, 0.0f, 1e-3f);
  // The tween to 15 and the run-up with a fill of 0.2 write the speed
  // together; from then on it rises by 45 x fill per second.
  const float at = pc->Speed();
  EXPECT_GT(at, 14.0f);
  StepSeconds(1.0);
  // With a fill of 0.2 the speed rises by 45 x 0.2 = 9 in this second.
  EXPECT_NEAR(pc->Speed() - at, 45.0f * gm->currEndGameAmt, 1.0f);
}

TEST_F(RunnerTest, TheKickStopsTheRunnerAndThrowsTheStack) {
  Run();
  auto pieces =
      Stack({game::ColorBlockHeight::Default, game::ColorBlockHeight::Default, game::ColorBlockHeight::Large});
  StepSeconds(0.5);
  // Starting at -1 keeps "not kicked yet" apart from a kick with an empty stack.
  int kicked = -1;
  game::PlayerController::onStackKicked().Add(this, [&](int n) { kicked = n; });
  pc->StartKick(20.0f);
  EXPECT_FALSE(pc->isEndGame);
  StepSeconds(0.3);
  EXPECT_EQ(kicked, -1);  // the kick lands with the animation's event
  StepSeconds(0.6);
  game::PlayerController::onStackKicked().RemoveAll(this);
  EXPECT_EQ(kicked, 3);
  EXPECT_TRUE(runnerObj->GetComponent<engine::RigidBody>()->IsKinematic());
  EXPECT_TRUE(pc->Visual()->ModelDetached());
  EXPECT_FLOAT_EQ(pc->Speed(), 0.0f);
  // The higher a piece, the harder it flies forward.
  StepSeconds(0.2);
  // A piece has to stop being kinematic before the kick can throw it, so both that and its forward
  // speed are checked.
  auto* top = pieces.front()->GetComponent<engine::RigidBody>();
  EXPECT_FALSE(top->IsKinematic());
  EXPECT_GT(top->Velocity().z, 0.5f);
}

// ------------------------------------------------------------ Revive

TEST_F(RunnerTest, ARevivedRunnerRestartsInTheMiddleOfItsPathAfterTheBuffer) {
  Run();
  engine::Input& in = engine::Input::Of(world);
  in.PushPointer({engine::PointerEvent::Type::Down, {300.0f, 1000.0f}});
  Step();
  in.PushPointer({engine::PointerEvent::Type::Move, {400.0f, 1000.0f}});
  Step(3);
  in.PushPointer({engine::PointerEvent::Type::Up, {400.0f, 1000.0f}});
  Step();
  // The 100 pixel drag gives 100 x 0.027 = 2.7. Without this offset the check at the end, that the
  // runner is in the middle, would prove nothing.
  ASSERT_NEAR(pc->Follower()->GetOffset().x, 2.7f, 1e-3f);
  pc->OnHitObstacle();
  StepSeconds(0.6);
  game::ReviveDetails rd;
  rd.splinePercent = 0.1;
  int revived = 0;
  // Adds 1 for the right path and 100 for a wrong one, so a total of 1 shows both a single call
  // and the correct helper.
  game::PlayerController::EventOnPlayerRevive().Add(
      this, [&](game::SplineHelper* s, const game::ReviveDetails&) { revived += s == helper ? 1 : 100; });
  game::GameManager::onRevive().Raise(rd);
  game::PlayerController::EventOnPlayerRevive().RemoveAll(this);
  EXPECT_EQ(revived, 1);
  EXPECT_FALSE(pc->canMove);
  // The default buffer is 1.65 s: one second is still inside it, 1.8 s is past it.
  StepSeconds(1.0);
  EXPECT_FALSE(pc->canMove);  // still in the buffer
  StepSeconds(0.8);
  EXPECT_TRUE(pc->canMove);
  EXPECT_TRUE(pc->canControl);
  StepSeconds(2.0);
  EXPECT_FLOAT_EQ(pc->Speed(), 30.0f);
  // Mended: it stays in the middle instead of sliding back to where it died.
  EXPECT_NEAR(pc->Follower()->GetOffset().x, 0.0f, 1e-4f);
  // The restart is placed by splinePercent, so the runner has to be beyond a tenth of the path.
  EXPECT_GT(runnerObj->GetTransform().Position().z, kPathLength * 0.1f);
}

// ------------------------------------------------------------ Pooled reset

TEST_F(RunnerTest, ThePooledResetStopsEverything) {
  // The reset is called in the middle of a run, with a piece held and the bridge sequence active,
  // so there is something to stop.
  Run();
  Stack({game::ColorBlockHeight::Default});
  game::DynamicBridgeTrigger::onTrigger().Raise(game::DynamicBridgeTrigger::TriggerType::Enter);
  ASSERT_TRUE(pc->DynamicBridgeRunning());
  pc->ResetToDefaults();
  EXPECT_FALSE(pc->canMove);
  EXPECT_FALSE(pc->canControl);
  EXPECT_FALSE(pc->DynamicBridgeRunning());
  // The camera target is static and would otherwise go on following a runner that is back in the
  // pool.
  EXPECT_EQ(game::CameraFollow::target.Get(), nullptr);
  EXPECT_EQ(runnerObj->GetTransform().Position(), glm::vec3(0.0f));
}

}  // namespace
