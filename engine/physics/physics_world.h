#pragma once
// The physics of one world: a System that steps the simulation once per fixed
// step (scaled time, so a time scale of 0 stops it) and then tells the
// components about the triggers and collisions that began, went on or ended
// during that step. Handlers may change bodies, colliders and parents.
//
// The host adds it once: world.AddSystem(std::make_unique<PhysicsWorld>(world)).
// Bodies and colliders enabled before it was added join at its first step.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace engine {

namespace physics_detail {
struct PhysicsImpl;
}

class PhysicsWorld final : public System {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  // The physics system of a world, or nullptr.
  static PhysicsWorld* Of(const World& world);

  void OnFixedStep(float dt) override;

  // Brings the simulation up to date with the transforms without stepping
  // (queries do this themselves).
  void SyncTransforms();

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float max_distance,
               std::uint32_t mask);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                  float max_distance, std::uint32_t mask);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask);

  // Simulated steps so far.
  long long StepCount() const;

  // What the simulation holds now: bodies awake (dynamic or kinematic) and
  // contact manifolds with at least one point, for comparing scenes.
  struct Load {
    int awake_bodies = 0;
    int manifolds = 0;
  };
  Load CurrentLoad() const;

  // What keeping the simulation in step with the components has cost so
  // far: bodies built again, and objects filed into Bullet's broadphase (a
  // body or a standalone collider added, or taken out and added again).
  struct Work {
    long long rebuilds = 0;
    long long filed = 0;
  };
  Work WorkDone() const;

  physics_detail::PhysicsImpl& Impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::PhysicsImpl> impl_;
};

}  // namespace engine
