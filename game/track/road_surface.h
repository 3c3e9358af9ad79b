#pragma once
// Keeps a platform's road mesh and floor collider in step with its path:
// whenever the path changes, the drawn ribbon and the collision mesh follow.
#include <memory>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/spline/road_mesh.h"

namespace game {

class RoadSurface final : public engine::Component {
 public:
  void OnCreate() override;
  void OnDestroy() override;
  unsigned Rebuilds() const { return rebuilds_; }

 private:
  void Apply(const engine::MeshData& data);
  engine::Ref<engine::RoadMesh> road_;
  engine::Ref<engine::MeshRenderer> renderer_;
  engine::Ref<engine::MeshCollider> floor_;
  std::shared_ptr<engine::Mesh> mesh_;
  unsigned rebuilds_ = 0;
};

}  // namespace game
