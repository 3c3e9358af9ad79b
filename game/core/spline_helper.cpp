/*
 * Wraps one spline path for a platform: creation saves its end points, Init rebuilds the path and
 * records its end joint, and the queries then evaluate it. Moving the last point raises the shared
 * onDirty event, and reaching the end raises onNextSpline. Without a spline the queries return
 * zero or default results.
 */
#include "game/core/spline_helper.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/core/spline_platform.h"

namespace game {

engine::Event<SplineHelper*>& SplineHelper::onNextSpline() {
  static engine::Event<SplineHelper*> e;
  return e;
}

engine::Event<SplineHelper*>& SplineHelper::onDirty() {
  static engine::Event<SplineHelper*> e;
  return e;
}

void SplineHelper::OnCreate() {
  if (!spline) spline = GetComponent<engine::SplinePath>();
  if (!spline || spline->PointCount() < 2) {
    engine::Log::ErrorF("Path \"{}\" has no spline of at least two points", Object().Name());
    return;
  }
  defStartPoint = spline->GetPoint(0, engine::SplineSpace::Local);
  defEndPoint = spline->GetLastPoint(engine::SplineSpace::Local);
  has_defaults_ = true;
}

void SplineHelper::Init(ISplinePlatform* plat) {
  attatchedPlatform = plat;
  if (!spline) return;
  spline->Rebuild();
  const engine::SplineSample end = spline->Evaluate(1.0);
  // This joint is a snapshot: AdjustEndLength and ResetSpine leave it unchanged until Init runs
  // again.
  endJoint.Position = end.position;
  endJoint.Rotation = end.rotation;
}

SplineResult SplineHelper::GetEvaluatedResult(float percentage) const {
  SplineResult r;
  if (!spline) return r;
  // Clamped at both ends: below 0 a path has no position either.
  const engine::SplineSample s = spline->Evaluate(std::clamp(static_cast<double>(percentage), 0.0, 1.0));
  r.position = s.position;
  r.rotation = s.rotation;
  return r;
}

double SplineHelper::Travel(float worldDistance) const { return spline ? spline->Travel(0.0, worldDistance) : 0.0; }

double SplineHelper::GetPercentForPosition(const glm::vec3& worldPos) const {
  return spline ? spline->Project(worldPos).percent : 0.0;
}

float SplineHelper::GetWorldDistance() const { return spline ? static_cast<float>(spline->Length()) : 0.0f; }

void SplineHelper::AdjustEndLength(float zVal) {
  if (!spline) return;
  engine::SplinePoint last = spline->GetLastPoint(engine::SplineSpace::Local);
  last.MoveTo({last.position.x, last.position.y, zVal});
  spline->SetPoint(spline->PointCount() - 1, last, engine::SplineSpace::Local);
  // Rebuilt before the event, so that onDirty listeners measure the moved end.
  spline->Rebuild();
  onDirty().Raise(this);
}

void SplineHelper::ResetSpine() {
  // has_defaults_ stays false for a path OnCreate rejected; without the check its ends would be
  // overwritten with default-constructed points.
  if (!spline || !has_defaults_) return;
  spline->SetPoint(0, defStartPoint, engine::SplineSpace::Local);
  spline->SetPoint(spline->PointCount() - 1, defEndPoint, engine::SplineSpace::Local);
}

void SplineHelper::OnSplineEndReached() {
  // Listeners must accept null: it is what they get when no platform is attached.
  onNextSpline().Raise(attatchedPlatform ? attatchedPlatform->GetNextSpline() : nullptr);
}

void SplineHelper::ForceDirtySpline() { onDirty().Raise(this); }

}  // namespace game
