/*
 * Listens to the road component's rebuild event from creation to destruction and copies each new
 * mesh into the drawn mesh and the floor collider.
 */
#include "game/track/road_surface.h"

namespace game {

void RoadSurface::OnCreate() {
  road_ = GetComponent<engine::RoadMesh>();
  renderer_ = GetComponent<engine::MeshRenderer>();
  floor_ = GetComponent<engine::MeshCollider>();
  if (!road_) return;
  mesh_ = std::make_shared<engine::Mesh>();
  mesh_->SetName(Object().Name() + " road");
  if (renderer_) renderer_->SetMesh(mesh_);
  road_->meshRebuilt.Add(this, &RoadSurface::Apply);
  // A mesh that was built earlier is applied by hand, since its rebuild came before the handler
  // was added.
  if (road_->Mesh().Empty())
    road_->RebuildMesh();
  else
    Apply(road_->Mesh());
}

void RoadSurface::OnDestroy() {
  if (road_) road_->meshRebuilt.Remove(this, &RoadSurface::Apply);
}

void RoadSurface::Apply(const engine::MeshData& data) {
  ++rebuilds_;
  if (mesh_) mesh_->SetGeometry(data.positions, data.normals, data.uvs, data.indices);
  if (floor_) floor_->SetMesh(data.positions, data.indices);
}

}  // namespace game
