#pragma once
// A flat road ribbon along a spline path: plain triangle data that the
// renderer draws and the physics layer turns into a floor collider.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/spline/spline_curve.h"

namespace engine {

class SplinePath;

// Indexed triangles. For every triangle (a, b, c) the cross product
// (b - a) x (c - a) points along the surface normal, i.e. up off the road.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<std::uint32_t> indices;

  bool Empty() const { return indices.empty(); }
  void Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    indices.clear();
  }
};

// The ribbon of a curve: `resolution` cross-sections per segment plus one at
// every control point, each as wide as the path's size there times
// `width_scale`, centred on the path and lying along its right direction.
// Vertices are carried through `to_mesh_space`. uv.x runs 0 (left edge) to
// 1 (right edge); uv.y is the distance along the path in world units.
// A curve with fewer than two points gives an empty mesh.
MeshData BuildRoadMesh(const SplineCurve& curve, int resolution, float width_scale,
                       const glm::mat4& to_mesh_space = glm::mat4(1.0f));
// The same into `out`, whose lists keep their room.
void BuildRoadMesh(const SplineCurve& curve, int resolution, float width_scale, const glm::mat4& to_mesh_space,
                   MeshData& out);

// The ribbon of a path, in the local space of the path's object (so it is
// drawn and collided with that object's transform).
MeshData BuildRoadMesh(const SplinePath& path, int resolution = 8, float width_scale = 1.0f);

// Keeps the road mesh of a path up to date: rebuilds it whenever the path is
// rebuilt (also while this object waits inactive in a pool) and raises
// `meshRebuilt`. By default it takes the path on its own object. Moving the
// object needs no rebuild for a local-space path; a world-space path on an
// object that moves needs RebuildMesh() by hand.
class RoadMesh final : public Component {
 public:
  void SetPath(SplinePath* path);
  SplinePath* Path() const { return path_.Get(); }
  int Resolution() const { return resolution_; }
  void SetResolution(int resolution);
  float WidthScale() const { return width_scale_; }
  void SetWidthScale(float scale);

  const MeshData& Mesh() const { return mesh_; }
  // Increments on every rebuild of the mesh.
  unsigned Revision() const { return revision_; }
  void RebuildMesh();

  Event<const MeshData&> meshRebuilt;

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnPathRebuilt(SplinePath& path);
  void Unsubscribe();

  Ref<SplinePath> path_;
  MeshData mesh_;
  int resolution_ = 8;
  float width_scale_ = 1.0f;
  unsigned revision_ = 0;
};

}  // namespace engine
