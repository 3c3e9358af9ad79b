#pragma once
// Buoyancy: keeps a body afloat on the water after it fell off a bridge.
// Eight buoys at the corners of the mesh's box share the water's push by how
// deep each is under the surface, and each brakes with a linear and a
// quadratic drag on its own displacement.
#include <glm/glm.hpp>

#include <array>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"

namespace game {

class Floater final : public engine::Component {
 public:
  struct Buoy {
    glm::vec3 LocalPosition{0.0f};
    glm::vec3 WorldPosition{0.0f};
    glm::vec3 PreviousPosition{0.0f};
    glm::vec3 Speed{0.0f};  // displacement over the last physics step
    bool InWater = false;
    float Depth = 0.0f;
    float ForceFactor = 0.0f;
  };

  // World height of the water surface.
  float Level = -4.0f;
  float Density = 2.0f;
  float LowViscosity = 100.0f;
  float HighViscosity = 100.0f;
  // The share of the body to keep under water; 0 lets Density stand.
  float ImmersionControl = 0.0f;
  // The mesh renderer that gives the body's box (MF and MR in one here).
  engine::Ref<engine::MeshRenderer> MR;
  engine::Ref<engine::RigidBody> RB;

  std::array<Buoy, 8> Buoys{};
  bool IsBuoyInit = false;
  float ArchimedesPush = 0.0f;
  float VolumeTotal = 0.0f;
  float VolumeInWater = 0.0f;
  float ImmersionRate = 0.0f;

  // Off, it has no step work: it leaves the physics step's hook list (every
  // block carries one, so hundreds of them would be visited for nothing).
  void Activate() {
    m_IsActive = true;
    SetFrameHooksIdle(false);
  }
  void Disable() {
    m_IsActive = false;
    SetFrameHooksIdle(true);
  }
  bool IsActive() const { return m_IsActive; }

  void OnCreate() override;
  void OnFixedUpdate() override;

 private:
  void UpdateBuoys();

  bool m_IsActive = false;
  glm::mat4 pose_{1.0f};
};

}  // namespace game
