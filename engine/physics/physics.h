#pragma once
// Process-wide physics settings (gravity, named layers, the layer collision
// matrix) and scene queries against the current world's physics.
//
// Layers are the scene objects' layers (0-31). A layer mask has bit n set for
// layer n. Queries never hit trigger colliders and never hit colliders that
// already overlap the query shape where it starts.
#include <glm/glm.hpp>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

constexpr int kLayerCount = 32;

struct LayerMask {
  static constexpr std::uint32_t kEverything = 0xffffffffu;
  static constexpr std::uint32_t kNothing = 0u;

  // -1 (and a warning) for a name no layer has.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  // Unknown names are skipped with a warning.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr std::uint32_t Bit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }
};

// A query hit.
struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* body = nullptr;      // the body the collider belongs to, if any
  SceneObject* object = nullptr;  // the body's object, or the collider's when it has no body
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // surface normal at the hit, facing the query
  float distance = 0.0f;   // along the direction from the origin
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Gravity of every physics world, (0, -9.81, 0) until set.
  static glm::vec3 Gravity();
  static void SetGravity(const glm::vec3& g);

  // Layer 0 is "Default"; the game names the rest.
  static void SetLayerName(int layer, std::string name);

  // The collision matrix: layers a and b touch unless ignored.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  // Bit n set when layer touches layer n.
  static std::uint32_t LayerCollisionMask(int layer);
  static bool LayersCollide(int a, int b);

  // Queries against the current world's physics. Direction need not be unit
  // length; a zero direction or a negative distance finds nothing.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit = nullptr,
                      float max_distance = kInfinity, std::uint32_t mask = LayerMask::kEverything);
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit = nullptr,
                         float max_distance = kInfinity, std::uint32_t mask = LayerMask::kEverything);
  // Solid colliders touching the sphere, in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              std::uint32_t mask = LayerMask::kEverything);

  // Internal: bumped whenever the gravity changes, so worlds can pick it up.
  static unsigned SettingsVersion();
};

}  // namespace engine
