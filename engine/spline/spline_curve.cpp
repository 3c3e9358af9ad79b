/*
 * Builds a chain of cubic Bezier segments from control points and answers queries on it by
 * distance travelled instead of by raw curve parameter. Build fills the segments, a table of arc
 * lengths and positions, and a bounding sphere per segment; the queries only read them. A percent
 * goes through the table to u (segment number plus fraction), which is split into a segment and
 * its t, from which SampleAt makes position, frame and size. Project works the other way, from a
 * point in space to u, and ends in the same sampling code.
 */
#include "engine/spline/spline_curve.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Three-point Gauss-Legendre nodes and weights on [-1, 1]: exact for
// polynomials up to degree 5, and the speed of a cubic over a thirty-second
// of a segment is very nearly one.
constexpr std::array<double, 3> kGaussX = {0.0, -0.7745966692414834, 0.7745966692414834};
constexpr std::array<double, 3> kGaussW = {0.8888888888888889, 0.5555555555555556, 0.5555555555555556};

// Squared length at or below which a vector counts as having no direction, i.e. a length of 1e-6.
constexpr float kTinySquared = 1e-12f;

glm::vec3 BezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  const float u = 1.0f - t;
  return (u * u * u) * p0 + (3.0f * u * u * t) * p1 + (3.0f * u * t * t) * p2 + (t * t * t) * p3;
}

// Derivative by the segment's own t, so its length is the speed that ArcLength integrates and the
// Newton steps divide by.
glm::vec3 BezierDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                           float t) {
  const float u = 1.0f - t;
  return (3.0f * u * u) * (p1 - p0) + (6.0f * u * t) * (p2 - p1) + (3.0f * t * t) * (p3 - p2);
}

glm::vec3 BezierSecond(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  return (6.0f * (1.0f - t)) * (p2 - 2.0f * p1 + p0) + (6.0f * t) * (p3 - 2.0f * p2 + p1);
}

// The negated comparison also catches NaN, which would pass a plain "less or equal" test and
// spread into the frame.
glm::vec3 SafeNormal(const glm::vec3& n) {
  const float len2 = glm::dot(n, n);
  if (!(len2 > kTinySquared)) return {0.0f, 1.0f, 0.0f};
  return n / std::sqrt(len2);
}

// Completes a right-handed frame around a unit forward from a wished-for up.
void MakeFrame(const glm::vec3& forward, const glm::vec3& wished_up, SplineSample& out) {
  // Removes the part of the wished up that lies along forward, leaving the component at a right
  // angle to it.
  glm::vec3 up = wished_up - glm::dot(wished_up, forward) * forward;
  if (glm::dot(up, up) < 1e-8f) {
    // The path runs along its own normal (straight up or down): any up at a
    // right angle will do, but pick it steadily so the frame does not flip.
    const glm::vec3 axis = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    up = axis - glm::dot(axis, forward) * forward;
  }
  up = glm::normalize(up);
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  up = glm::cross(forward, right);
  out.forward = forward;
  out.up = up;
  out.right = right;
  // The columns are the images of the local axes: x goes to right, y to up and z to forward.
  out.rotation = glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}

}  // namespace

void SplineCurve::Clear() {
  segments_.clear();
  bounds_.clear();
  cumulative_.clear();
  nodes_.clear();
  single_ = SplinePoint{};
  point_count_ = 0;
  length_ = 0.0;
}

void SplineCurve::Build(const std::vector<SplinePoint>& points, SplineType type) {
  Clear();
  point_count_ = static_cast<int>(points.size());
  if (points.empty()) return;
  // Read by the queries only when there are no segments, so a one-point path still has a position,
  // size and frame.
  single_ = points.front();
  const int n = point_count_;
  segments_.reserve(static_cast<std::size_t>(std::max(0, n - 1)));
  for (int i = 0; i + 1 < n; ++i) {
    const SplinePoint& a = points[static_cast<std::size_t>(i)];
    const SplinePoint& b = points[static_cast<std::size_t>(i + 1)];
    Segment s{};
    s.p0 = a.position;
    s.p3 = b.position;
    switch (type) {
      case SplineType::Bezier:
        s.p1 = a.tangent_out;
        s.p2 = b.tangent_in;
        break;
      case SplineType::CatmullRom: {
        // Centripetal Catmull-Rom written as Bezier handles: unlike the
        // uniform kind it never forms cusps or loops when points are
        // unevenly spaced. The missing neighbours at the ends are mirrored so
        // the curve leaves each end straight on.
        const glm::vec3 before =
            i > 0 ? points[static_cast<std::size_t>(i - 1)].position : 2.0f * a.position - b.position;
        const glm::vec3 after =
            i + 2 < n ? points[static_cast<std::size_t>(i + 2)].position : 2.0f * b.position - a.position;
        // The square root of the distance is what makes the spline centripetal. The floor keeps
        // the divisors below above zero when neighbouring points coincide.
        auto knot = [](const glm::vec3& x, const glm::vec3& y) {
          return std::max(std::sqrt(glm::length(y - x)), 1e-4f);
        };
        const float d1 = knot(before, a.position);
        const float d2 = knot(a.position, b.position);
        const float d3 = knot(b.position, after);
        // With equal knots this reduces to a + (b - before) / 6: for positions 0, 3 and 6 along a
        // line, the handle leaving 3 lies at 4.
        s.p1 = (d1 * d1 * b.position - d2 * d2 * before + (2 * d1 * d1 + 3 * d1 * d2 + d2 * d2) * a.position) /
               (3 * d1 * (d1 + d2));
        s.p2 = (d3 * d3 * a.position - d2 * d2 * after + (2 * d3 * d3 + 3 * d3 * d2 + d2 * d2) * b.position) /
               (3 * d3 * (d3 + d2));
        break;
      }
      case SplineType::Linear:
        // Handles at the thirds make the cubic run at constant speed, so t is proportional to
        // distance on a straight segment.
        s.p1 = glm::mix(a.position, b.position, 1.0f / 3.0f);
        s.p2 = glm::mix(a.position, b.position, 2.0f / 3.0f);
        break;
    }
    s.n0 = SafeNormal(a.normal);
    s.n1 = SafeNormal(b.normal);
    s.s0 = a.size;
    s.s1 = b.size;
    segments_.push_back(s);
  }

  // The end entry of one segment is the start entry of the next: 3 segments give 97 entries. A
  // single point gives one entry.
  const std::size_t entries = segments_.size() * kTableSteps + 1;
  cumulative_.assign(entries, 0.0);
  nodes_.assign(entries, single_.position);
  double total = 0.0;
  std::size_t k = 0;
  for (const Segment& s : segments_) {
    for (int j = 0; j < kTableSteps; ++j) {
      const float a = static_cast<float>(j) / kTableSteps;
      const float b = static_cast<float>(j + 1) / kTableSteps;
      // Each pass stores the position at the start of its interval but the length at its end.
      // Entry 0 of the lengths therefore stays 0, and the final position is filled in after the
      // loop.
      nodes_[k] = BezierPoint(s.p0, s.p1, s.p2, s.p3, a);
      total += ArcLength(s, a, b);
      ++k;
      cumulative_[k] = total;
    }
  }
  if (!segments_.empty()) nodes_.back() = segments_.back().p3;

  bounds_.clear();
  bounds_.reserve(segments_.size());
  for (const Segment& s : segments_) {
    Bounds b;
    // A Bezier segment stays within the hull of its control points, so a sphere holding all four
    // also holds the curve. The mean is a cheap centre, not the tightest one.
    b.centre = 0.25f * (s.p0 + s.p1 + s.p2 + s.p3);
    b.radius = 0.0f;
    for (const glm::vec3& q : {s.p0, s.p1, s.p2, s.p3}) b.radius = std::max(b.radius, glm::length(q - b.centre));
    b.radius += 1e-4f;  // float slack: never skip a segment the point touches
    bounds_.push_back(b);
  }
  length_ = total;
}

// Integrates speed over [a, b] by mapping the nodes from [-1, 1] onto it. The weights add up to 2:
// a constant speed of 6 over 1/32 gives 6 * 2 * 1/64 = 0.1875.
double SplineCurve::ArcLength(const Segment& s, float a, float b) const {
  const double half = 0.5 * (static_cast<double>(b) - a);
  const double mid = 0.5 * (static_cast<double>(b) + a);
  double sum = 0.0;
  for (std::size_t i = 0; i < kGaussX.size(); ++i) {
    const float t = static_cast<float>(mid + half * kGaussX[i]);
    sum += kGaussW[i] * static_cast<double>(glm::length(BezierDerivative(s.p0, s.p1, s.p2, s.p3, t)));
  }
  return sum * half;
}

void SplineCurve::SplitParameter(double u, int& segment, float& t) const {
  const int count = SegmentCount();
  if (count == 0) {
    segment = 0;
    t = 0.0f;
    return;
  }
  u = std::clamp(u, 0.0, static_cast<double>(count));
  // The end of the curve belongs to the last segment at t = 1, not to a segment past it: with 3
  // segments, u = 3 gives segment 2 and t = 1, while u = 2.25 gives segment 2 and t = 0.25.
  segment = std::min(static_cast<int>(std::floor(u)), count - 1);
  t = static_cast<float>(u - segment);
}

double SplineCurve::ClampPercent(double percent) const {
  if (!std::isfinite(percent)) return 0.0;
  return std::clamp(percent, 0.0, 1.0);
}

// Inverts the arc length: a search in the table brackets the target distance, interpolation gives
// a first guess, and Newton steps refine it inside the bracket.
double SplineCurve::PercentToParameter(double percent) const {
  percent = ClampPercent(percent);
  const int count = SegmentCount();
  if (count == 0) return 0.0;
  // A path of zero length has no distance to measure: spread percent evenly
  // over the segments.
  if (length_ <= 1e-9) return percent * count;
  // Both ends are answered exactly, so rounding in the search cannot leave the result just short
  // of them.
  if (percent >= 1.0) return static_cast<double>(count);
  if (percent <= 0.0) return 0.0;

  const double target = percent * length_;
  // Finds the first entry beyond the target and steps back one. Among equal entries, left by
  // stretches of no length, this picks the last, whose interval has a length to divide by. The cap
  // below keeps entry k + 1 valid.
  auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), target);
  std::size_t k = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, (it - cumulative_.begin()) - 1));
  k = std::min(k, cumulative_.size() - 2);
  // Entry 70 is segment 2 (70 / 32) at ta = 6/32 = 0.1875.
  const int segment = static_cast<int>(k / kTableSteps);
  const float ta = static_cast<float>(k % kTableSteps) / kTableSteps;
  const float tb = ta + 1.0f / kTableSteps;
  const double span = cumulative_[k + 1] - cumulative_[k];
  const Segment& s = segments_[static_cast<std::size_t>(segment)];

  float t = span > 0.0 ? ta + static_cast<float>((target - cumulative_[k]) / span) * (tb - ta) : ta;
  // Newton on the arc length from the table entry: converges in one or two
  // steps because the linear guess is already close. Positions are floats,
  // so asking for more than their resolution only burns iterations.
  const double tolerance = std::max(1e-6, 1e-7 * length_);
  for (int iter = 0; iter < 4; ++iter) {
    const double error = cumulative_[k] + ArcLength(s, ta, t) - target;
    if (std::abs(error) <= tolerance) break;
    const double speed = glm::length(BezierDerivative(s.p0, s.p1, s.p2, s.p3, t));
    // Where the curve stalls there is no slope to divide by, so the current guess stands.
    if (speed <= 1e-12) break;
    // Clamping to the bracket stops a step taken at low speed from leaping out of the interval
    // known to hold the target.
    const float next = std::clamp(static_cast<float>(t - error / speed), ta, tb);
    if (next == t) break;
    t = next;
  }
  return segment + static_cast<double>(t);
}

// Adds the table length up to the entry below u to the integrated rest: u = 2.2 takes entry 70
// plus the arc from t = 0.1875 to 0.2 in segment 2.
double SplineCurve::ParameterToPercent(double u) const {
  const int count = SegmentCount();
  if (count == 0 || !std::isfinite(u)) return 0.0;
  u = std::clamp(u, 0.0, static_cast<double>(count));
  if (length_ <= 1e-9) return u / count;
  if (u >= count) return 1.0;
  const std::size_t k = std::min(static_cast<std::size_t>(u * kTableSteps), cumulative_.size() - 2);
  const int segment = static_cast<int>(k / kTableSteps);
  const float ta = static_cast<float>(k % kTableSteps) / kTableSteps;
  const float t = static_cast<float>(u - segment);
  const double distance = cumulative_[k] + ArcLength(segments_[static_cast<std::size_t>(segment)], ta, t);
  return std::clamp(distance / length_, 0.0, 1.0);
}

glm::vec3 SplineCurve::Forward(const Segment& s, float t) const {
  glm::vec3 d = BezierDerivative(s.p0, s.p1, s.p2, s.p3, t);
  if (glm::dot(d, d) <= kTinySquared) {
    // A handle sitting on its point stalls the curve at that end; the
    // direction it leaves in is still well defined a little way along.
    constexpr float h = 1e-3f;
    d = BezierPoint(s.p0, s.p1, s.p2, s.p3, std::min(t + h, 1.0f)) -
        BezierPoint(s.p0, s.p1, s.p2, s.p3, std::max(t - h, 0.0f));
  }
  // Last resorts: the line between the segment's ends, then +z when these coincide as well, so the
  // result is a unit vector for MakeFrame.
  if (glm::dot(d, d) <= kTinySquared) d = s.p3 - s.p0;
  if (glm::dot(d, d) <= kTinySquared) return {0.0f, 0.0f, 1.0f};
  return glm::normalize(d);
}

// Leaves the percent to the callers, which either know it already or have to work it out from u.
SplineSample SplineCurve::SampleAt(int segment, float t) const {
  SplineSample out;
  if (segments_.empty()) {
    out.position = single_.position;
    const glm::vec3 handle = single_.tangent_out - single_.position;
    const glm::vec3 forward = glm::dot(handle, handle) > kTinySquared ? glm::normalize(handle) : glm::vec3(0, 0, 1);
    MakeFrame(forward, SafeNormal(single_.normal), out);
    out.size = single_.size;
    return out;
  }
  const Segment& s = segments_[static_cast<std::size_t>(segment)];
  out.position = BezierPoint(s.p0, s.p1, s.p2, s.p3, t);
  // The blended normal need not be of unit length. Opposite normals cancel out halfway, and
  // MakeFrame then chooses an up of its own.
  MakeFrame(Forward(s, t), glm::mix(s.n0, s.n1, t), out);
  out.size = s.s0 + (s.s1 - s.s0) * t;
  return out;
}

SplineSample SplineCurve::EvaluateParameter(double u) const {
  int segment = 0;
  float t = 0.0f;
  SplitParameter(u, segment, t);
  SplineSample out = SampleAt(segment, t);
  out.percent = ParameterToPercent(u);
  return out;
}

SplineSample SplineCurve::Evaluate(double percent) const {
  percent = ClampPercent(percent);
  int segment = 0;
  float t = 0.0f;
  SplitParameter(PercentToParameter(percent), segment, t);
  SplineSample out = SampleAt(segment, t);
  // Returns the percent that was asked for instead of measuring it again, which would add
  // rounding.
  out.percent = percent;
  return out;
}

// The position without the cost of a frame; Project calls it for the ends of its range.
glm::vec3 SplineCurve::EvaluatePosition(double percent) const {
  if (segments_.empty()) return single_.position;
  int segment = 0;
  float t = 0.0f;
  SplitParameter(PercentToParameter(percent), segment, t);
  const Segment& s = segments_[static_cast<std::size_t>(segment)];
  return BezierPoint(s.p0, s.p1, s.p2, s.p3, t);
}

// Control points fall on every 32nd table entry, so point 2 reads entry 64 and nothing needs
// integrating.
double SplineCurve::PointPercent(int index) const {
  const int count = SegmentCount();
  if (count == 0) return 0.0;
  index = std::clamp(index, 0, count);
  if (length_ <= 1e-9) return static_cast<double>(index) / count;
  return cumulative_[static_cast<std::size_t>(index) * kTableSteps] / length_;
}

SplineSample SplineCurve::EvaluateAtPoint(int index) const {
  const int count = SegmentCount();
  index = std::clamp(index, 0, count);
  // No segment starts at the last point, so it is sampled as the end of the segment before it. At
  // a corner the other points take the direction of the segment that leaves them.
  SplineSample out = index < count ? SampleAt(index, 0.0f) : SampleAt(std::max(0, count - 1), count > 0 ? 1.0f : 0.0f);
  out.percent = PointPercent(index);
  return out;
}

// Finds the nearest point within [ta, tb] of one segment, writes its parameter to best_t and
// returns the squared distance, which Project compares with its own squared best.
double SplineCurve::RefineProjection(int segment, float ta, float tb, const glm::vec3& point, float& best_t) const {
  const Segment& s = segments_[static_cast<std::size_t>(segment)];
  auto dist2 = [&](float t) {
    const glm::vec3 d = BezierPoint(s.p0, s.p1, s.p2, s.p3, t) - point;
    return static_cast<double>(glm::dot(d, d));
  };
  // Start from the projection onto the chord of the interval, then Newton on
  // d/dt |B(t) - p|^2 / 2 = (B - p) . B'.
  const glm::vec3 a = BezierPoint(s.p0, s.p1, s.p2, s.p3, ta);
  const glm::vec3 b = BezierPoint(s.p0, s.p1, s.p2, s.p3, tb);
  const glm::vec3 chord = b - a;
  const float chord2 = glm::dot(chord, chord);
  float t = chord2 > kTinySquared ? ta + std::clamp(glm::dot(point - a, chord) / chord2, 0.0f, 1.0f) * (tb - ta)
                                  : 0.5f * (ta + tb);
  for (int iter = 0; iter < 6; ++iter) {
    const glm::vec3 offset = BezierPoint(s.p0, s.p1, s.p2, s.p3, t) - point;
    const glm::vec3 d1 = BezierDerivative(s.p0, s.p1, s.p2, s.p3, t);
    const glm::vec3 d2 = BezierSecond(s.p0, s.p1, s.p2, s.p3, t);
    const float g = glm::dot(offset, d1);
    const float dg = glm::dot(d1, d1) + glm::dot(offset, d2);
    // Without positive curvature a Newton step could head for the farthest point instead of the
    // nearest. It stops here, and the comparison with both ends below still applies.
    if (!(dg > 1e-12f)) break;
    const float next = std::clamp(t - g / dg, ta, tb);
    if (std::abs(next - t) < 1e-7f) {
      t = next;
      break;
    }
    t = next;
  }
  best_t = t;
  double best = dist2(t);
  // The interval's ends win when the nearest point lies outside it.
  if (const double da = dist2(ta); da < best) {
    best = da;
    best_t = ta;
  }
  if (const double db = dist2(tb); db < best) {
    best = db;
    best_t = tb;
  }
  return best;
}

SplineSample SplineCurve::Project(const glm::vec3& point, double from, double to) const {
  if (segments_.empty()) {
    SplineSample out = SampleAt(0, 0.0f);
    out.percent = 0.0;
    return out;
  }
  from = ClampPercent(from);
  to = ClampPercent(to);
  if (from > to) std::swap(from, to);
  const double u_from = PercentToParameter(from);
  const double u_to = PercentToParameter(to);

  // Coarse pass over the table entries inside the range, then refine in the
  // table intervals on both sides of the nearest entry.
  const std::size_t last = cumulative_.size() - 1;
  // Rounding inwards keeps entries outside the range out of the search. A range from u = 1.01 to
  // 1.02 gives k_from = 33 and k_to = 32, so the loop is not entered and only the range ends
  // count.
  const std::size_t k_from = std::min(last, static_cast<std::size_t>(std::ceil(u_from * kTableSteps)));
  const std::size_t k_to = std::min(last, static_cast<std::size_t>(std::floor(u_to * kTableSteps)));
  double best_u = u_from;
  // Both ends of the range are candidates from the start, which also gives the sphere test a
  // distance to beat.
  glm::vec3 d = EvaluatePosition(from) - point;
  double best = glm::dot(d, d);
  {
    d = EvaluatePosition(to) - point;
    if (const double dt = glm::dot(d, d); dt < best) {
      best = dt;
      best_u = u_to;
    }
  }
  std::size_t best_k = k_from;
  bool node_best = false;
  for (std::size_t k = k_from; k <= k_to && k_from <= k_to;) {
    // A segment lies inside the hull of its control points, so a segment
    // whose bounding sphere is farther than the best so far is skipped whole.
    const std::size_t segment = std::min(k / kTableSteps, segments_.size() - 1);
    const std::size_t segment_end = std::min(k_to, (segment + 1) * kTableSteps);
    const Bounds& b = bounds_[segment];
    const float gap = glm::length(point - b.centre) - b.radius;
    // The gap is the least distance the segment could have. A gap of zero or less means the point
    // is inside the sphere, so nothing can be ruled out.
    if (gap > 0.0f && static_cast<double>(gap) * gap > best) {
      k = segment_end + 1;
      continue;
    }
    for (; k <= segment_end; ++k) {
      d = nodes_[k] - point;
      if (const double dk = glm::dot(d, d); dk < best) {
        best = dk;
        best_k = k;
        node_best = true;
      }
    }
  }
  // If no entry beat the range ends, best_u keeps the end chosen above.
  if (node_best) best_u = static_cast<double>(best_k) / kTableSteps;

  // Refine in the table intervals touching the best point, kept inside the range.
  const double step = 1.0 / kTableSteps;
  // Held apart because best_u may change while the first interval is refined, and the second must
  // still start from the same place.
  const double centre = best_u;
  for (double lo : {centre - step, centre}) {
    const double a = std::max(lo, u_from);
    const double b = std::min(lo + step, u_to);
    // Refine piece by piece so that no piece crosses a segment boundary.
    for (double piece = a; piece < b;) {
      int segment = 0;
      float ta = 0.0f;
      SplitParameter(piece, segment, ta);
      // Stops at the joint: from 0.97875 to 1.01 the pieces are 0.97875 to 1 in segment 0 and 1 to
      // 1.01 in segment 1.
      const double piece_end = std::min(b, segment + 1.0);
      const float tb = static_cast<float>(piece_end - segment);
      float t = ta;
      if (tb > ta) {
        const double dist = RefineProjection(segment, ta, tb, point, t);
        if (dist < best) {
          best = dist;
          best_u = segment + static_cast<double>(t);
        }
      }
      // Ends the loop if a piece makes no headway, which would otherwise repeat forever.
      if (piece_end <= piece) break;
      piece = piece_end;
    }
  }
  return EvaluateParameter(best_u);
}

// Percent is proportional to distance, so no table is needed: on a length of 200, travelling 50
// from 0.25 reaches 0.5. A negative distance moves against the direction.
double SplineCurve::Travel(double from, double distance, SplineDirection direction) const {
  from = ClampPercent(from);
  if (length_ <= 1e-9 || !std::isfinite(distance)) return from;
  const double delta = distance / length_;
  return std::clamp(direction == SplineDirection::Forward ? from + delta : from - delta, 0.0, 1.0);
}

// The absolute value makes the order of the two percents irrelevant.
double SplineCurve::CalculateLength(double from, double to) const {
  return std::abs(ClampPercent(to) - ClampPercent(from)) * length_;
}

}  // namespace engine
