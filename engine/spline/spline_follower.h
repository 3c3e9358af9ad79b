#pragma once
// Moves along a spline path at a speed in world units per second of scaled
// time. The follower keeps a percent (double, so long paths do not drift)
// and the path's sample there; when asked to, it also places its object on
// the path, optionally shifted sideways and upward by a motion offset.
//
// Advancing happens in the per-frame hook. At the end of the path the
// follower stops at percent 1 and raises `endReached` once; it raises it
// again only after it has left the end (a new percent, a new path).
// Running backward (a negative speed) does the same at percent 0 with
// `beginReached`. Handlers may switch the path or the percent: the rest of
// the frame uses what they set.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/spline/spline_path.h"

namespace engine {

class SplineFollower final : public Component {
 public:
  // ---- The path followed
  // Keeps the percent. A different path re-arms the end events; the same
  // path again only resamples.
  void SetPath(SplinePath* path);
  void SetPath(SplinePath* path, double percent);
  SplinePath* Path() const { return path_.Get(); }

  // ---- Motion
  bool IsFollowing() const { return follow_; }
  void SetFollow(bool follow) { follow_ = follow; }
  // World units per second of scaled time; negative runs backward.
  float FollowSpeed() const { return speed_; }
  void SetFollowSpeed(float units_per_second);

  double Percent() const { return percent_; }
  void SetPercent(double percent);
  // Distance from the path's start, in world units.
  float Distance() const;
  // Jumps to `distance` from the path's start (clamped to the path) and
  // returns how far the wish went past the end (0 when it did not).
  float SetDistance(float distance);

  // Back to the start: the start percent, or with the automatic start
  // position the projection of the object's current position on the path.
  void Restart();
  void Restart(double percent);
  double StartPercent() const { return start_percent_; }
  void SetStartPercent(double percent);
  // With this on, a follower whose percent was never set takes its place on
  // the path from its object's position when it starts, and Restart() does
  // the same.
  bool AutoStartPosition() const { return auto_start_; }
  void SetAutoStartPosition(bool on) { auto_start_ = on; }

  // ---- What the follower does to its object while following
  bool ApplyPosition() const { return apply_position_; }
  void SetApplyPosition(bool on) { apply_position_ = on; }
  bool ApplyRotation() const { return apply_rotation_; }
  void SetApplyRotation(bool on) { apply_rotation_ = on; }
  // x along the sample's right, y along its up.
  const glm::vec2& MotionOffset() const { return offset_; }
  void SetMotionOffset(const glm::vec2& offset);
  // With an offset the object runs on a curve beside the path, longer on the
  // outside of a bend and shorter on the inside; with this on the follower
  // keeps the object's own speed at the follow speed there.
  bool UniformSpeedWithOffset() const { return uniform_speed_; }
  void SetUniformSpeedWithOffset(bool on) { uniform_speed_ = on; }

  // ---- Results
  // The path's sample at the current percent (centre line, world space).
  // A follower without a path answers a default sample at its object.
  const SplineSample& Sample() const;
  // The sample's position moved by the motion offset.
  glm::vec3 OffsetPosition() const;
  // Resamples the path now (after the path was rebuilt or switched).
  void Refresh();
  // Places the object as following would, now.
  void ApplyMotion();

  Event<> endReached;
  Event<> beginReached;

  void OnStart() override;
  void OnUpdate() override;

  // One step of `dt` seconds (what the per-frame hook does).
  void Advance(float dt);

 private:
  void Jump(double percent);
  double StepWithOffset(double step) const;
  glm::vec3 OffsetAt(const SplineSample& s) const;

  Ref<SplinePath> path_;
  double percent_ = 0.0;
  double start_percent_ = 0.0;
  float speed_ = 0.0f;
  glm::vec2 offset_{0.0f};
  bool follow_ = false;
  bool apply_position_ = true;
  bool apply_rotation_ = true;
  bool uniform_speed_ = false;
  bool auto_start_ = false;
  bool percent_set_ = false;
  bool end_raised_ = false;
  bool begin_raised_ = false;

  mutable SplineSample sample_;
  mutable const SplinePath* sampled_path_ = nullptr;
  mutable unsigned sampled_revision_ = 0;
  mutable double sampled_percent_ = -1.0;
};

}  // namespace engine
