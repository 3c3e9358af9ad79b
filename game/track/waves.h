#pragma once
// A water surface that rolls: each frame every vertex of the mesh is lifted
// by smooth noise drifting with game time (x and z stay). The lifting is
// done when the surface is next read (drawn, or looked at by code), with the
// frame's inputs: a frame that nobody sees (a headless run) costs nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class Waves final : public engine::Component, private engine::Mesh::Source {
 public:
  float scale = 10.0f;
  float speed = 1.0f;
  // World units per noise period; at or below 0 it is taken as 1.
  float resolution = 1.0f;
  float randomizer = 0.0f;

  // The height the noise gives a vertex at world (x, z) at the current
  // randomizer.
  float HeightAt(float worldX, float worldZ) const;

  ~Waves() override;
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Refresh(engine::Mesh& mesh) override;
  // The mesh this water lifts (its refreshes come here).
  std::shared_ptr<engine::Mesh> sourced_;
  // The last update's inputs, for the refresh.
  glm::vec3 at_{0.0f};
  float drift_ = 0.0f, lift_resolution_ = 1.0f, lift_scale_ = 1.0f;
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
