/*
 * Moves a character along a path by letting a follower advance a sample and placing the body
 * beside it. Init sets the first path and StartFollow sets it going; from then on OnUpdate eases
 * the body towards the sample plus offset in manual mode. When the follower reports the end,
 * HandOver asks the attached platform for its next path. BlendToSpline instead changes path midway
 * and turns the body's present distance from the new path into the offset, so it does not jump.
 */
#include "game/run/spline_follower_helper.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "game/core/current_game.h"
#include "game/core/kesto_utilities.h"
#include "game/core/spline_helper.h"
#include "game/core/tags.h"
#include "game/services/crash_reporter.h"
#include "game/track/platform_v2.h"

namespace game {
namespace {
// The keys are made once: a key longer than a short string would otherwise
// cost an allocation each time the runner changes path.
const std::string kSplineStartKey = "SplineStart";
const std::string kSplineEndReachedKey = "SplineEndReached";
const std::string kBendedToSplineKey = "BendedToSpline";
// Stores the time since start under the key, so a crash report tells when each kind of path event
// last happened.
void Breadcrumb(const std::string& key) { CrashReporter::SetKey(key, std::to_string(engine::Time::TimeSinceStart())); }
}  // namespace

engine::Event<SplineHelper*>& SplineFollowerHelper::onSplineSwitched() {
  static engine::Event<SplineHelper*> e;
  return e;
}

void SplineFollowerHelper::OnCreate() {
  if (!follower) follower = GetComponent<engine::SplineFollower>();
  if (!follower) follower = Object().AddComponent<engine::SplineFollower>();
  // Meant for a body that runs beside the path rather than on it.
  follower->SetUniformSpeedWithOffset(true);
  // The follower only advances the sample; this component moves the body.
  follower->SetApplyPosition(false);
  follower->SetApplyRotation(false);
}

void SplineFollowerHelper::OnEnable() {
  // The follower lives on this object, so it outlives the subscription.
  if (follower) subscriptions_.Add(follower->endReached, this, &SplineFollowerHelper::OnFollowerEndReached);
}

void SplineFollowerHelper::OnDisable() { subscriptions_.Clear(); }

void SplineFollowerHelper::Init(SplineHelper* helper) {
  // The runner carries the "Player" tag; the boss does not.
  isPlayer = Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Player));
  SetSpline(helper);
  // Cleared first, so a helper without a platform does not leave the previous platform behind.
  m_CurrentPlatform = nullptr;
  if (helper && helper->attatchedPlatform)
    m_CurrentPlatform = helper->attatchedPlatform->GetSceneObject().GetComponent<PlatformV2>();
  // The follower is left standing; movement begins with StartFollow.
  if (follower) follower->SetFollow(false);
  manualFollow = false;
  baseOffset = glm::vec3(0.0f);
  isInit = true;
}

// A null helper changes nothing: it logs where the character was and keeps the current path. Any
// other helper starts at the beginning of its path.
void SplineFollowerHelper::SetSpline(SplineHelper* helper) {
  if (!helper) {
    std::string msg = "Set spline null, Curr Spline Helper: ";
    SplineHelper* cur = currSplineHelper.Get();
    msg += cur ? cur->Object().Name() : "null";
    if (cur && cur->attatchedPlatform) {
      msg += " Attached Platform: " + cur->attatchedPlatform->GetSceneObject().Name();
    } else {
      engine::Transform* parent = cur ? cur->GetTransform().Parent() : nullptr;
      msg += " No attached platform but parent is: " + (parent ? parent->Object().Name() : std::string("null"));
    }
    engine::Log::Warning(msg);
    return;
  }
  Breadcrumb(kSplineStartKey);
  currSplineHelper = helper;
  if (follower) {
    follower->SetPath(helper->spline.Get(), 0.0);
    follower->Refresh();
  }
  if (isPlayer && helper->attatchedPlatform)
    CurrentGame::currPlatformNumber = helper->attatchedPlatform->GetPlatformNumber();
}

// In manual mode the follower only advances and OnUpdate places the body with its offset.
// Otherwise the follower writes position and rotation itself, and OnUpdate stays out of the way.
void SplineFollowerHelper::StartFollow(float speed, bool isManual) {
  manualFollow = isManual;
  if (follower) {
    follower->SetApplyPosition(!isManual);
    follower->SetApplyRotation(!isManual);
    follower->SetFollow(true);
  }
  SetFollowSpeed(speed);
}

void SplineFollowerHelper::StopFollow() {
  if (follower) follower->SetFollow(false);
  manualFollow = false;
}

void SplineFollowerHelper::SetFollowSpeed(float speed) {
  if (follower) follower->SetFollowSpeed(speed);
}

// Adds to the base taken by OnTouchStart, so a drag continues from where the character was. With
// base x 1.5, a drag of 1 and a limit of 2, x becomes 2.
void SplineFollowerHelper::SetOffset(const glm::vec3& off) {
  offset = baseOffset + off;
  offset.x = std::clamp(offset.x, -maxXOffset, maxXOffset);
}

// Replaces the offset without the base, under the same sideways limit.
void SplineFollowerHelper::SetRawOffset(const glm::vec3& rawOff) {
  offset = rawOff;
  offset.x = std::clamp(offset.x, -maxXOffset, maxXOffset);
}

// The base goes too, or the next SetOffset would bring the old shift back.
void SplineFollowerHelper::ResetOffset() {
  baseOffset = glm::vec3(0.0f);
  offset = glm::vec3(0.0f);
}

void SplineFollowerHelper::SetPercent(double percent) {
  if (follower) follower->SetPercent(percent);
}

void SplineFollowerHelper::SetDistance(float distance) {
  if (!follower) return;
  // The distance counts along the current path only; whatever exceeds its length is not carried
  // over. The loop below stops at the first failed hand-over or after 1000 of them.
  follower->SetDistance(distance);
  follower->SetAutoStartPosition(true);
  // A distance past the end clamps there; the hand-over then starts the next
  // platform's path at its beginning.
  for (int guard = 0; follower->Percent() >= 1.0 && guard < 1000; ++guard)
    if (!HandOver()) break;
}

void SplineFollowerHelper::ResetSpline(double percent) {
  if (!follower) return;
  if (percent == 0.0)
    follower->Restart(0.0);
  else
    follower->SetPercent(percent);
  // Puts the body exactly on the path's centre at once, without the easing of OnUpdate.
  offset = glm::vec3(0.0f);
  const engine::SplineSample& s = follower->Sample();
  GetTransform().SetPositionAndRotation(s.position, s.rotation);
}

// Places the body at its target in one step, for when easing would show as a slide.
void SplineFollowerHelper::ForceUpdate() {
  UpdateMaxOffset();
  if (!follower) return;
  GetTransform().SetPositionAndRotation(TargetPosition(), follower->Sample().rotation);
}

double SplineFollowerHelper::GetPercent() const { return follower ? follower->Percent() : 0.0; }

glm::vec3 SplineFollowerHelper::GetSplinePos() const { return follower ? follower->Sample().position : glm::vec3(0); }

glm::vec3 SplineFollowerHelper::GetSplinePosAtPercent(float percent) const {
  if (!follower || !follower->Path()) return glm::vec3(0.0f);
  // Percent runs from 0 to 1 here, and values outside are clamped to the ends.
  return follower->Path()->EvaluatePosition(std::clamp(static_cast<double>(percent), 0.0, 1.0));
}

void SplineFollowerHelper::UpdateMaxOffset() {
  if (!follower || !follower->Path()) return;
  // Half the path's size less a margin of 2: size 10 allows 3 to each side, size 3 allows 0. The
  // floor of 0 also keeps the bounds valid for std::clamp, which needs -maxXOffset not to exceed
  // maxXOffset.
  maxXOffset = std::max(follower->Sample().size * 0.5f - 2.0f, 0.0f);
}

glm::vec3 SplineFollowerHelper::TargetPosition() const {
  const engine::SplineSample& s = follower->Sample();
  // The offset is measured along the sample's own axes, so sideways stays sideways in a bend.
  return s.position + s.right * offset.x + s.up * offset.y + s.forward * offset.z;
}

void SplineFollowerHelper::OnUpdate() {
  if (!isInit || !manualFollow || !follower || !follower->Path()) return;
  UpdateMaxOffset();
  const float dt = engine::Time::DeltaTime();
  engine::Transform& t = GetTransform();
  // Covers a share of the remaining way each frame: at 60 frames a second a quarter of the
  // position and half of the rotation. The cap at 1 keeps a long frame from overshooting.
  t.SetPosition(glm::mix(t.Position(), TargetPosition(), std::min(1.0f, dt * 15.0f)));
  t.SetRotation(glm::slerp(t.Rotation(), follower->Sample().rotation, std::min(1.0f, dt * 30.0f)));
}

void SplineFollowerHelper::OnFollowerEndReached() {
  Breadcrumb(kSplineEndReachedKey);
  HandOver();
}

// True only when the next platform's path was set. The fallback for a helper without a platform
// blends to the main path of a parent platform, yet still returns false, which ends the loop in
// SetDistance.
bool SplineFollowerHelper::HandOver() {
  SplineHelper* cur = currSplineHelper.Get();
  if (!cur) return false;
  if (cur->attatchedPlatform) {
    SplineHelper* next = cur->attatchedPlatform->GetNextSpline();
    if (!next) {
      SetSpline(nullptr);  // logs; the character stays at the end of its path
      return false;
    }
    SetSpline(next);
    m_CurrentPlatform = nullptr;
    if (next->attatchedPlatform)
      m_CurrentPlatform = next->attatchedPlatform->GetSceneObject().GetComponent<PlatformV2>();
    return true;
  }
  engine::Log::Warning("Follower end reached attached platform null! Curr spline helper name: " + cur->Object().Name());
  auto* owner = KESTO_Utilities::GetComponentForTypeInParent<ISplinePlatform>(cur->Object());
  if (owner) {
    engine::Log::Warning("Falling back to main path's spline - " + owner->GetSceneObject().Name());
    BlendToSpline(owner->GetMainSpline(), 0.5f);
  }
  return false;
}

void SplineFollowerHelper::BlendToSpline(SplineHelper* sh, float delay) {
  // The cooldown blocks a second blend until the delay is over, and blending to the current path
  // does nothing.
  if (!sh || sh == currSplineHelper.Get() || blendCooldown || !sh->spline || !follower) return;
  Breadcrumb(kBendedToSplineKey);
  blendCooldown = true;
  const glm::vec3 pos = GetTransform().Position();
  const engine::SplineSample p = sh->spline->Project(pos);
  const engine::SplineSample e = sh->spline->Evaluate(p.percent);
  // The gap is taken along world x only: a body at x 3 beside a path point at x 1 has a gap of 2,
  // and side decides its sign.
  const float d = std::abs(pos.x - p.position.x);
  const glm::vec3 raw(pos.x - p.position.x, 0.0f, 0.0f);
  // Normalizing a zero vector would give NaN, so a body exactly on the path gets no direction.
  const glm::vec3 direction = glm::length(raw) > 0.0f ? glm::normalize(raw) : glm::vec3(0.0f);
  const float side = KESTO_Utilities::GetLeftOrRight(e.forward, direction, e.up);
  offset = glm::vec3(d * side, 0.0f, 0.0f);
  follower->SetPath(sh->spline.Get(), p.percent);
  follower->Refresh();
  currSplineHelper = sh;
  // Makes the new offset the base, so a drag in progress goes on from it and not from the old
  // path's base.
  baseOffset = offset;
  follower->SetPercent(p.percent);
  UpdateMaxOffset();
  StartRoutine(EndCooldown(delay));
  // Raised last, when path, offset and limit already belong to the new spline.
  onSplineSwitched().Raise(sh);
}

engine::Routine SplineFollowerHelper::EndCooldown(float delay) {
  co_await engine::Seconds{delay};
  blendCooldown = false;
}

// Clearing isInit keeps OnUpdate idle until Init runs again. The cooldown is lifted as well, so it
// can't block the first blend afterwards.
void SplineFollowerHelper::ResetToDefaults() {
  manualFollow = false;
  isInit = false;
  currSplineHelper = nullptr;
  m_CurrentPlatform = nullptr;
  blendCooldown = false;
}

}  // namespace game
