/*
 * Turns a spline curve into a ribbon of triangles with two vertices per cross-section, and keeps
 * one such ribbon in step with a path. The free functions do the geometry; the component
 * subscribes to its path's rebuilt event and funnels that event and every effective setter into
 * RebuildMesh. That refills the mesh, raises the revision and only then notifies listeners, so
 * they see both already up to date.
 */
#include "engine/spline/road_mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/log.h"
#include "engine/spline/spline_path.h"

namespace engine {

MeshData BuildRoadMesh(const SplineCurve& curve, int resolution, float width_scale, const glm::mat4& to_mesh_space) {
  MeshData mesh;
  BuildRoadMesh(curve, resolution, width_scale, to_mesh_space, mesh);
  return mesh;
}

void BuildRoadMesh(const SplineCurve& curve, int resolution, float width_scale, const glm::mat4& to_mesh_space,
                   MeshData& mesh) {
  mesh.Clear();
  const int segments = curve.SegmentCount();
  if (segments < 1) return;
  resolution = std::max(1, resolution);
  // Neighbouring segments share the section at their joint: 2 segments at resolution 8 give 17
  // rings, 34 vertices and 96 indices.
  const int rings = segments * resolution + 1;
  mesh.positions.reserve(static_cast<std::size_t>(rings) * 2);
  mesh.normals.reserve(static_cast<std::size_t>(rings) * 2);
  mesh.uvs.reserve(static_cast<std::size_t>(rings) * 2);
  mesh.indices.reserve(static_cast<std::size_t>(rings - 1) * 6);

  // The inverse transpose keeps normals perpendicular to the surface under uneven scale; they are
  // normalized again after it.
  const glm::mat3 normal_matrix = glm::inverseTranspose(glm::mat3(to_mesh_space));
  const double length = curve.Length();
  for (int r = 0; r < rings; ++r) {
    // Sections on the curve parameter, so every control point (and with it
    // every corner of a linear path) gets one exactly.
    const SplineSample s = curve.EvaluateParameter(static_cast<double>(r) / resolution);
    const float half = 0.5f * s.size * width_scale;
    const glm::vec3 left = s.position - s.right * half;
    const glm::vec3 right = s.position + s.right * half;
    const glm::vec3 normal = glm::normalize(normal_matrix * s.up);
    const float v = static_cast<float>(s.percent * length);
    mesh.positions.push_back(glm::vec3(to_mesh_space * glm::vec4(left, 1.0f)));
    mesh.positions.push_back(glm::vec3(to_mesh_space * glm::vec4(right, 1.0f)));
    mesh.normals.push_back(normal);
    mesh.normals.push_back(normal);
    mesh.uvs.emplace_back(0.0f, v);
    mesh.uvs.emplace_back(1.0f, v);
  }
  for (int r = 0; r + 1 < rings; ++r) {
    const auto l0 = static_cast<std::uint32_t>(2 * r);
    const std::uint32_t r0 = l0 + 1;
    const std::uint32_t l1 = l0 + 2;
    const std::uint32_t r1 = l0 + 3;
    // With right along +x and forward along +z, (l1 - l0) x (r0 - l0) is z x x = +y, which gives
    // the upward winding MeshData promises.
    mesh.indices.insert(mesh.indices.end(), {l0, l1, r0, r0, l1, r1});
  }
}

MeshData BuildRoadMesh(const SplinePath& path, int resolution, float width_scale) {
  return BuildRoadMesh(path.WorldCurve(), resolution, width_scale, path.GetTransform().WorldToLocal());
}

void RoadMesh::OnCreate() {
  if (!path_) SetPath(GetComponent<SplinePath>());
}

void RoadMesh::OnDestroy() { Unsubscribe(); }

void RoadMesh::Unsubscribe() {
  if (SplinePath* p = path_.Get()) p->rebuilt.Remove(this, &RoadMesh::OnPathRebuilt);
}

void RoadMesh::SetPath(SplinePath* path) {
  if (path == path_.Get()) return;
  // Has to come before the assignment, since Unsubscribe finds the old path through path_.
  Unsubscribe();
  path_ = path;
  if (path) path->rebuilt.Add(this, &RoadMesh::OnPathRebuilt);
  RebuildMesh();
}

void RoadMesh::SetResolution(int resolution) {
  if (resolution < 1) {
    Log::WarningF("Road mesh {}: resolution {} is below 1; using 1", Object().Name(), resolution);
    resolution = 1;
  }
  if (resolution == resolution_) return;
  resolution_ = resolution;
  RebuildMesh();
}

void RoadMesh::SetWidthScale(float scale) {
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::WarningF("Road mesh {}: ignoring width scale {}", Object().Name(), scale);
    return;
  }
  if (scale == width_scale_) return;
  width_scale_ = scale;
  RebuildMesh();
}

void RoadMesh::OnPathRebuilt(SplinePath& /*path*/) { RebuildMesh(); }

void RoadMesh::RebuildMesh() {
  if (const SplinePath* p = path_.Get()) {
    // Into the mesh's own lists: a road rebuilt as the track is laid and
    // taken back keeps its room instead of allocating anew.
    BuildRoadMesh(p->WorldCurve(), resolution_, width_scale_, p->GetTransform().WorldToLocal(), mesh_);
  } else {
    mesh_.Clear();
  }
  // Losing the path counts as a rebuild too, so listeners are told that the mesh is now empty.
  ++revision_;
  meshRebuilt.Raise(mesh_);
}

}  // namespace engine
