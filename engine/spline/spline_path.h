#pragma once
// A spline path carried by a scene object. Control points are stored in
// world space or in the object's local space; queries always answer in
// world space, and a local path follows its object wherever it is moved.
//
// Every edit rebuilds the path at once and raises `rebuilt`, so road meshes
// and colliders built from it can follow. Moving the object itself is not an
// edit: the world-space answers pick the new pose up on the next query.
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/spline/spline_curve.h"
#include "engine/spline/spline_point.h"

namespace engine {

// A copy of a path's points, to put back later (a pooled platform undoing
// the lengthening of its path, for instance).
struct SplinePointSet {
  std::vector<SplinePoint> points;
  SplineSpace space = SplineSpace::Local;
};

class SplinePath final : public Component {
 public:
  // ---- Points
  // Replaces every point; `space` becomes the path's space.
  void SetPoints(std::vector<SplinePoint> points, SplineSpace space);
  // The points as stored (in Space()).
  const std::vector<SplinePoint>& Points() const { return points_; }
  std::vector<SplinePoint> GetPoints(SplineSpace space) const;
  int PointCount() const { return static_cast<int>(points_.size()); }
  // Reading an index out of range logs and gives a default point.
  SplinePoint GetPoint(int index, SplineSpace space) const;
  SplinePoint GetLastPoint(SplineSpace space) const { return GetPoint(PointCount() - 1, space); }
  // Writing an index out of range logs and changes nothing.
  void SetPoint(int index, const SplinePoint& point, SplineSpace space);
  // Moves a point to `position` and carries its tangent handles along, so the
  // curve keeps its shape around it.
  void MovePoint(int index, const glm::vec3& position, SplineSpace space);
  void MoveLastPoint(const glm::vec3& position, SplineSpace space) { MovePoint(PointCount() - 1, position, space); }

  SplineSpace Space() const { return space_; }
  // Converts the stored points, so the path stays where it is in the world.
  void SetSpace(SplineSpace space);
  SplineType Type() const { return type_; }
  void SetType(SplineType type);

  SplinePointSet SavePoints() const { return {points_, space_}; }
  void RestorePoints(const SplinePointSet& saved) { SetPoints(saved.points, saved.space); }

  // Rebuilds at once (picking up a moved object too) and raises `rebuilt`.
  void Rebuild();

  // ---- Queries, in world space. Percent is clamped to [0, 1].
  double Length() const { return WorldCurve().Length(); }
  SplineSample Evaluate(double percent) const { return WorldCurve().Evaluate(percent); }
  glm::vec3 EvaluatePosition(double percent) const { return WorldCurve().EvaluatePosition(percent); }
  SplineSample EvaluateAtPoint(int index) const { return WorldCurve().EvaluateAtPoint(index); }
  double PointPercent(int index) const { return WorldCurve().PointPercent(index); }
  // The nearest sample of the path to a world point, between two percents.
  SplineSample Project(const glm::vec3& world_point, double from = 0.0, double to = 1.0) const {
    return WorldCurve().Project(world_point, from, to);
  }
  double Travel(double from, double distance, SplineDirection direction = SplineDirection::Forward) const {
    return WorldCurve().Travel(from, distance, direction);
  }
  double CalculateLength(double from = 0.0, double to = 1.0) const { return WorldCurve().CalculateLength(from, to); }
  // The path's geometry in world space.
  const SplineCurve& WorldCurve() const;

  // Increments on every edit of the points.
  unsigned Revision() const { return revision_; }
  // Increments whenever the world-space geometry changes, edits and moves
  // of the object alike; followers compare it to know when to resample.
  unsigned WorldRevision() const {
    WorldCurve();
    return world_revision_;
  }

  Event<SplinePath&> rebuilt;

 private:
  SplinePoint Convert(const SplinePoint& p, SplineSpace from, SplineSpace to) const;
  SplinePoint Sanitised(const SplinePoint& p, int index) const;
  void Changed();

  std::vector<SplinePoint> points_;
  SplineSpace space_ = SplineSpace::Local;
  SplineType type_ = SplineType::Bezier;
  unsigned revision_ = 0;

  // World-space geometry, rebuilt when the points or the object's pose change.
  mutable SplineCurve world_;
  mutable glm::mat4 world_matrix_{1.0f};
  mutable std::vector<SplinePoint> world_points_;  // scratch of the last build
  mutable bool world_valid_ = false;
  mutable unsigned world_revision_ = 0;
};

}  // namespace engine
