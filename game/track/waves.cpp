#include "game/track/waves.h"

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
  engine::Mesh* mesh = renderer_ ? renderer_->GetMesh().get() : nullptr;
  if (!mesh) return;
  randomizer = static_cast<float>(engine::Time::TimeSinceStart()) * -0.5f;
  const glm::vec3 at = GetTransform().Position();
  for (glm::vec3& v : mesh->EditPositions()) v.y = HeightAt(v.x + at.x, v.z + at.z);
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
}

}  // namespace game
