#pragma once
// Control points and samples of spline paths.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// Where a path's control points live: in world space, or relative to the
// transform of the object that carries the path (the path then moves, turns
// and scales with it).
enum class SplineSpace { World, Local };

// How consecutive control points are joined.
//  Bezier:     cubic segments through the points, shaped by their tangents.
//  CatmullRom: smooth curve through the points; tangents are ignored.
//  Linear:     straight segments.
enum class SplineType { Bezier, CatmullRom, Linear };

enum class SplineDirection { Forward, Backward };

// One control point. The tangents are handle positions in the same space as
// the point (not offsets), so moving a point on its own bends the curve;
// MoveTo carries the handles along.
struct SplinePoint {
  glm::vec3 position{0.0f};
  glm::vec3 tangent_in{0.0f};          // handle on the side of the previous point
  glm::vec3 tangent_out{0.0f};         // handle on the side of the next point
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // the path's up direction here
  float size = 1.0f;                   // width of the path here

  // A smooth point: handles mirrored around the position.
  static SplinePoint Smooth(const glm::vec3& position, const glm::vec3& out_offset,
                            const glm::vec3& normal = {0.0f, 1.0f, 0.0f}, float size = 1.0f) {
    return SplinePoint{position, position - out_offset, position + out_offset, normal, size};
  }

  // Moves the point and both handles by the same amount.
  void MoveTo(const glm::vec3& p) {
    const glm::vec3 delta = p - position;
    position = p;
    tangent_in += delta;
    tangent_out += delta;
  }

  bool operator==(const SplinePoint&) const = default;
};

// The state of a path at one percent: where it is, which way it runs, how
// wide it is. forward, up and right are unit vectors forming a right-handed
// frame (right = up x forward); rotation turns +z onto forward and +y onto up.
struct SplineSample {
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  float size = 1.0f;
  double percent = 0.0;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
