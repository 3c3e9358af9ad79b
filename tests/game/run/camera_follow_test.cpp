// The camera rig: its pose in each phase of a level, the view rising with
// the stack, and the sideways shake.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/core/current_game.h"
#include "game/run/camera_follow.h"
#include "game/run/camera_helpers.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/player_controller.h"
#include "game/services/ab_test_manager.h"
#include "game/track/environment_generator.h"
#include "game/track/score_multiplier_platform.h"
#include "support/world_fixture.h"

namespace {

using game::CameraFollow;

// Returns the gap between two angles in degrees, from 0 to 180, whichever way round they are
// written. fmod keeps the sign of its first operand, so d lies between -360 and 360 and one
// correction either way is enough: 350 and 5 give 345, then -15, then 15, while 350 and -10 give
// 0.
float AngleGap(float a, float b) {
  float d = std::fmod(a - b, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return std::fabs(d);
}

// Builds a rig with the camera as its child. The rig's world position shows the follow and the
// camera's local pose shows the phase of the level, so the tests can check the two apart.
class CameraRigTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    ab = world.CreateObject("ab").AddComponent<game::ABTestManager>();
    runner = &world.CreateObject("runner");
    auto& rigObj = world.CreateObject("CameraRig");
    auto& camObj = world.CreateObject("Main Camera", &rigObj.GetTransform());
    camObj.SetTag("MainCamera");
    cam = camObj.AddComponent<engine::Camera>();
    rig = rigObj.AddComponent<CameraFollow>();
    shake = rigObj.AddComponent<game::CameraShake>();
    // The target is static and outlives one test, which is why TearDown clears it again.
    CameraFollow::target = runner;
    game::CurrentGame::isBossLevel = false;
  }
  void TearDown() override {
    CameraFollow::target = nullptr;
    // The time scale is shared as well; slow motion left on by one test would change the timing of
    // the next.
    engine::Time::SetTimeScale(1.0f);
  }

  // Compares the camera's local pose, so the rig may be anywhere on the track. Angles go through
  // AngleGap because the same rotation can be read back as -10 or as 350.
  void ExpectPose(const glm::vec3& pos, const glm::vec3& euler, float fov) {
    const engine::Transform& t = cam->GetTransform();
    EXPECT_LT(glm::distance(t.LocalPosition(), pos), 1e-2f)
        << t.LocalPosition().x << " " << t.LocalPosition().y << " " << t.LocalPosition().z;
    const glm::vec3 e = t.LocalEulerAngles();
    for (int i = 0; i < 3; ++i) EXPECT_LT(AngleGap(e[i], euler[i]), 0.1f) << "angle " << i << ": " << e[i];
    EXPECT_NEAR(cam->FieldOfView(), fov, 1e-2f);
  }

  // Adds n pieces the way a run does, one event for each, so the rig has to sum the heights
  // itself. The label follows the height: 0.2 goes out as Default and 1.0 as Large. The closing
  // false says that the piece is not a preview tile.
  void AddPieces(int n, float height) {
    for (int i = 0; i < n; ++i)
      game::PlayerController::onStackPieceAdded().Raise(game::StackPieceInfo(
          height > 0.5f ? game::ColorBlockHeight::Large : game::ColorBlockHeight::Default, height, false));
  }

  game::ABTestManager* ab = nullptr;
  engine::SceneObject* runner = nullptr;
  engine::Camera* cam = nullptr;
  CameraFollow* rig = nullptr;
  game::CameraShake* shake = nullptr;
};

// Raises the events of a level in their order of play and checks the pose after each. Every wait
// has to outlast the blend started just before it, as ExpectPose allows only a small rest of the
// movement.
TEST_F(CameraRigTest, EachPhaseOfALevelHasItsPose) {
  // The menu view after the scene loads.
  EXPECT_EQ(rig->GetTransform().Position(), rig->defCamPos);
  // A zero local position means that the camera sits exactly on the rig; only its angles and its
  // field of view belong to the phase.
  ExpectPose(glm::vec3(0.0f), rig->preStartEulers, rig->defCamFOV);
  EXPECT_FALSE(rig->m_Follow);

  game::GameManager::onGameStart().Raise();
  StepSeconds(0.8);
  EXPECT_TRUE(rig->m_Follow);
  EXPECT_TRUE(rig->lerpAngle);
  ExpectPose(glm::vec3(0.0f), rig->defCamEuler, rig->defCamFOV);

  game::GameManager::onFeverMode().Raise(true);
  StepSeconds(1.1);
  ExpectPose(glm::vec3(0.0f), rig->feverModeEulers, rig->feverModeFOV);
  EXPECT_NEAR(rig->currFeverModeHeight, CameraFollow::defFeverModeHeight, 1e-3f);
  // The runner has not been moved in this test, so the rig's world height can be compared with the
  // fever height directly.
  EXPECT_NEAR(rig->GetTransform().Position().y, CameraFollow::defFeverModeHeight, 0.05f);

  game::GameManager::onFeverMode().Raise(false);
  StepSeconds(1.1);
  EXPECT_FALSE(rig->isFeverMode);
  ExpectPose(glm::vec3(0.0f), rig->defCamEuler, rig->defCamFOV);

  game::EndGameInit::onEndGameStart().Raise();
  StepSeconds(1.3);
  EXPECT_TRUE(rig->isEndGame);
  ExpectPose(rig->preKickPos, rig->preKickEulers, rig->kickCamFOV);
  // A fever that ends now changes nothing.
  game::GameManager::onFeverMode().Raise(false);
  // As long as the wait after the earlier end of fever, so a blend back to the running pose would
  // have finished and would show here.
  StepSeconds(1.1);
  ExpectPose(rig->preKickPos, rig->preKickEulers, rig->kickCamFOV);

  // The kick's pose runs in real time while the game slows down.
  engine::Time::SetTimeScale(0.2f);
  game::GameManager::onKickBegin().Raise(game::SliderStopType::Perfect, 10.0f);
  // At a time scale of 0.2 these 0.55 s are just 0.11 s of game time; a blend on scaled time would
  // still be on its way.
  StepSeconds(0.55);
  ExpectPose(rig->kickPos, rig->kickEulers, rig->kickCamFOV);
  engine::Time::SetTimeScale(1.0f);

  game::PlayerController::onStackKicked().Raise(40);
  // The target is dropped and the shake begins within the event itself, so both are checked before
  // any step runs.
  EXPECT_EQ(CameraFollow::target.Get(), nullptr);
  EXPECT_TRUE(shake->IsShaking());
  StepSeconds(1.05);
  ExpectPose(rig->postKickPos, rig->postKickEulers, rig->defCamFOV);

  game::ScoreMultiplierEnd::onScoreMultEndReached().Raise();
  StepSeconds(3.05);
  ExpectPose(rig->scoreMultEndPos, rig->scoreMultEndEulers, rig->defCamFOV);
}

TEST_F(CameraRigTest, ABridgeFallStopsTheFollowAndARevivePicksItUp) {
  game::GameManager::onGameStart().Raise();
  StepSeconds(1.0);
  game::PlayerController::EventOnBridgeFall().Raise();
  EXPECT_FALSE(rig->m_Follow);
  // Taken before the runner drops, so the exact comparison below proves that the rig did not move
  // at all during the half second.
  const glm::vec3 at = rig->GetTransform().Position();
  runner->GetTransform().SetPosition({0.0f, -20.0f, 5.0f});
  StepSeconds(0.5);
  EXPECT_EQ(rig->GetTransform().Position(), at);
  game::GameManager::onRevive().Raise(game::ReviveDetails{});
  EXPECT_TRUE(rig->m_Follow);
  StepSeconds(0.5);
  // The runner is 20 lower by now. Half a second of following has to bring the rig down by more
  // than 5 of that, which a rig that stayed put would fail.
  EXPECT_LT(rig->GetTransform().Position().y, at.y - 5.0f);
}

TEST_F(CameraRigTest, AfterTheKickTheRigGlidesAfterTheFarthestLitTile) {
  auto& zone = world.CreateObject("zone");
  zone.GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
  auto& chunk = world.CreateObject("chunk", &zone.GetTransform());
  engine::SceneObject* tiles[3];
  for (int i = 0; i < 3; ++i) {
    tiles[i] = &world.CreateObject("tile", &chunk.GetTransform());
    // The tiles lie at world z 100, 105 and 110, but their local z is 0, 5 and 10. The goal
    // further down is computed from the world position, so a rig using local ones would miss it by
    // 100.
    tiles[i]->GetTransform().SetLocalPosition({0.0f, 0.0f, 5.0f * static_cast<float>(i)});
  }
  game::GameManager::onGameStart().Raise();
  // The kick takes the runner away as the target; from then on the lit tiles lead the rig.
  game::PlayerController::onStackKicked().Raise(40);
  auto& lit = game::ScoreMultiplierPlatform::onScoreMultPlatformAcitvated();
  // The arguments are the lit flag, the tile and whether this is the final choice. The middle tile
  // comes first so that both a nearer and a farther one can follow it.
  lit.Raise(true, tiles[1], false);
  EXPECT_EQ(rig->TargetPlatformToFollow.Get(), tiles[1]);
  lit.Raise(true, tiles[0], false);  // nearer: not followed
  EXPECT_EQ(rig->TargetPlatformToFollow.Get(), tiles[1]);
  lit.Raise(true, tiles[2], false);
  EXPECT_EQ(rig->TargetPlatformToFollow.Get(), tiles[2]);
  // The last tile is at z 110, so the goal is (7, 9, 99): to the side of the tile, above it and
  // behind it.
  const glm::vec3 goal = tiles[2]->GetTransform().Position() + glm::vec3(7.0f, 9.0f, -11.0f);
  EXPECT_LT(glm::distance(rig->targetPos, goal), 1e-4f);
  // The final choice is followed wherever it lies.
  lit.Raise(true, tiles[0], true);
  EXPECT_EQ(rig->TargetPlatformToFollow.Get(), tiles[0]);
  // The rig glides instead of jumping, so the test measures progress: one second has to remove
  // more than 40 percent of the distance.
  const float before = glm::distance(rig->GetTransform().Position(), rig->targetPos);
  StepSeconds(1.0);
  EXPECT_LT(glm::distance(rig->GetTransform().Position(), rig->targetPos), before * 0.6f);
}

// The end game still brings the pre-kick pose on a boss level. The kick, the lit tile and the end
// of the multiplier track must then leave that pose alone.
TEST_F(CameraRigTest, OnABossLevelTheKickTileAndEndPosesAreLeftOut) {
  game::CurrentGame::isBossLevel = true;
  game::EndGameInit::onEndGameStart().Raise();
  StepSeconds(1.3);
  game::GameManager::onKickBegin().Raise(game::SliderStopType::Normal, 10.0f);
  game::PlayerController::onStackKicked().Raise(10);
  auto& tile = world.CreateObject("tile");
  game::ScoreMultiplierPlatform::onScoreMultPlatformAcitvated().Raise(true, &tile, false);
  game::ScoreMultiplierEnd::onScoreMultEndReached().Raise();
  // Longer than the slowest of the skipped blends, the 3.05 s waited for the end pose in the phase
  // test, so any of them would be visible by now.
  StepSeconds(3.1);
  ExpectPose(rig->preKickPos, rig->preKickEulers, rig->kickCamFOV);
  EXPECT_FALSE(rig->TargetPlatformToFollow);
  game::CurrentGame::isBossLevel = false;
}

TEST_F(CameraRigTest, TheStackRaisesTheViewUpToItsCaps) {
  struct Case {
    const char* name;
    const char* cohort;
    int pieces;
    float height;
    float extraHeight, extraAngle, fov;
  };
  // Ten pieces of 0.2 make a stack 2 high and raise the view by 1. At that rate sixty large ones
  // would raise it by 30, but the cap holds it at 20. The cohort's thirty large pieces get half
  // the extra height and angle of those sixty.
  for (const Case& k : {Case{"ten default pieces", "", 10, 0.2f, 1.0f, 1.5f, 80.5f},
                        Case{"sixty large pieces", "", 60, 1.0f, 20.0f, 25.0f, 95.0f},
                        Case{"spiral roll, thirty large", "SpiralRollControl3Lanes", 30, 1.0f, 10.0f, 12.5f, 87.5f}}) {
    SCOPED_TRACE(k.name);
    ab->ApplyCohort(k.cohort);
    // Each case starts from an empty stack under its own cohort; otherwise the pieces of the case
    // before would be counted in.
    rig->RefreshHeightforStack(0.0f);
    AddPieces(k.pieces, k.height);
    EXPECT_NEAR(rig->extraHeight, k.extraHeight, 1e-3f);
    EXPECT_NEAR(rig->extraXAngle, k.extraAngle, 1e-3f);
    EXPECT_NEAR(cam->FieldOfView(), k.fov, 1e-3f);
    // The same height at once gives the same extras.
    rig->RefreshHeightforStack(static_cast<float>(k.pieces) * k.height);
    EXPECT_NEAR(rig->extraHeight, k.extraHeight, 1e-3f);
    EXPECT_NEAR(rig->extraXAngle, k.extraAngle, 1e-3f);
    EXPECT_NEAR(rig->extraCamFOV, k.fov - rig->defCamFOV, 1e-3f);
  }
  rig->RefreshHeightforStack(0.0f);
  // Removing a piece from an empty stack must leave the extras at zero and not push the view below
  // its normal height.
  game::PlayerController::onStackPieceRemoved().Raise(game::StackPieceInfo(game::ColorBlockHeight::Large, 1.0f, false));
  EXPECT_EQ(rig->extraHeight, 0.0f);
  EXPECT_EQ(rig->extraXAngle, 0.0f);
  EXPECT_EQ(rig->extraCamFOV, 0.0f);
  // Preview tiles of the start offer are no stack.
  game::PlayerController::onStackPieceAdded().Raise(game::StackPieceInfo(game::ColorBlockHeight::Large, 1.0f, true));
  EXPECT_EQ(rig->extraHeight, 0.0f);
}

TEST_F(CameraRigTest, TheRunnerAndTheRoadAheadStayInViewHoweverTallTheStack) {
  game::GameManager::onGameStart().Raise();
  // At 0.2 for each piece these are stacks of 0, 10 and 68.8, from no extra view at all to far
  // more than a usual stack.
  for (const int pieces : {0, 50, 344}) {
    SCOPED_TRACE(pieces);
    rig->RefreshHeightforStack(0.2f * static_cast<float>(pieces));
    // Gives the rig time to settle, since each pass changes the stack and, after the first, the
    // runner's place too.
    StepSeconds(3.0);
    const glm::vec3 at = runner->GetTransform().Position();
    // The runner's feet, the road 30 ahead, and a point 5 to either side at 20 ahead stand for
    // what the player has to see.
    for (const glm::vec3& p : {at, at + glm::vec3(0.0f, 0.0f, 30.0f), at + glm::vec3(-5.0f, 0.0f, 20.0f),
                               at + glm::vec3(5.0f, 0.0f, 20.0f)}) {
      // Viewport coordinates run from 0 to 1 across the picture, and z is the depth. A point
      // behind the camera could still land within x and y, so z is checked first; the 0.02 keeps
      // the points off the very edge.
      const glm::vec3 v = cam->WorldToViewportPoint(p);
      EXPECT_GT(v.z, 0.0f);
      EXPECT_GT(v.x, 0.02f);
      EXPECT_LT(v.x, 0.98f);
      EXPECT_GT(v.y, 0.02f);
      EXPECT_LT(v.y, 0.98f);
    }
    // The view rises with the stack.
    EXPECT_NEAR(rig->GetTransform().Position().y - at.y, rig->defCamPos.y + rig->extraHeight, 0.05f);
    // Moves the runner on, so that the next height is tested while the rig also has to catch up.
    runner->GetTransform().SetPosition(at + glm::vec3(0.0f, 0.0f, 40.0f));
  }
}

TEST_F(CameraRigTest, TheRigShakesSidewaysAndKeepsFollowing) {
  game::GameManager::onGameStart().Raise();
  StepSeconds(2.0);
  shake->ShakeCam(1.0f);
  float most = 0.0f;
  // The runner steps aside in the middle of the shake, so following and shaking have to work on
  // the same axis at once.
  runner->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  for (int i = 0; i < 30; ++i) {
    Step();
    // Keeps the largest swing to either side, because the offset at one single step may happen to
    // be near zero.
    most = std::max(most, std::fabs(shake->Offset()));
  }
  EXPECT_GT(most, 1.0f);
  EXPECT_LE(most, shake->shakeAmt + 1e-3f);
  // The 30 steps above are half a second; with these 0.6 s the shake of one second is over.
  StepSeconds(0.6);
  EXPECT_FALSE(shake->IsShaking());
  // It followed the runner's move all along.
  EXPECT_NEAR(rig->GetTransform().Position().x, 17.0f, 0.5f);
}

TEST_F(CameraRigTest, AZFollowerKeepsItsDistanceToTheCamera) {
  for (const float variation : {0.0f, 30.0f}) {
    SCOPED_TRACE(variation);
    // No game start was raised, so the rig does not follow and stays where the test puts it. The
    // camera has to be at the origin before the follower is added, as the follower takes its
    // distance right then.
    rig->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    cam->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    auto& o = world.CreateObject("clouds");
    o.GetTransform().SetPosition({2.0f, 30.0f, 20.0f});
    auto* f = o.AddComponent<game::CameraZFollower>();
    f->xVariation = variation;
    EXPECT_EQ(f->followCam.Get(), cam);
    EXPECT_FLOAT_EQ(f->defDistance, 20.0f);
    rig->GetTransform().SetPosition({10.0f, 5.0f, 50.0f});
    Step();
    const glm::vec3 p = o.GetTransform().Position();
    // With a variation of 30 the clouds move from 2 to 7, half of the camera's 10; with none they
    // keep their x.
    EXPECT_FLOAT_EQ(p.x, variation > 0.0f ? 7.0f : 2.0f);
    EXPECT_FLOAT_EQ(p.y, 30.0f);
    // The camera's z of 50 plus the kept distance of 20. The height above stays at 30 although the
    // camera rose by 5.
    EXPECT_FLOAT_EQ(p.z, 70.0f);
    world.Destroy(o);
    Step();
  }
}

TEST_F(CameraRigTest, TheSpaceKeyBlendsBetweenTheOrthographicAndThePerspectiveLens) {
  auto& o = world.CreateObject("switch");
  o.AddComponent<game::MatrixBlender>();
  auto* sw = o.AddComponent<game::CameraPerspectiveSwitcher>();
  // Lets the switcher start and put its own lens on the camera before the first key press.
  Step();
  ASSERT_TRUE(sw->orthoOn);
  EXPECT_EQ(cam->ProjectionMatrix(), sw->ortho);
  auto& in = engine::Input::Of(world);
  for (const bool toPerspective : {true, false}) {
    SCOPED_TRACE(toPerspective);
    const glm::mat4 from = toPerspective ? sw->ortho : sw->perspective;
    const glm::mat4 to = toPerspective ? sw->perspective : sw->ortho;
    // The key is down for one step and then released, so each pass sees one new press and toggles
    // once.
    in.PushKey(engine::Key::Space, true);
    Step();
    in.PushKey(engine::Key::Space, false);
    EXPECT_EQ(sw->orthoOn, !toPerspective);
    StepSeconds(0.5);
    // Halfway, element by element.
    EXPECT_NEAR(cam->ProjectionMatrix()[0][0], (from[0][0] + to[0][0]) * 0.5f, std::fabs(to[0][0] - from[0][0]) * 0.1f);
    StepSeconds(0.6);
    // Exact equality: the blend has to end on the target matrix itself and not just close to it.
    EXPECT_EQ(cam->ProjectionMatrix(), to);
  }
}

// The chest shot: from 10 up and 15 before the chest, looking at it; the
// chest is told once the camera is there.
TEST_F(CameraRigTest, TheChestShotLooksAtTheChestFromAboveAndBeforeIt) {
  int arrived = 0;
  // The handler holds a reference to a local variable and the event outlives the test, so it is
  // removed again at the end, with this as its key.
  CameraFollow::EventOnBossChestGenerationAnimation().Add(this, [&arrived] { ++arrived; });
  const glm::vec3 chest(3.0f, 0.0f, 240.0f);
  game::EnvironmentGenerator::EventOnBossChestGeneration().Raise(chest);
  StepSeconds(0.5);
  // Halfway there the chest must not have been told yet; the count of 1 below also rules out a
  // second call.
  EXPECT_EQ(arrived, 0);
  StepSeconds(0.6);
  EXPECT_EQ(arrived, 1);
  const engine::Transform& t = cam->GetTransform();
  EXPECT_LT(glm::distance(t.Position(), glm::vec3(3.0f, 10.0f, 225.0f)), 1e-2f);
  // A dot product above 0.9999 means that the view direction is less than one degree off the
  // chest.
  EXPECT_GT(glm::dot(t.Forward(), glm::normalize(chest - t.Position())), 0.9999f);
  CameraFollow::EventOnBossChestGenerationAnimation().RemoveAll(this);
}

}  // namespace
