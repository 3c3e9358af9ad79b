#include "engine/spline/spline_follower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void SplineFollower::SetPath(SplinePath* path) {
  sampled_path_ = nullptr;
  // Handing over the same path again changes nothing: an end handler that
  // finds no next path and passes the current one must not be called back
  // every frame.
  if (path == path_.Get()) return;
  path_ = path;
  // New ground: its end has not been reached yet, whatever the percent.
  end_raised_ = false;
  begin_raised_ = false;
}

void SplineFollower::SetPath(SplinePath* path, double percent) {
  SetPath(path);
  SetPercent(percent);
}

void SplineFollower::SetFollowSpeed(float units_per_second) {
  if (!std::isfinite(units_per_second)) {
    Log::WarningF("Spline follower {}: ignoring a non-finite speed", Object().Name());
    return;
  }
  speed_ = units_per_second;
}

void SplineFollower::Jump(double percent) {
  percent_ = std::clamp(percent, 0.0, 1.0);
  if (percent_ < 1.0) end_raised_ = false;
  if (percent_ > 0.0) begin_raised_ = false;
}

void SplineFollower::SetPercent(double percent) {
  if (!std::isfinite(percent)) {
    Log::WarningF("Spline follower {}: ignoring a non-finite percent", Object().Name());
    return;
  }
  percent_set_ = true;
  Jump(percent);
}

float SplineFollower::Distance() const {
  const SplinePath* p = Path();
  return p ? static_cast<float>(percent_ * p->Length()) : 0.0f;
}

float SplineFollower::SetDistance(float distance) {
  if (!std::isfinite(distance)) {
    Log::WarningF("Spline follower {}: ignoring a non-finite distance", Object().Name());
    return 0.0f;
  }
  percent_set_ = true;
  const SplinePath* p = Path();
  if (!p) {
    Jump(0.0);
    return std::max(0.0f, distance);
  }
  const double length = p->Length();
  Jump(p->Travel(0.0, distance));
  return static_cast<float>(std::max(0.0, static_cast<double>(distance) - length));
}

void SplineFollower::SetStartPercent(double percent) {
  if (!std::isfinite(percent)) {
    Log::WarningF("Spline follower {}: ignoring a non-finite start percent", Object().Name());
    return;
  }
  start_percent_ = std::clamp(percent, 0.0, 1.0);
}

void SplineFollower::Restart() {
  const SplinePath* p = Path();
  Restart(auto_start_ && p ? p->Project(GetTransform().Position()).percent : start_percent_);
}

void SplineFollower::Restart(double percent) {
  if (!std::isfinite(percent)) percent = start_percent_;
  percent_set_ = true;
  Jump(percent);
  // A restart is a fresh run: either end may be reached again.
  end_raised_ = false;
  begin_raised_ = false;
}

void SplineFollower::SetMotionOffset(const glm::vec2& offset) {
  if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) {
    Log::WarningF("Spline follower {}: ignoring a non-finite offset", Object().Name());
    return;
  }
  offset_ = offset;
}

const SplineSample& SplineFollower::Sample() const {
  const SplinePath* p = Path();
  if (!p) {
    const Transform& t = GetTransform();
    sample_ = SplineSample{};
    sample_.position = t.Position();
    sample_.rotation = t.Rotation();
    sample_.forward = t.Forward();
    sample_.up = t.Up();
    sample_.right = t.Right();
    sample_.percent = percent_;
    sampled_path_ = nullptr;
    return sample_;
  }
  const unsigned revision = p->WorldRevision();
  if (p != sampled_path_ || revision != sampled_revision_ || percent_ != sampled_percent_) {
    sample_ = p->Evaluate(percent_);
    sampled_path_ = p;
    sampled_revision_ = revision;
    sampled_percent_ = percent_;
  }
  return sample_;
}

glm::vec3 SplineFollower::OffsetAt(const SplineSample& s) const {
  return s.position + s.right * offset_.x + s.up * offset_.y;
}

glm::vec3 SplineFollower::OffsetPosition() const { return OffsetAt(Sample()); }

void SplineFollower::Refresh() {
  sampled_path_ = nullptr;
  Sample();
}

void SplineFollower::ApplyMotion() {
  if (!Path()) return;
  const SplineSample& s = Sample();
  Transform& t = GetTransform();
  if (apply_position_ && apply_rotation_) {
    t.SetPositionAndRotation(OffsetAt(s), s.rotation);
  } else if (apply_position_) {
    t.SetPosition(OffsetAt(s));
  } else if (apply_rotation_) {
    t.SetRotation(s.rotation);
  }
}

double SplineFollower::StepWithOffset(double step) const {
  // Measure how far the offset point moves over the plain step and scale
  // the step so that it moves the wished distance instead. One correction
  // is enough: frame steps are short against the bends of a track.
  const SplinePath* p = Path();
  const double target = std::clamp(percent_ + step, 0.0, 1.0);
  const double plain = std::abs(target - percent_) * p->Length();
  const double moved = glm::length(OffsetAt(p->Evaluate(target)) - OffsetAt(Sample()));
  if (plain <= 1e-9 || moved <= 1e-9) return step;
  // An offset wider than a bend's radius folds the side curve back on
  // itself; bound the correction so the follower never stalls or leaps.
  return step * std::clamp(plain / moved, 0.2, 5.0);
}

void SplineFollower::Advance(float dt) {
  SplinePath* p = Path();
  if (!follow_ || !p) return;
  const double distance = static_cast<double>(speed_) * dt;
  if (distance == 0.0 || !std::isfinite(distance)) return;

  const double length = p->Length();
  double next = 0.0;
  if (length <= 1e-9) {
    // Nothing to travel along: any motion arrives at once.
    next = distance > 0.0 ? 1.0 : 0.0;
  } else {
    double step = distance / length;
    if (uniform_speed_ && (offset_.x != 0.0f || offset_.y != 0.0f)) step = StepWithOffset(step);
    next = percent_ + step;
  }

  if (distance > 0.0 && next >= 1.0) {
    Jump(1.0);
    if (!end_raised_) {
      end_raised_ = true;
      endReached.Raise();
    }
  } else if (distance < 0.0 && next <= 0.0) {
    Jump(0.0);
    if (!begin_raised_) {
      begin_raised_ = true;
      beginReached.Raise();
    }
  } else {
    Jump(next);
  }
}

void SplineFollower::OnStart() {
  if (auto_start_ && !percent_set_) {
    if (const SplinePath* p = Path()) Jump(p->Project(GetTransform().Position()).percent);
  }
}

void SplineFollower::OnUpdate() {
  Advance(Time::DeltaTime());
  // A handler of the end events may have stopped the follower or changed
  // its path; place the object by what holds now.
  if (follow_) ApplyMotion();
}

}  // namespace engine
