/*
 * Runs the boss through its phases: entrance, run, perch, then escape or fall. Init resets a
 * pooled boss, puts it on the spline and starts the entrance, whose end leads to AutoStart; from
 * there events of the game, the player and the finish line drive it. Tweens and delayed calls
 * share the boss object as their target, so KillTweens can drop whatever is pending. The flags
 * isEnd, isCollided and escaping_ settle which ending wins, so an escape and a knock-down cannot
 * both begin in one run.
 */
#include "game/run/boss_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/tween/tweens.h"
#include "game/core/game_records.h"
#include "game/core/spline_helper.h"
#include "game/run/boss_visual.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/spline_follower_helper.h"
#include "game/track/boss_lane_generator.h"
#include "game/track/environment_generator.h"
#include "game/track/finish_block.h"
#include "game/track/platform_v2.h"

namespace game {

// Negative inputs count as zero, and zero gravity gives no distance instead of a division by zero.
// With gravity 10, h = 5 and k = 2: height is 0.75 * 5 = 3.75, the root is sqrt(10 / 10) = 1, and
// ahead is 0.5 * 5 * 2 * 1 = 5.
BossController::Throw BossController::PerchThrow(float h, float k) {
  Throw t;
  h = std::max(h, 0.0f);
  k = std::max(k, 0.0f);
  // Half the range of a throw at speed h k from height h is v t with
  // t = 0.5 sqrt(2h / |g|); the throw is then 0.25 h lower, whatever k.
  t.height = 0.75f * h;
  const float g = std::fabs(engine::Physics::Gravity().y);
  t.ahead = g > 0.0f ? 0.5f * h * k * std::sqrt(2.0f * h / g) : 0.0f;
  return t;
}

// The minimum lifts the height alone: a throw from h = 1 gives 0.75 and is raised to 1, while its
// distance ahead stays as computed. Ahead is added along world z, whatever way the path points at
// its end.
glm::vec3 BossController::PerchPosition(const glm::vec3& end, const Throw& t) {
  return {end.x, std::max(t.height, kMinPerchHeight), end.z + t.ahead};
}

void BossController::OnCreate() {
  if (!m_SplineFollower) m_SplineFollower = GetComponent<SplineFollowerHelper>();
  if (!m_Visual) m_Visual = Object().GetComponentInChildren<BossVisual>(true);
  // Heard from creation to destruction, also while the boss waits in the
  // pool (the handlers leave a parked boss alone).
  life_.Add(GameManager::onGameStart(), this, &BossController::OnGameStart);
  life_.Add(FinishBlock::onBossFinishLineCrossed(), this, &BossController::OnBossFinishLineCrossed);
  life_.Add(BossLaneGenerator::EventOnColorTileGenerated(), this, &BossController::IncreaseColorTileCount);
  life_.Add(PlayerController::onStackKicked(), this, &BossController::OnPlayerStackKicked);
  life_.Add(PlayerController::onHitObstacle(), this, &BossController::OnHitObstacle);
  life_.Add(PlayerController::EventOnSpeedChange(), this, &BossController::OnSpeedChange);
  life_.Add(PlayerController::EventOnPlayerRevive(), this, &BossController::OnRevive);
}

// Heard only while enabled, so OnEscapeComplete needs no check for a parked boss, unlike the
// handlers subscribed in OnCreate.
void BossController::OnEnable() { enabled_.Add(Escape::EventOnEscapeAnimation(), this, &BossController::OnEscapeComplete); }

void BossController::OnDisable() { enabled_.Clear(); }

// The three events are static and outlive this object, so they are emptied here together with the
// boss's own subscriptions.
void BossController::OnDestroy() {
  life_.Clear();
  enabled_.Clear();
  EventOnApparitionComplete().Clear();
  EventOnEscapeComplete().Clear();
  EventOnFallComplete().Clear();
}

// Calls a member function after a wait. The Ref is tested when the call fires, in case the boss is
// gone by then, and the target key lets KillTweens cancel the call along with the moves.
engine::Tween BossController::Delayed(float seconds, void (BossController::*fn)()) {
  engine::Ref<BossController> self(this);
  return engine::Tweens::Of(GetWorld())
      .DelayedCall(seconds,
                   [self, fn] {
                     if (self) (self.Get()->*fn)();
                   })
      .SetTarget(engine::TargetKey(Object()))
      .SetLink(*this);
}

void BossController::KillTweens() { engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(Object()), false); }

void BossController::Reset() {
  // Tweens go first, so that a move or delayed call left from the last run cannot act on the boss
  // once its state is cleared.
  KillTweens();
  if (SplineFollowerHelper* f = m_SplineFollower.Get()) f->StopFollow();
  GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (BossVisual* v = m_Visual.Get()) v->Reset();
  m_CurrentGenerationDistance = 0.0f;
  m_MaximumHeight = 0.0f;
  isEnd = false;
  m_CanGenerate = false;
  isCollided = false;
  escaping_ = false;
  perch_ = glm::vec3(0.0f);
}

void BossController::ResetToDefaults() { Reset(); }

void BossController::Init(SplineHelper* spline, float speed, BlockColor color, const BossData& data, float yOffset,
                          float distance) {
  m_BossData = data;
  Reset();
  yOffset_ = yOffset;
  distance_ = distance;
  m_GenerationDistance = data.generationDistance;
  m_CurrentColor = color;
  m_Speed = speed;
  if (BossVisual* v = m_Visual.Get()) {
    v->Init(engine::MaterialLibrary::GetOrCreate(data.material));
    v->SetTrim(EnvironmentGenerator::Instance().GetMaterialForBlockColor(color));
  }
  // The follower must stand at its start distance before ProcessApparition runs, since that reads
  // the spline position as the goal of the entrance.
  if (SplineFollowerHelper* f = m_SplineFollower.Get()) {
    f->Init(spline);
    f->SetOffset({0.0f, yOffset_, 0.0f});
    f->SetDistance(distance_);
    f->ForceUpdate();
  }
  ProcessApparition();
}

// The entrance starts at x = 0, z = 0 and slides to the boss's place on the path, staying at
// yOffset_ throughout.
void BossController::ProcessApparition() {
  SplineFollowerHelper* f = m_SplineFollower.Get();
  const glm::vec3 at = f ? f->GetSplinePos() : GetTransform().Position();
  GetTransform().SetPosition({0.0f, yOffset_, 0.0f});
  if (BossVisual* v = m_Visual.Get()) v->SetMove();
  engine::Ref<BossController> self(this);
  engine::Tweens::Of(GetWorld())
      .Move(Object(), {at.x, yOffset_, at.z}, kApparitionTime)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self] {
        if (!self) return;
        if (BossVisual* v = self->m_Visual.Get()) v->SetIdle();
        EventOnApparitionComplete().Raise();
        // With the 1 s entrance and this 0.5 s wait, the run starts itself about 1.5 s after Init.
        self->Delayed(kAutoStartDelay, &BossController::AutoStart);
      });
}

void BossController::AutoStart() {
  // Every boss run starts by itself; a tap on play in the half second
  // before has started it already, and a second start would begin the run
  // over.
  GameManager& gm = GameManager::Instance();
  if (gm.isGameInProgress) return;
  gm.StartGame();
}

void BossController::OnGameStart() {
  if (!Object().ActiveInHierarchy()) return;
  // The boss runs at once but drops nothing until this delay is over, 1 s by default. OnRevive
  // comes through here as well, so a revived boss waits again.
  Delayed(m_GenerationStartDelay, &BossController::EnableGeneration);
  StartRunning();
}

void BossController::StartRunning() {
  if (BossVisual* v = m_Visual.Get()) v->SetMove();
  if (SplineFollowerHelper* f = m_SplineFollower.Get()) f->StartFollow(m_Speed, true);
}

void BossController::OnUpdate() {
  if (m_CanGenerate) ProcessGeneration(engine::Time::DeltaTime());
}

// Distance is summed from speed and time, not read from the follower. With a spacing of 20 and a
// speed of 10, a drop falls due every 2 s; a sum of 20.3 leaves 0.3 for the next, so frame times
// don't stretch the spacing. While there is no current platform the sum is kept and the drop is
// tried again next frame. A spacing of zero or less drops nothing.
void BossController::ProcessGeneration(float dt) {
  SplineFollowerHelper* f = m_SplineFollower.Get();
  if (!f) return;
  m_CurrentGenerationDistance += m_Speed * dt;
  if (m_CurrentGenerationDistance >= m_GenerationDistance && m_GenerationDistance > 0.0f) {
    if (PlatformV2* p = f->CurrentPlatform()) {
      p->OnBossGenerationDelayReached(static_cast<float>(f->GetPercent()), m_CurrentColor, GetTransform().Position(),
                                      GenerationData{m_BossData.minColumnCount, m_BossData.maxRowCount});
      m_CurrentGenerationDistance -= m_GenerationDistance;
    }
  }
  f->SetFollowSpeed(m_Speed);
}

void BossController::IncreaseColorTileCount(ColorBlockHeight height) {
  if (!Object().ActiveInHierarchy()) return;
  m_MaximumHeight += EnvironmentGenerator::GetPieceHeight(height);
}

// Turns the height gathered from dropped tiles into the perch. A gathered height of 10 with a
// height difficulty of 0.5 gives h = 5, so the perch is 3.75 high. Setting isEnd first makes a
// second crossing do nothing, and from then on OnTriggerEnter accepts a block's touch.
void BossController::OnBossFinishLineCrossed() {
  if (!Object().ActiveInHierarchy() || isEnd) return;
  isEnd = true;
  SplineFollowerHelper* f = m_SplineFollower.Get();
  const glm::vec3 end = f ? f->GetSplinePosAtPercent(1.0f) : GetTransform().Position();
  if (f) f->StopFollow();
  m_CanGenerate = false;
  const float h = m_MaximumHeight * m_BossData.heightDifficultyValue;
  const float k = GameManager::GetForceValueByFactor(m_BossData.forceDifficultyValue);
  perch_ = PerchPosition(end, PerchThrow(h, k));
  engine::Ref<BossController> self(this);
  engine::Tweens::Of(GetWorld())
      .Move(Object(), perch_, kPerchTime)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self] {
        if (self && self->m_Visual) self->m_Visual->SetIdle();
      });
}

void BossController::OnPlayerStackKicked(int pieces) {
  if (!Object().ActiveInHierarchy()) return;
  GameManager& gm = GameManager::Instance();
  OnStackKickedWith(gm.GetPlayerStackHeight(), GameManager::GetForceValueByFactor(gm.currEndGameAmt), pieces);
}

// Judges the kick with the same formula that placed the perch, but against the boss's height at
// this moment. A stack of 4 gives 3, below a boss at 3.75, so the escape is set for 2.5 s later; a
// stack of 5 gives exactly 3.75 and counts as reaching it. The force changes how far the throw
// goes, not its height, so it has no part in this test.
void BossController::OnStackKickedWith(float stackHeight, float force, int pieces) {
  if (PerchThrow(stackHeight, force).height < GetTransform().Position().y) {
    m_EscapeTween = Delayed(kEscapeDelay, &BossController::RunEscape);
    return;
  }
  // Mended: a stack judged to reach the perch whose blocks then all miss
  // the boss left the level without an end; it gets the time a normal
  // level gives a kicked stack to settle, then the boss escapes.
  settleEscape_ = Delayed(EnvironmentGenerator::SettlingWaitFor(pieces), &BossController::RunEscape);
}

// A touch or an earlier escape makes this a no-op. Both timers are killed because either may have
// led here, and the other must not stay pending.
void BossController::RunEscape() {
  if (isCollided || escaping_) return;
  escaping_ = true;
  m_EscapeTween.Kill();
  settleEscape_.Kill();
  if (BossVisual* v = m_Visual.Get()) v->SetEscape();
}

void BossController::OnEscapeComplete() {
  KillTweens();
  EventOnEscapeComplete().Raise();
}

void BossController::OnTriggerEnter(engine::Collider& other) {
  if (!other.Object().CompareTag(ColorBlock::kPoolTag)) return;
  // Before the finish, a second time, or once it is getting away: nothing.
  if (!isEnd || isCollided || escaping_) return;
  // Set before the fall begins, so further blocks are ignored and RunEscape refuses to start while
  // the boss is going down.
  isCollided = true;
  if (BossVisual* v = m_Visual.Get()) v->SetTouched();
  m_EscapeTween.Kill();
  settleEscape_.Kill();
  // Straight down to world height 0, keeping x and z; the place where it lands is what
  // EventOnFallComplete hands on.
  glm::vec3 down = GetTransform().Position();
  down.y = 0.0f;
  engine::Ref<BossController> self(this);
  engine::Tweens::Of(GetWorld())
      .Move(Object(), down, kFallTime)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self] {
        if (!self) return;
        self->KillTweens();
        const glm::vec3 at = self->GetTransform().Position();
        EventOnFallComplete().Raise(at);
      });
}

void BossController::OnHitObstacle() {
  if (!Object().ActiveInHierarchy()) return;
  m_CanGenerate = false;
  if (SplineFollowerHelper* f = m_SplineFollower.Get()) f->StopFollow();
  if (BossVisual* v = m_Visual.Get()) v->SetIdle();
}

void BossController::OnSpeedChange(float speed) {
  if (!Object().ActiveInHierarchy()) return;
  // ProcessGeneration multiplies by this speed too, so drops keep their spacing in distance when
  // the pace changes.
  m_Speed = speed;
  if (SplineFollowerHelper* f = m_SplineFollower.Get()) f->SetFollowSpeed(speed);
}

void BossController::OnRevive(SplineHelper* spline, const ReviveDetails& details) {
  if (!Object().ActiveInHierarchy()) return;
  m_MaximumHeight = 0.0f;
  // Also cancels a pending start of generation, so no tiles fall while the boss waits at its start
  // distance on the new spline. After bufferTime the run resumes through OnGameStart.
  KillTweens();
  m_CanGenerate = false;
  if (SplineFollowerHelper* f = m_SplineFollower.Get()) {
    f->Init(spline);
    f->SetOffset({0.0f, yOffset_, 0.0f});
    f->SetDistance(distance_);
    f->ForceUpdate();
  }
  if (BossVisual* v = m_Visual.Get()) v->SetIdle();
  Delayed(details.bufferTime, &BossController::OnGameStart);
}

}  // namespace game
