/*
 * Tests SplineCurve on Bezier, Catmull-Rom and linear paths, often by comparing one query with
 * another or with a brute-force walk along the same curve. Two ways to address a curve meet here:
 * a parameter that runs from 0 to the segment count, and a percent from 0 to 1 that is
 * proportional to the distance covered. Evaluation, projection and travel work in percent. Each
 * curve is built from its points first, and building again replaces them. The last test covers
 * curves with no points, one point, no length or no obvious direction.
 */
#include "engine/spline/spline_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// An S-bend that climbs, with handles of very different lengths, so that the
// curve parameter runs at a very uneven speed: percent must not follow it.
std::vector<SplinePoint> UnevenBezier() {
  // The two vectors after the position are handles, given as absolute positions. Those of the
  // middle point lie 18 units before it and 3 units after it, so equal parameter steps cover very
  // different distances on its two sides.
  return {
      SplinePoint{{0, 0, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, 10.0f},
      SplinePoint{{8, 2, 30}, {8, 2, 12}, {8, 2, 33}, {0.3f, 1, 0}, 14.0f},
      SplinePoint{{0, 0, 60}, {0, 0, 59}, {0, 0, 80}, {0, 1, 0}, 6.0f},
  };
}

std::vector<SplinePoint> UnevenPoints() {
  std::vector<SplinePoint> pts;
  // The gaps between neighbours alternate between short and long, about 2.2, 24.9, 2.8 and 37.2
  // units, while each segment takes up the same span of the parameter.
  for (const glm::vec3 p :
       {glm::vec3(0, 0, 0), glm::vec3(1, 0, 2), glm::vec3(10, 3, 25), glm::vec3(12, 3, 27), glm::vec3(-5, 0, 60)})
    pts.push_back(SplinePoint::Smooth(p, {0, 0, 1}));
  return pts;
}

struct CurveCase {
  std::string name;
  std::vector<SplinePoint> points;
  SplineType type;
};

std::vector<CurveCase> Curves() {
  return {{"bezier", UnevenBezier(), SplineType::Bezier},
          {"catmull_rom", UnevenPoints(), SplineType::CatmullRom},
          {"linear", UnevenPoints(), SplineType::Linear}};
}

// The curve walked by brute force: a fine polyline over the curve
// parameter, with the distance covered at each vertex.
struct Walk {
  std::vector<glm::vec3> points;
  std::vector<double> distance;

  // Samples steps + 1 points at even parameter steps over all segments. Straight chords cut across
  // bends, so the total can fall slightly short of the true length, and more steps bring it
  // closer.
  explicit Walk(const SplineCurve& c, int steps = 100000) {
    points.reserve(steps + 1);
    distance.reserve(steps + 1);
    points.push_back(c.EvaluateParameter(0.0).position);
    distance.push_back(0.0);
    for (int i = 1; i <= steps; ++i) {
      points.push_back(c.EvaluateParameter(c.SegmentCount() * static_cast<double>(i) / steps).position);
      distance.push_back(distance.back() + glm::length(points.back() - points[points.size() - 2]));
    }
  }
  double Length() const { return distance.back(); }
  // Returns the position d units along the walk. The binary search relies on distance never
  // decreasing. A d of 0 or less gives the first point, and one past the length gives the last.
  glm::vec3 At(double d) const {
    auto it = std::lower_bound(distance.begin(), distance.end(), d);
    if (it == distance.begin()) return points.front();
    if (it == distance.end()) return points.back();
    const std::size_t i = static_cast<std::size_t>(it - distance.begin());
    // The search stops at the first vertex with distance >= d, so distance[i - 1] < d <=
    // distance[i] and the divisor is above zero. With vertices at 2 and 4, d = 3 gives 0.5.
    const double f = (d - distance[i - 1]) / (distance[i] - distance[i - 1]);
    return glm::mix(points[i - 1], points[i], static_cast<float>(f));
  }
};

TEST(SplineCurve, PercentIsProportionalToArcLength) {
  for (const CurveCase& cc : Curves()) {
    SCOPED_TRACE(cc.name);
    SplineCurve c;
    c.Build(cc.points, cc.type);
    const Walk walk(c);
    EXPECT_NEAR(c.Length(), walk.Length(), 1e-3);
    // Every percent lands at that fraction of the distance walked, even where
    // the curve parameter crawls or races.
    for (int i = 0; i <= 500; ++i) {
      const double p = i / 500.0;
      // The curve is asked by percent and the walk by that same share of its own length, so a
      // percent that followed the parameter would miss by far more than the tolerance.
      EXPECT_NEAR(glm::length(c.EvaluatePosition(p) - walk.At(p * walk.Length())), 0.0f, 2e-3f) << "percent " << p;
    }
  }
}

TEST(SplineCurve, EndsAndControlPointsAreExact) {
  SplineCurve c;
  c.Build(UnevenBezier(), SplineType::Bezier);
  const glm::vec3 start = c.Evaluate(0.0).position;
  const glm::vec3 end = c.Evaluate(1.0).position;
  EXPECT_EQ(start, glm::vec3(0, 0, 0));
  EXPECT_EQ(end, glm::vec3(0, 0, 60));
  // Out of range and non-finite percents clamp to the ends.
  EXPECT_EQ(c.Evaluate(1.4).position, end);
  EXPECT_EQ(c.Evaluate(-0.3).position, start);
  // NaN compares false with both bounds, so an ordinary clamp would let it through; it has to come
  // out as the start.
  EXPECT_EQ(c.Evaluate(std::numeric_limits<double>::quiet_NaN()).position, start);
  // The sample reports the clamped percent, not the 1.4 that was asked for.
  EXPECT_DOUBLE_EQ(c.Evaluate(1.4).percent, 1.0);

  const SplineSample mid = c.EvaluateAtPoint(1);
  EXPECT_NEAR(glm::length(mid.position - glm::vec3(8, 2, 30)), 0.0f, 1e-5f);
  // The detour through the point's percent must end at the control point that EvaluateAtPoint
  // reaches by index.
  EXPECT_NEAR(glm::length(c.Evaluate(c.PointPercent(1)).position - glm::vec3(8, 2, 30)), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(mid.size, 14.0f);
}

TEST(SplineCurve, PointPercentFollowsDistanceNotPointIndex) {
  SplineCurve c;
  c.Build({SplinePoint::Smooth({0, 0, 0}, {0, 0, 1}), SplinePoint::Smooth({0, 0, 10}, {0, 0, 1}),
           SplinePoint::Smooth({0, 0, 40}, {0, 0, 1})},
          SplineType::Linear);
  EXPECT_NEAR(c.Length(), 40.0, 1e-5);
  // Point 1 lies 10 units along a path of 40, so its percent is 10 / 40 = 0.25 and not the 0.5 its
  // index suggests. Percent 0.5 is then z = 20, inside the second segment.
  EXPECT_NEAR(c.PointPercent(1), 0.25, 1e-6);
  EXPECT_NEAR(c.Evaluate(0.5).position.z, 20.0f, 1e-5f);
  // Size runs linearly between the points' sizes.
  std::vector<SplinePoint> pts = {SplinePoint::Smooth({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 4.0f),
                                  SplinePoint::Smooth({0, 0, 10}, {0, 0, 1}, {0, 1, 0}, 8.0f)};
  c.Build(pts, SplineType::Linear);
  // 4 + 0.25 * (8 - 4) = 5.
  EXPECT_NEAR(c.Evaluate(0.25).size, 5.0f, 1e-5f);
}

TEST(SplineCurve, SampleFrameIsRightHandedAndMatchesRotation) {
  for (const CurveCase& cc : Curves()) {
    SCOPED_TRACE(cc.name);
    SplineCurve c;
    c.Build(cc.points, cc.type);
    for (double p = 0.0; p <= 1.0; p += 0.05) {
      const SplineSample s = c.Evaluate(p);
      EXPECT_NEAR(glm::length(s.forward), 1.0f, 1e-5f);
      EXPECT_NEAR(glm::dot(s.forward, s.up), 0.0f, 1e-5f);
      // The order of the cross product matters: up x forward is right, as +y x +z is +x. Swapping
      // the two would mirror the frame.
      EXPECT_NEAR(glm::length(glm::cross(s.up, s.forward) - s.right), 0.0f, 1e-5f);
      EXPECT_NEAR(glm::length(s.rotation * glm::vec3(0, 0, 1) - s.forward), 0.0f, 1e-4f);
      EXPECT_NEAR(glm::length(s.rotation * glm::vec3(0, 1, 0) - s.up), 0.0f, 1e-4f);
      // Forward is the direction of travel.
      const glm::vec3 ahead = c.EvaluatePosition(std::min(1.0, p + 1e-4)) - c.EvaluatePosition(std::max(0.0, p - 1e-4));
      // The difference reaches 1e-4 to either side and is cut off at 0 and 1, so at the ends it
      // becomes one-sided but does not vanish.
      EXPECT_GT(glm::dot(glm::normalize(ahead), s.forward), 0.999f);
    }
  }
  // A straight path along +z with the default normal has the identity frame.
  SplineCurve straight;
  straight.Build({SplinePoint::Smooth({0, 0, 0}, {0, 0, 5}), SplinePoint::Smooth({0, 0, 30}, {0, 0, 5})},
                 SplineType::Bezier);
  const SplineSample s = straight.Evaluate(0.5);
  EXPECT_NEAR(glm::length(s.right - glm::vec3(1, 0, 0)), 0.0f, 1e-6f);
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // ignored.
  EXPECT_NEAR(std::abs(glm::dot(s.rotation, glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

TEST(SplineCurve, UpFollowsThePointNormals) {
  // A banked point tilts the frame; between points the tilt blends.
  const glm::vec3 bank = glm::normalize(glm::vec3(1, 1, 0));
  SplineCurve c;
  c.Build({SplinePoint::Smooth({0, 0, 0}, {0, 0, 3}), SplinePoint::Smooth({0, 0, 30}, {0, 0, 3}, bank)},
          SplineType::Bezier);
  EXPECT_NEAR(glm::length(c.Evaluate(1.0).up - bank), 0.0f, 1e-5f);
  // Halfway, up.x must lie strictly between the upright 0 and the banked 0.707. The exact shape of
  // the blend is left open.
  const glm::vec3 half_up = c.Evaluate(0.5).up;
  EXPECT_GT(half_up.x, 0.1f);
  EXPECT_LT(half_up.x, bank.x);
}

TEST(SplineCurve, ProjectRoundTripsEvaluate) {
  for (const CurveCase& cc : Curves()) {
    SCOPED_TRACE(cc.name);
    SplineCurve c;
    c.Build(cc.points, cc.type);
    for (double p : {0.0, 0.013, 0.1, 0.25, 0.37, 0.5, 0.77, 0.9, 0.999, 1.0}) {
      const SplineSample s = c.Evaluate(p);
      const SplineSample on = c.Project(s.position);
      EXPECT_NEAR(on.percent, p, 1e-5) << "on the curve at " << p;
      EXPECT_NEAR(glm::length(on.position - s.position), 0.0f, 1e-3f);
      // A point just above the path comes back to the same percent.
      const SplineSample beside = c.Project(s.position + s.up * 0.5f);
      // Up is perpendicular to the path, so moving along it keeps the nearest point in place. The
      // tolerance is 20 times that of a point on the curve.
      EXPECT_NEAR(beside.percent, p, 2e-4) << "beside the curve at " << p;
    }
    // Points past the ends project onto the ends.
    const SplineSample before = c.Project(c.Evaluate(0.0).position - c.Evaluate(0.0).forward * 20.0f);
    const SplineSample after = c.Project(c.Evaluate(1.0).position + c.Evaluate(1.0).forward * 20.0f);
    // Projection does not extend the path: a point 20 units beyond an end gives exactly 0 or 1.
    EXPECT_DOUBLE_EQ(before.percent, 0.0);
    EXPECT_DOUBLE_EQ(after.percent, 1.0);
  }
}

TEST(SplineCurve, ProjectWithinARangeFindsTheRightLeg) {
  // A hairpin: both legs pass close to (0, 0, 10).
  SplineCurve c;
  c.Build({SplinePoint::Smooth({-2, 0, 0}, {0, 0, 1}), SplinePoint::Smooth({0, 0, 30}, {1, 0, 0}),
           SplinePoint::Smooth({2, 0, 0}, {0, 0, -1})},
          SplineType::CatmullRom);
  const glm::vec3 probe(-1.5f, 0, 10);
  const SplineSample any = c.Project(probe);
  EXPECT_LT(any.percent, 0.5);
  // The first leg is nearer to the probe, but the range shuts it out, so the result must come from
  // the second leg, where x is positive.
  const SplineSample late = c.Project(probe, 0.5, 1.0);
  EXPECT_GT(late.percent, 0.5);
  EXPECT_GT(late.position.x, 0.0f);
  // Swapped bounds mean the same range.
  EXPECT_NEAR(c.Project(probe, 1.0, 0.5).percent, late.percent, 1e-12);

  // Ranges that end or start just past a control point, where the nearest
  // point sits between the point and the range's bound.
  SplineCurve line;
  // The path is 20 units long with its middle point at percent 0.5, so a percent of 0.515 is z =
  // 10.3.
  line.Build({SplinePoint::Smooth({0, 0, 0}, {0, 0, 1}), SplinePoint::Smooth({0, 0, 10}, {0, 0, 1}),
              SplinePoint::Smooth({0, 0, 20}, {0, 0, 1})},
             SplineType::Linear);
  struct Case {
    double from, to, z, expected_z;
  };
  // In the first two cases the probe's z lies inside the range and comes back unchanged. In the
  // last two it lies outside and stops at the bound: 14 drops to 0.515 * 20 = 10.3, and 3 rises to
  // 0.52 * 20 = 10.4.
  for (const Case k : {Case{0.0, 0.515, 10.2, 10.2}, Case{0.49, 1.0, 9.85, 9.85}, Case{0.0, 0.515, 14.0, 10.3},
                       Case{0.52, 1.0, 3.0, 10.4}}) {
    const SplineSample s = line.Project({1, 0, static_cast<float>(k.z)}, k.from, k.to);
    EXPECT_NEAR(s.position.z, k.expected_z, 1e-4) << k.from << ".." << k.to << " at z " << k.z;
  }
}

TEST(SplineCurve, TravelAndLengthUseWorldDistance) {
  SplineCurve c;
  c.Build(UnevenBezier(), SplineType::Bezier);
  const double length = c.Length();
  struct Case {
    double from;
    double distance;
    SplineDirection direction;
    double expected;
  };
  const Case cases[] = {
      {0.0, 1.0, SplineDirection::Forward, 1.0 / length},
      {0.2, 10.0, SplineDirection::Forward, 0.2 + 10.0 / length},
      {0.5, 10.0, SplineDirection::Backward, 0.5 - 10.0 / length},
      {0.5, -10.0, SplineDirection::Forward, 0.5 - 10.0 / length},
      {0.9, length, SplineDirection::Forward, 1.0},
      {0.1, length, SplineDirection::Backward, 0.0},
      {1.7, 0.0, SplineDirection::Forward, 1.0},
  };
  // A distance becomes a percent when divided by the length. A negative distance reverses the
  // direction, and both the start and the result are clamped: 0.9 plus a full length ends at 1,
  // and a start of 1.7 counts as 1.
  for (const Case& k : cases) EXPECT_NEAR(c.Travel(k.from, k.distance, k.direction), k.expected, 1e-12);

  EXPECT_NEAR(c.CalculateLength(), length, 1e-12);
  // Swapped bounds still give a positive length: the half between 0.25 and 0.75.
  EXPECT_NEAR(c.CalculateLength(0.75, 0.25), 0.5 * length, 1e-9);
  // Travelled percent lands where the distance along the curve says.
  const double p = c.Travel(0.1, 25.0);
  // The path runs from z = 0 to z = 60, so it is at least 60 long and p is at most 0.1 + 25 / 60,
  // about 0.52. The trip is therefore not cut short at the end, and summing 2000 small chords must
  // give back the 25 units.
  double walked = 0.0;
  glm::vec3 prev = c.EvaluatePosition(0.1);
  for (int i = 1; i <= 2000; ++i) {
    const glm::vec3 q = c.EvaluatePosition(0.1 + (p - 0.1) * i / 2000.0);
    walked += glm::length(q - prev);
    prev = q;
  }
  EXPECT_NEAR(walked, 25.0, 1e-3);
}

TEST(SplineCurve, DegeneratePathsStaySafe) {
  SplineCurve empty;
  empty.Build({}, SplineType::Bezier);
  EXPECT_TRUE(empty.Empty());
  EXPECT_EQ(empty.Length(), 0.0);
  EXPECT_EQ(empty.Evaluate(0.5).position, glm::vec3(0.0f));
  EXPECT_EQ(empty.Project({3, 4, 5}).percent, 0.0);
  // With no length to divide by, Travel hands back the percent it started from.
  EXPECT_EQ(empty.Travel(0.3, 10.0), 0.3);

  SplineCurve single;
  single.Build({SplinePoint::Smooth({1, 2, 3}, {1, 0, 0}, {0, 1, 0}, 5.0f)}, SplineType::Bezier);
  EXPECT_EQ(single.Evaluate(0.7).position, glm::vec3(1, 2, 3));
  // A lone point has no neighbour to head for, so the direction comes from its own tangent.
  EXPECT_NEAR(glm::length(single.Evaluate(0.7).forward - glm::vec3(1, 0, 0)), 0.0f, 1e-6f);
  EXPECT_EQ(single.Evaluate(0.7).size, 5.0f);

  // Points on one spot: no length, yet every query answers finitely.
  for (SplineType type : {SplineType::Bezier, SplineType::CatmullRom, SplineType::Linear}) {
    SCOPED_TRACE(static_cast<int>(type));
    SplineCurve stuck;
    // Equal positions and zero handles leave every tangent at zero, and normalising such a vector
    // would give NaN.
    stuck.Build({SplinePoint::Smooth({4, 0, 4}, {0, 0, 0}), SplinePoint::Smooth({4, 0, 4}, {0, 0, 0}),
                 SplinePoint::Smooth({4, 0, 4}, {0, 0, 0})},
                type);
    EXPECT_EQ(stuck.Length(), 0.0);
    const SplineSample s = stuck.Evaluate(0.5);
    EXPECT_EQ(s.position, glm::vec3(4, 0, 4));
    EXPECT_TRUE(std::isfinite(s.forward.x) && std::isfinite(s.rotation.w) && std::isfinite(s.up.y));
    EXPECT_EQ(stuck.Travel(0.25, 3.0), 0.25);
    EXPECT_EQ(stuck.Project({9, 9, 9}).position, glm::vec3(4, 0, 4));
  }

  // Handles sitting on their points: the curve still has a direction at the ends.
  SplineCurve flat;
  flat.Build({SplinePoint{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, SplinePoint{{10, 0, 10}, {10, 0, 10}, {10, 0, 10}}},
             SplineType::Bezier);
  const glm::vec3 dir = glm::normalize(glm::vec3(1, 0, 1));
  // A Bezier's derivative at an end is proportional to the offset of the handle there, which is
  // zero here. The direction has to come from where the curve goes next, along (1, 0, 1).
  EXPECT_GT(glm::dot(flat.Evaluate(0.0).forward, dir), 0.999f);
  EXPECT_GT(glm::dot(flat.Evaluate(1.0).forward, dir), 0.999f);

  // A path climbing straight up along its own normal still gets a frame.
  SplineCurve vertical;
  vertical.Build({SplinePoint::Smooth({0, 0, 0}, {0, 1, 0}), SplinePoint::Smooth({0, 10, 0}, {0, 1, 0})},
                 SplineType::Linear);
  const SplineSample v = vertical.Evaluate(0.5);
  // Forward is parallel to the normal, so their cross product is zero and cannot supply a right
  // vector. The exact choice of up is left open: it only has to be perpendicular to forward, with
  // a right vector of unit length.
  EXPECT_NEAR(glm::length(v.forward - glm::vec3(0, 1, 0)), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::dot(v.up, v.forward), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::length(v.right), 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
