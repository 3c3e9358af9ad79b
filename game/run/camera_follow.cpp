/*
 * Steers a camera rig and the camera inside it from the game's events. The handlers set flags,
 * extra offsets and tweens, and OnLateUpdate turns that state into the rig's position and rotation
 * each frame. The rig does the following, while the camera's pose within it and its field of view
 * show the phase of the level. Tweens of the height values are keyed to the rig's object and those
 * of the camera to the camera's object, so one group can be killed without the other. The shake
 * adds a sideways offset on top of whatever position its object has.
 */
#include "game/run/camera_follow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "game/core/current_game.h"
#include "game/core/game_levels.h"
#include "game/core/kesto_utilities.h"
#include "game/core/track_links.h"
#include "game/core/level_loader.h"
#include "game/run/boss_controller.h"
#include "game/run/boss_manager.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/player_controller.h"
#include "game/services/ab_test_manager.h"
#include "game/track/environment_generator.h"
#include "game/track/score_multiplier_platform.h"

namespace game {
namespace {

// Turns the short way round: from 350 to 10 the difference of -340 becomes +20, and half of it
// gives 360. The result is not wrapped, and t outside 0..1 is clamped.
float LerpAngle(float a, float b, float t) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return a + d * std::clamp(t, 0.0f, 1.0f);
}

// Angles as the pose tables write them, -180..180.
glm::vec3 Signed(glm::vec3 e) {
  // 350 becomes -10, so an angle read back from a transform compares directly with the values in
  // the pose fields.
  for (int i = 0; i < 3; ++i) {
    e[i] = std::fmod(e[i], 360.0f);
    if (e[i] > 180.0f) e[i] -= 360.0f;
    if (e[i] < -180.0f) e[i] += 360.0f;
  }
  return e;
}

bool BossLevel() { return CurrentGame::isBossLevel; }

}  // namespace

engine::Camera* CameraFollow::Cam() const { return cam_.Get(); }

engine::Event<>& CameraFollow::EventOnBossChestGenerationAnimation() {
  static engine::Event<> e;
  return e;
}

void CameraFollow::OnCreate() {
  // The camera must be found before the reset, which poses it.
  cam_ = Object().GetComponentInChildren<engine::Camera>(true);
  MainSceneReset();
}

void CameraFollow::OnEnable() {
  // All subscriptions go into one holder that OnDisable clears, so a disabled rig reacts to none
  // of these events and enabling it again does not double them.
  subscriptions_.Add(GameManager::onGameStart(), this, &CameraFollow::OnGameStart);
  subscriptions_.Add(LevelLoader::afterLevelLoad(), this, &CameraFollow::OnAfterLevelLoad);
  subscriptions_.Add(PlayerController::onStackPieceAdded(), this, &CameraFollow::OnStackPieceAdded);
  subscriptions_.Add(PlayerController::onStackPieceRemoved(), this, &CameraFollow::OnStackPieceRemoved);
  subscriptions_.Add(GameManager::onFeverMode(), this, &CameraFollow::OnFeverMode);
  subscriptions_.Add(EndGameInit::onEndGameStart(), this, &CameraFollow::OnEndGameStart);
  subscriptions_.Add(GameManager::onKickBegin(), this, &CameraFollow::OnKickBegin);
  subscriptions_.Add(PlayerController::onStackKicked(), this, &CameraFollow::OnStackKicked);
  subscriptions_.Add(EnvironmentGenerator::EventOnBossChestGeneration(), this, &CameraFollow::OnBossChestGeneration);
  subscriptions_.Add(ScoreMultiplierPlatform::onScoreMultPlatformAcitvated(), this,
                     &CameraFollow::OnScoreMultPlatformActivated);
  subscriptions_.Add(ScoreMultiplierEnd::onScoreMultEndReached(), this, &CameraFollow::OnScoreMultEndReached);
  subscriptions_.Add(PlayerController::EventOnBridgeFall(), this, &CameraFollow::OnBridgeFall);
  subscriptions_.Add(GameManager::onRevive(), this, &CameraFollow::OnRevive);
}

void CameraFollow::OnDisable() { subscriptions_.Clear(); }

void CameraFollow::OnDestroy() {
  auto& tweens = engine::Tweens::Of(GetWorld());
  tweens.KillTarget(engine::TargetKey(Object()));
  // The camera's tweens have a key of their own, so killing those of the rig does not reach them.
  if (engine::Camera* c = Cam()) tweens.KillTarget(engine::TargetKey(c->Object()));
  EventOnBossChestGenerationAnimation().Clear();
}

void CameraFollow::OnAfterLevelLoad(const std::string& scene) {
  if (scene == GameLevelName(GameLevels::MainLevel)) MainSceneReset();
}

// The rig goes to its default place in the world, and the camera to the rig's origin with the menu
// angles. With lerpAngle off, OnLateUpdate leaves those angles alone until the turn begun in
// OnGameStart has finished.
void CameraFollow::MainSceneReset() {
  GetTransform().SetPosition(defCamPos);
  if (engine::Camera* c = Cam()) {
    c->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    c->GetTransform().SetLocalEulerAngles(preStartEulers);
    c->SetFieldOfView(defCamFOV);
  }
  extraHeight = extraXAngle = 0.0f;
  lerpAngle = false;
}

void CameraFollow::KillCameraTweens() {
  if (engine::Camera* c = Cam()) engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(c->Object()));
}

void CameraFollow::TweenCameraPose(const glm::vec3& pos, const glm::vec3& euler, float time, engine::Ease ease,
                                   bool unscaled) {
  engine::Camera* c = Cam();
  if (!c) return;
  auto& tweens = engine::Tweens::Of(GetWorld());
  tweens.LocalMove(c->Object(), pos, time).SetEase(ease).SetUnscaled(unscaled).SetLink(*this);
  tweens.LocalRotate(c->Object(), euler, time).SetEase(ease).SetUnscaled(unscaled).SetLink(*this);
}

void CameraFollow::TweenFOV(float to, float time, engine::Ease ease, bool unscaled) {
  engine::Camera* c = Cam();
  if (!c) return;
  // The tween holds a Ref and not the raw pointer, so a step that comes after the camera is gone
  // does nothing.
  engine::Ref<engine::Camera> ref(c);
  engine::Tweens::Of(GetWorld())
      .Value(c->FieldOfView(), to, time,
             [ref](float v) {
               if (ref) ref->SetFieldOfView(v);
             })
      .SetEase(ease)
      .SetUnscaled(unscaled)
      .SetTarget(engine::TargetKey(c->Object()))
      .SetLink(*this);
}

void CameraFollow::ApplyFOV(float fov) {
  if (engine::Camera* c = Cam()) c->SetFieldOfView(fov);
}

// With no target the default height is returned, so a caller that subtracts defCamPos.y gets no
// extra height.
float CameraFollow::HeightAboveTarget() const {
  const engine::SceneObject* t = target.Get();
  return t ? GetTransform().Position().y - t->GetTransform().Position().y : defCamPos.y;
}

// ------------------------------------------------------------ The stack

void CameraFollow::AddExtras(float h, float sign) {
  const bool spiral = ABTestManager::Instance().SpiralRollControl();
  // Each pair of points lies on a line through zero: height gains half of h, the angle three
  // quarters and the field of view one quarter. A piece of 0.6 gives 0.3, 0.45 and 0.15.
  const float dh = KESTO_Utilities::GetLinearlyInterpolatedYForX(h, 0.2f, 0.1f, 1.0f, 0.5f, false);
  const float da = KESTO_Utilities::GetLinearlyInterpolatedYForX(h, 0.2f, 0.15f, 1.0f, 0.75f, false);
  const float df = KESTO_Utilities::GetLinearlyInterpolatedYForX(h, 0.2f, 0.05f, 1.0f, 0.25f, false);
  // The spiral control halves the three upper limits; on removal the extras stop at zero.
  if (sign > 0.0f) {
    extraHeight = std::min(extraHeight + dh, spiral ? 10.0f : 20.0f);
    extraXAngle = std::min(extraXAngle + da, spiral ? 12.5f : 25.0f);
    extraCamFOV = std::min(extraCamFOV + df, spiral ? 7.5f : 15.0f);
  } else {
    extraHeight = std::max(0.0f, extraHeight - dh);
    extraXAngle = std::max(0.0f, extraXAngle - da);
    extraCamFOV = std::max(0.0f, extraCamFOV - df);
  }
  // In fever mode the extras are still counted but not shown, because the fever tween drives the
  // field of view. Leaving fever mode tweens to the sum kept here.
  if (!isFeverMode) ApplyFOV(defCamFOV + extraCamFOV);
}

void CameraFollow::RefreshHeightforStack(float currStackHeight) {
  // AddExtras accumulates, so the extras are zeroed first and the whole stack is then counted as a
  // single piece. A negative height counts as zero.
  extraHeight = extraXAngle = extraCamFOV = 0.0f;
  AddExtras(std::max(0.0f, currStackHeight), 1.0f);
}

void CameraFollow::OnStackPieceAdded(const StackPieceInfo& info) {
  if (!info.isPreview) AddExtras(info.heightValue, 1.0f);
}

void CameraFollow::OnStackPieceRemoved(const StackPieceInfo& info) { AddExtras(info.heightValue, -1.0f); }

// ------------------------------------------------------------- Phases

void CameraFollow::OnGameStart() {
  // Set before the camera is checked, so the rig follows even when it has no camera.
  m_Follow = true;
  engine::Camera* c = Cam();
  if (!c) return;
  engine::Ref<CameraFollow> self(this);
  engine::Tweens::Of(GetWorld())
      .LocalRotate(c->Object(), defCamEuler, 0.75f)
      .SetEase(engine::Ease::OutSine)
      .SetLink(*this)
      .OnComplete([self] {
        // Only now may OnLateUpdate steer the x angle; any earlier it would write over this tween
        // in each frame.
        if (self) self->lerpAngle = true;
      });
}

void CameraFollow::OnFeverMode(bool on) {
  auto& tweens = engine::Tweens::Of(GetWorld());
  engine::Ref<CameraFollow> self(this);
  if (on) {
    isFeverMode = true;
    // Starts from the height the rig really has, since OnLateUpdate switches to this value as soon
    // as isFeverMode is set.
    currFeverModeHeight = HeightAboveTarget();
    tweens
        .Value(currFeverModeHeight, defFeverModeHeight, 1.0f,
               [self](float v) {
                 if (self) self->currFeverModeHeight = v;
               })
        .SetEase(engine::Ease::OutSine)
        .SetUnscaled()
        .SetTarget(engine::TargetKey(Object()))
        .SetLink(*this);
    if (engine::Camera* c = Cam()) {
      tweens.LocalRotate(c->Object(), feverModeEulers, 1.0f)
          .SetEase(engine::Ease::OutSine)
          .SetUnscaled()
          .SetLink(*this);
      TweenFOV(feverModeFOV, 1.0f, engine::Ease::OutSine, true);
    }
    return;
  }
  // The end game has cleared the fever flag and runs its own camera tweens; going on would pull
  // the camera back to the running pose.
  if (isEndGame) return;
  currFeverModeHeight = defFeverModeHeight;
  // Ends at the height the normal follow uses, so the handover is smooth: with an extraHeight of 3
  // it goes from 11 to 12, and the follow then asks for 9 + 3.
  tweens
      .Value(currFeverModeHeight, defCamPos.y + extraHeight, 1.0f,
             [self](float v) {
               if (self) self->currFeverModeHeight = v;
             })
      .SetEase(engine::Ease::OutSine)
      .SetUnscaled()
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
  if (engine::Camera* c = Cam()) {
    tweens.LocalRotate(c->Object(), {defCamEuler.x + extraXAngle, defCamEuler.y, defCamEuler.z}, 1.0f)
        .SetEase(engine::Ease::OutSine)
        .SetUnscaled()
        .SetLink(*this)
        .OnComplete([self] {
          if (!self) return;
          // Both flags change only at the end of the turn. Until then the follow keeps using the
          // tweened height and leaves the camera's x angle to the tween.
          self->lerpAngle = true;
          self->isFeverMode = false;
        });
    TweenFOV(defCamFOV + extraCamFOV, 1.0f, engine::Ease::OutSine, true);
  } else {
    // Without a camera there is no turn whose end could change the flags, so they change at once.
    lerpAngle = true;
    isFeverMode = false;
  }
}

void CameraFollow::OnEndGameStart() {
  lerpAngle = false;
  isEndGame = true;
  isFeverMode = false;
  // From where the rig is, so the view does not jump.
  extraHeight = HeightAboveTarget() - defCamPos.y;
  auto& tweens = engine::Tweens::Of(GetWorld());
  // Tweens left from fever mode or the start would go on writing the same height, pose and field
  // of view as the ones started below.
  tweens.KillTarget(engine::TargetKey(Object()));
  KillCameraTweens();
  engine::Ref<CameraFollow> self(this);
  // A rig 14 above the runner has just been given an extraHeight of 5, so the goal is still 9 + 5
  // = 14; from there the extra sinks to zero.
  tweens
      .Value(extraHeight, 0.0f, 1.25f,
             [self](float v) {
               if (self) self->extraHeight = v;
             })
      .SetEase(engine::Ease::OutSine)
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
  TweenCameraPose(preKickPos, preKickEulers, 1.25f, engine::Ease::OutSine, false);
  TweenFOV(kickCamFOV, 1.25f, engine::Ease::Linear, false);
}

void CameraFollow::OnKickBegin(SliderStopType, float) {
  // Boss levels have no kick pose; their shot comes from OnStackKicked.
  if (BossLevel()) return;
  // Unscaled: the game's time is being slowed down for the kick.
  TweenCameraPose(kickPos, kickEulers, kickPoseTime, engine::Ease::OutSine, true);
}

void CameraFollow::OnStackKicked(int) {
  // With no target OnLateUpdate stops following the runner, and the rig rests until a multiplier
  // tile is chosen.
  target = nullptr;
  KillCameraTweens();
  if (BossLevel()) {
    BossShot();
    return;
  }
  TweenCameraPose(postKickPos, postKickEulers, 1.0f, engine::Ease::OutCubic, true);
  TweenFOV(defCamFOV, 0.5f, engine::Ease::Linear, true);
  if (auto* shake = Object().GetComponent<CameraShake>()) shake->ShakeCam(1.0f);
}

void CameraFollow::OnScoreMultPlatformActivated(bool lit, engine::SceneObject* tile, bool isFinal) {
  if (BossLevel() || !tile) return;
  const engine::Transform& t = tile->GetTransform();
  // In the zone's coordinates: the tile's parent is its chunk, the chunk's
  // parent the zone.
  const engine::Transform* zone = t.Parent() ? t.Parent()->Parent() : nullptr;
  const glm::vec3 local = zone ? zone->InverseTransformPoint(t.Position()) : t.Position();
  // Progress is measured along the zone's own z axis, so it does not depend on which way the zone
  // faces. After a tile at 12, a lit one at 8 is ignored and one at 16 is taken; the final tile is
  // taken in any case.
  const bool farther = !TargetPlatformToFollow || prevTargetPos.z < local.z;
  if (!(isFinal || (lit && farther))) return;
  TargetPlatformToFollow = tile;
  // The same offset as behind the runner but without the stack's extra height: 11 behind the tile,
  // 9 above it and 7 to its right.
  targetPos = t.Position() + glm::vec3(0.0f, defCamPos.y, 0.0f) - t.Forward() * std::fabs(defCamPos.z) +
              t.Right() * defCamPos.x;
  prevTargetPos = local;
}

void CameraFollow::OnScoreMultEndReached() {
  if (BossLevel()) return;
  KillCameraTweens();
  TweenCameraPose(scoreMultEndPos, scoreMultEndEulers, 3.0f, engine::Ease::OutSine, true);
}

engine::Tween CameraFollow::TweenCameraWorld(const glm::vec3& at, const glm::vec3& lookAt, float moveTime,
                                             float turnTime, bool unscaled) {
  engine::Camera* c = Cam();
  if (!c) return {};
  auto& tweens = engine::Tweens::Of(GetWorld());
  glm::vec3 dir = lookAt - at;
  // When both points coincide there is no direction to normalize, so the rig's forward is used
  // instead.
  if (glm::dot(dir, dir) < 1e-8f) dir = GetTransform().Forward();
  const glm::quat look = glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0));
  tweens.Rotate(c->Object(), look, turnTime).SetEase(engine::Ease::OutQuad).SetUnscaled(unscaled).SetLink(*this);
  // Only the move is returned, so a completion callback hangs on the arrival and not on the turn.
  // Without a camera the tween returned is an empty one.
  return tweens.Move(c->Object(), at, moveTime).SetEase(engine::Ease::OutQuad).SetUnscaled(unscaled).SetLink(*this);
}

// Halfway to the boss, looking just past it.
void CameraFollow::BossShot() {
  BossManager* bosses = BossManager::Existing();
  BossController* boss = bosses ? bosses->CurrentBoss() : nullptr;
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  // With no current boss or no runner the camera simply stays where it is.
  if (!boss || !runner) return;
  const engine::Transform& b = boss->GetTransform();
  const float d = glm::distance(b.Position(), runner->GetTransform().Position());
  // The distance is laid off along the rig's forward: with the boss 40 away from the runner, the
  // camera goes 20 ahead of the rig.
  const glm::vec3 at = GetTransform().Position() + GetTransform().Forward() * (d * 0.5f);
  TweenCameraWorld(at, b.Position() + b.Forward() * 5.0f, 0.5f, 0.5f, true);
}

void CameraFollow::OnBossChestGeneration(const glm::vec3& chest) {
  KillCameraTweens();
  const glm::vec3 at(chest.x, 10.0f, chest.z - 15.0f);
  // The offsets cancel out, so the camera looks exactly at the chest: for one at (2, 1, 100) it
  // moves to (2, 10, 85) and looks at (2, 1, 100).
  engine::Tween move = TweenCameraWorld(at, at + glm::vec3(0.0f, chest.y - 10.0f, 15.0f), 1.0f, 0.8f, false);
  // If no move could be started, the event is raised at once, so that whoever waits for the shot
  // is not left waiting.
  if (move.IsActive())
    move.OnComplete([] { EventOnBossChestGenerationAnimation().Raise(); });
  else
    EventOnBossChestGenerationAnimation().Raise();
}

// -------------------------------------------------------------- Follow

void CameraFollow::OnLateUpdate() {
  if (!m_Follow) return;
  const float dt = engine::Time::DeltaTime();
  engine::Transform& rig = GetTransform();
  if (engine::SceneObject* t = target.Get()) {
    const engine::Transform& tt = t->GetTransform();
    const float h = isFeverMode ? currFeverModeHeight : defCamPos.y + extraHeight;
    const glm::vec3 goal =
        tt.Position() - tt.Forward() * std::fabs(defCamPos.z) + tt.Right() * defCamPos.x + tt.Up() * h;
    // At 60 frames a second this closes about 13 % of the gap in each frame. The clamp makes a
    // frame longer than an eighth of a second land on the goal instead of overshooting it.
    rig.SetPosition(glm::mix(rig.Position(), goal, std::clamp(lerpMult * dt, 0.0f, 1.0f)));
    rig.SetRotation(glm::slerp(rig.Rotation(), tt.Rotation(), std::clamp(4.0f * dt, 0.0f, 1.0f)));
    // Only the x angle is eased here, towards the tilt the stack asks for; y and z keep what the
    // tweens gave them. Fever mode has its own angles.
    if (lerpAngle && !isFeverMode)
      if (engine::Camera* c = Cam()) {
        glm::vec3 e = Signed(c->GetTransform().LocalEulerAngles());
        e.x = LerpAngle(e.x, defCamEuler.x + extraXAngle, 6.0f * dt);
        c->GetTransform().SetLocalEulerAngles(e);
      }
  }
  // After the kick the target is empty, so this alone carries the rig from tile to tile. It closes
  // the gap more slowly than the follow does.
  if (TargetPlatformToFollow) rig.SetPosition(glm::mix(rig.Position(), targetPos, std::clamp(dt / 1.35f, 0.0f, 1.0f)));
}

// --------------------------------------------------------------- Shake

CameraShake* CameraShake::OfMainCamera() {
  engine::Camera* c = engine::Camera::Main();
  if (!c) return nullptr;
  // The shake has to sit on the camera's direct parent; it is not searched for higher up.
  engine::Transform* parent = c->GetTransform().Parent();
  return parent ? parent->Object().GetComponent<CameraShake>() : nullptr;
}

void CameraShake::ShakeCam(float time) {
  shakeDuration = time;
  isShake = true;
  shakeDamper = 1.0f;
  startPos = GetTransform().LocalPosition();
  offset_ = 0.0f;
  auto& tweens = engine::Tweens::Of(GetWorld());
  // Keyed to this component and not to its object, so a new shake replaces the old fading without
  // touching the rig's height tweens.
  tweens.KillTarget(engine::TargetKey(this));
  engine::Ref<CameraShake> self(this);
  tweens
      .Value(1.0f, 0.0f, std::max(time, 1e-3f),
             [self](float v) {
               if (self) self->shakeDamper = v;
             })
      .SetEase(engine::Ease::OutCubic)
      .SetTarget(engine::TargetKey(this))
      .SetLink(*this);
  // Two routines running at once would both move the rig and share one offset_.
  StopRoutine(shake_);
  shake_ = StartRoutine(Shake());
}

engine::Routine CameraShake::Shake() {
  while (shakeDuration > 0.0f) {
    const float t = static_cast<float>(engine::Time::TimeSinceStart());
    // The cosine is scaled to about 28.6 and cut at 20, so the swing rests briefly at each side.
    // With the default factors and no fading yet, 20 gives 20 * 2.5 / 20 = 2.5 units.
    const float s = std::clamp(std::cos(30.0f * t) * 180.0f / 3.14159265f * 0.5f, -20.0f, 20.0f);
    const float next = s * shakeDamper * shakeAmt / shakeFactor;
    // Mended: the offset rides on wherever the follow has moved the rig;
    // pinning the rig to where the shake began stopped it following the
    // runner sideways for as long as the shake lasted.
    glm::vec3 p = GetTransform().LocalPosition();
    // Only the change is added: when the offset goes from 2.5 to 1.5, the rig moves by -1.
    p.x += next - offset_;
    offset_ = next;
    GetTransform().SetLocalPosition(p);
    shakeDuration -= engine::Time::DeltaTime();
    co_await engine::NextFrame{};
  }
  shakeDuration = 0.0f;
  isShake = false;
}

}  // namespace game
