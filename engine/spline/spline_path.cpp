/*
 * Keeps control points in one space, world or local, and turns them into a cached world-space
 * curve. Edits that take effect write points in the stored space and end in Changed(), which bumps
 * the revision, drops the cache, rebuilds and raises the event. Queries come through WorldCurve(),
 * which for a local path also compares the object's matrix with the one it last built from, so a
 * moved object causes a rebuild on the next query without any edit.
 */
#include "engine/spline/spline_path.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Handles are positions, so they take the translation (w = 1) as the point does; the normal is a
// direction and goes through the 3x3 part only. A scale can shrink the normal to almost nothing,
// where normalising would divide by zero, so the old normal is kept then. Size is not scaled.
SplinePoint Transformed(const SplinePoint& p, const glm::mat4& m) {
  auto point = [&](const glm::vec3& v) { return glm::vec3(m * glm::vec4(v, 1.0f)); };
  SplinePoint out = p;
  out.position = point(p.position);
  out.tangent_in = point(p.tangent_in);
  out.tangent_out = point(p.tangent_out);
  const glm::vec3 n = glm::mat3(m) * p.normal;
  out.normal = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : p.normal;
  return out;
}

}  // namespace

// Position is repaired first because a bad handle collapses onto out.position, which has to be
// finite by then. `index` only serves the log.
SplinePoint SplinePath::Sanitised(const SplinePoint& p, int index) const {
  SplinePoint out = p;
  const std::string& name = Object().Name();
  if (!Finite(out.position)) {
    Log::WarningF("Spline path {}: point {} has a non-finite position; using the origin", name, index);
    out.position = glm::vec3(0.0f);
  }
  if (!Finite(out.tangent_in)) {
    Log::WarningF("Spline path {}: point {} has a non-finite tangent; flattening it", name, index);
    out.tangent_in = out.position;
  }
  if (!Finite(out.tangent_out)) {
    Log::WarningF("Spline path {}: point {} has a non-finite tangent; flattening it", name, index);
    out.tangent_out = out.position;
  }
  if (!Finite(out.normal) || glm::dot(out.normal, out.normal) < 1e-12f) {
    Log::WarningF("Spline path {}: point {} has no usable normal; using up", name, index);
    out.normal = {0.0f, 1.0f, 0.0f};
  }
  // NaN needs the isfinite test: NaN < 0 is false, so the range test alone would let it through.
  if (!std::isfinite(out.size) || out.size < 0.0f) {
    Log::WarningF("Spline path {}: point {} has size {}; using 0", name, index, out.size);
    out.size = 0.0f;
  }
  return out;
}

SplinePoint SplinePath::Convert(const SplinePoint& p, SplineSpace from, SplineSpace to) const {
  // Skips the matrices, so points already in the wanted space come back unchanged, without
  // rounding.
  if (from == to) return p;
  const glm::mat4 m = GetTransform().LocalToWorld();
  return Transformed(p, from == SplineSpace::Local ? m : glm::inverse(m));
}

void SplinePath::SetPoints(std::vector<SplinePoint> points, SplineSpace space) {
  space_ = space;
  points_.clear();
  points_.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) points_.push_back(Sanitised(points[i], static_cast<int>(i)));
  Changed();
}

std::vector<SplinePoint> SplinePath::GetPoints(SplineSpace space) const {
  std::vector<SplinePoint> out;
  out.reserve(points_.size());
  for (const SplinePoint& p : points_) out.push_back(Convert(p, space_, space));
  return out;
}

SplinePoint SplinePath::GetPoint(int index, SplineSpace space) const {
  if (index < 0 || index >= PointCount()) {
    Log::WarningF("Spline path {}: no point {} (it has {})", Object().Name(), index, PointCount());
    return SplinePoint{};
  }
  return Convert(points_[static_cast<std::size_t>(index)], space_, space);
}

void SplinePath::SetPoint(int index, const SplinePoint& point, SplineSpace space) {
  if (index < 0 || index >= PointCount()) {
    Log::WarningF("Spline path {}: cannot set point {} (it has {})", Object().Name(), index, PointCount());
    return;
  }
  // Converted before the checks, so they see the values that will be stored, whatever the matrix
  // did to them.
  points_[static_cast<std::size_t>(index)] = Sanitised(Convert(point, space, space_), index);
  Changed();
}

void SplinePath::MovePoint(int index, const glm::vec3& position, SplineSpace space) {
  if (index < 0 || index >= PointCount()) {
    Log::WarningF("Spline path {}: cannot move point {} (it has {})", Object().Name(), index, PointCount());
    return;
  }
  if (!Finite(position)) {
    Log::WarningF("Spline path {}: ignoring a non-finite position for point {}", Object().Name(), index);
    return;
  }
  // Move in the caller's space: with a scaled or turned object the handles
  // must keep their offsets there, not in the stored space.
  SplinePoint p = Convert(points_[static_cast<std::size_t>(index)], space_, space);
  // A point at x = 0 with its out handle at x = 1, moved to x = 5, ends with the handle at x = 6.
  p.MoveTo(position);
  points_[static_cast<std::size_t>(index)] = Convert(p, space, space_);
  Changed();
}

void SplinePath::SetSpace(SplineSpace space) {
  if (space == space_) return;
  // Convert takes space_ as the source, so space_ may change only after the loop.
  for (SplinePoint& p : points_) p = Convert(p, space_, space);
  space_ = space;
  Changed();
}

void SplinePath::SetType(SplineType type) {
  if (type == type_) return;
  type_ = type;
  Changed();
}

void SplinePath::Rebuild() { Changed(); }

void SplinePath::Changed() {
  ++revision_;
  // The curve is rebuilt before the event goes out, so handlers of `rebuilt` already find the new
  // geometry and world revision.
  world_valid_ = false;
  WorldCurve();
  rebuilt.Raise(*this);
}

const SplineCurve& SplinePath::WorldCurve() const {
  // World points need no matrix, so moving the object leaves this cache valid.
  if (space_ == SplineSpace::World) {
    if (!world_valid_) {
      world_.Build(points_, type_);
      world_valid_ = true;
      ++world_revision_;
    }
    return world_;
  }
  // A local path is built from its points carried into world space. Bezier
  // and linear segments map exactly under the transform, so this is the
  // local curve moved; arc lengths are measured on the result, which keeps
  // percent uniform in world space even for a scaled object.
  const glm::mat4 m = GetTransform().LocalToWorld();
  // The comparison is exact: the slightest change of pose rebuilds, and an object at rest costs
  // one matrix compare per query.
  if (!world_valid_ || m != world_matrix_) {
    // Built in the room of the last build: no allocation once it is big
    // enough.
    world_points_.clear();
    for (const SplinePoint& p : points_) world_points_.push_back(Transformed(p, m));
    world_.Build(world_points_, type_);
    world_matrix_ = m;
    world_valid_ = true;
    ++world_revision_;
  }
  return world_;
}

}  // namespace engine
