#pragma once
// The geometry of a spline path in one coordinate space, without any scene:
// segments built from control points, an arc-length table, and the queries
// the game asks of a path. Percent runs from 0 at the first point to 1 at
// the last and is proportional to the distance travelled along the curve,
// so adding the same percent anywhere covers the same distance.
#include <vector>

#include "engine/spline/spline_point.h"

namespace engine {

class SplineCurve {
 public:
  // Arc-length table entries per segment. Between entries the inverse is
  // refined numerically, so this only bounds the cost, not the accuracy.
  static constexpr int kTableSteps = 32;

  // Rebuilds segments and the arc-length table. Points are taken as given
  // (finite values are the caller's business; SplinePath checks them).
  void Build(const std::vector<SplinePoint>& points, SplineType type);
  void Clear();

  bool Empty() const { return point_count_ == 0; }
  int PointCount() const { return point_count_; }
  int SegmentCount() const { return static_cast<int>(segments_.size()); }
  double Length() const { return length_; }

  // Percent is clamped to [0, 1]; a non-finite percent counts as 0.
  SplineSample Evaluate(double percent) const;
  glm::vec3 EvaluatePosition(double percent) const;
  // The sample at control point `index` (clamped to the valid range).
  SplineSample EvaluateAtPoint(int index) const;
  double PointPercent(int index) const;

  // The nearest point of the curve to `point`, searched between the percents
  // `from` and `to`; the sample carries its percent.
  SplineSample Project(const glm::vec3& point, double from = 0.0, double to = 1.0) const;

  // The percent reached by travelling `distance` from `from` in `direction`,
  // clamped to the ends.
  double Travel(double from, double distance, SplineDirection direction = SplineDirection::Forward) const;
  // Distance along the curve between two percents.
  double CalculateLength(double from = 0.0, double to = 1.0) const;

  // Segment parameter u in [0, SegmentCount()]: integer part = segment,
  // fraction = the segment's own curve parameter.
  double PercentToParameter(double percent) const;
  double ParameterToPercent(double u) const;
  SplineSample EvaluateParameter(double u) const;

 private:
  struct Segment {
    glm::vec3 p0, p1, p2, p3;  // cubic Bezier control points
    glm::vec3 n0, n1;          // normals at the ends
    float s0, s1;              // sizes at the ends
  };

  void SplitParameter(double u, int& segment, float& t) const;
  double ArcLength(const Segment& s, float a, float b) const;
  SplineSample SampleAt(int segment, float t) const;
  glm::vec3 Forward(const Segment& s, float t) const;
  double RefineProjection(int segment, float ta, float tb, const glm::vec3& point, float& best_t) const;
  double ClampPercent(double percent) const;

  struct Bounds {
    glm::vec3 centre;
    float radius;
  };

  std::vector<Segment> segments_;
  std::vector<Bounds> bounds_;      // spheres around each segment's control points
  std::vector<double> cumulative_;  // arc length at table entry k (u = k / kTableSteps)
  std::vector<glm::vec3> nodes_;    // curve position at table entry k
  SplinePoint single_;              // the only point of a one-point path
  int point_count_ = 0;
  double length_ = 0.0;
};

}  // namespace engine
