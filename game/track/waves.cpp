#include "game/track/waves.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "engine/core/time.h"

namespace game {

void Waves::OnCreate() {
  renderer_ = GetComponent<engine::MeshRenderer>();
  // The surface is edited every frame: it must be this water's own mesh.
  if (renderer_ && renderer_->GetMesh()) renderer_->SetMesh(std::make_shared<engine::Mesh>(*renderer_->GetMesh()));
}

float Waves::HeightAt(float worldX, float worldZ) const {
  const glm::vec2 p(speed * randomizer + worldX / resolution, worldZ / resolution - speed * randomizer);
  // Perlin noise is about -1..1; the surface takes it as 0..1.
  return scale * glm::clamp(engine::Perlin(p) * 0.5f + 0.5f, 0.0f, 1.0f);
}

void Waves::OnUpdate() {
  if (resolution <= 0.0f) {
    if (!warned_)
      engine::Log::WarningF("The water on \"{}\" has a resolution of {}: it rolls at a resolution of 1", Object().Name(),
                            resolution);
    warned_ = true;
    resolution = 1.0f;
  }
  const std::shared_ptr<engine::Mesh>& mesh = renderer_ ? renderer_->GetMesh() : nullptr;
  if (!mesh) return;
  if (mesh != sourced_) {
    // A new surface: the old one keeps the last lift it was given.
    if (sourced_) sourced_->SetSource(nullptr);
    sourced_ = mesh;
    sourced_->SetSource(this);
  }
  if (mesh->Id() != shaped_mesh_) {
    // Looked at once per mesh: a plane's grid gets its normals from the
    // heights, any other surface the general way.
    shaped_mesh_ = mesh->Id();
    grid_ = mesh->GridShape();
  }
  randomizer = static_cast<float>(engine::Time::TimeSinceStart()) * -0.5f;
  at_ = GetTransform().Position();
  drift_ = speed * randomizer;
  lift_resolution_ = resolution;
  lift_scale_ = scale;
  mesh->MarkStale();
}

void Waves::OnDestroy() {
  if (sourced_) sourced_->SetSource(nullptr);
  sourced_.reset();
}

// A world torn down without its destroy hooks: the surface may outlive the
// water (a renderer's cache holds it), and must not call back here.
Waves::~Waves() {
  if (sourced_) sourced_->SetSource(nullptr);
}

void Waves::Refresh(engine::Mesh& mesh) {
  std::vector<glm::vec3>& positions = mesh.EditPositions();
  const std::size_t n = positions.size();
  // HeightAt for every vertex, the noise four vertices at a time.
  noise_x_.resize(n);
  noise_y_.resize(n);
  heights_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    noise_x_[i] = drift_ + (positions[i].x + at_.x) / lift_resolution_;
    noise_y_[i] = (positions[i].z + at_.z) / lift_resolution_ - drift_;
  }
  engine::Perlin(noise_x_.data(), noise_y_.data(), heights_.data(), n);
  for (std::size_t i = 0; i < n; ++i) positions[i].y = lift_scale_ * glm::clamp(heights_[i] * 0.5f + 0.5f, 0.0f, 1.0f);
  mesh.RecalculateBounds();
  // The grid shape was found for this mesh (a mesh's x and z never change
  // under the water's hand).
  if (grid_.x > 0 && mesh.Id() == shaped_mesh_)
    mesh.RecalculateGridNormals(grid_);
  else
    mesh.RecalculateNormals();
}

}  // namespace game
