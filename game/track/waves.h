#pragma once
// A water surface that rolls: each frame every vertex of the mesh is lifted
// by smooth noise drifting with game time (x and z stay).
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class Waves final : public engine::Component {
 public:
  float scale = 10.0f;
  float speed = 1.0f;
  // World units per noise period; at or below 0 it is taken as 1.
  float resolution = 1.0f;
  float randomizer = 0.0f;

  // The height the noise gives a vertex at world (x, z) at the current
  // randomizer.
  float HeightAt(float worldX, float worldZ) const;

  void OnCreate() override;
  void OnUpdate() override;

 private:
  engine::Ref<engine::MeshRenderer> renderer_;
  bool warned_ = false;
  // The mesh whose grid shape was looked up, and that shape ({0, 0}: not
  // a grid).
  std::uint64_t shaped_mesh_ = 0;
  glm::ivec2 grid_{0, 0};
  // Each frame's noise inputs and outputs, kept between frames.
  std::vector<float> noise_x_, noise_y_, heights_;
};

}  // namespace game
