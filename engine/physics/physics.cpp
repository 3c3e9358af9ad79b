/*
 * Keeps the process-wide physics settings in one lazily built object and passes scene queries on
 * to the current world's physics. Changes to gravity or the layer matrix raise a version number,
 * which each physics world compares with its own copy when it syncs, so a change reaches the
 * simulation at the next step or query. Queries find nothing when no physics world is running.
 */
#include "engine/physics/physics.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

struct Settings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // Only entry 0 gets a name; the others start empty, which means unnamed.
  std::array<std::string, kLayerCount> names{"Default"};
  std::array<std::uint32_t, kLayerCount> matrix;
  unsigned version = 1;
  Settings() { matrix.fill(LayerMask::kEverything); }
};

// Built on first call, so it is ready even for callers that run during static initialisation.
Settings& S() {
  static Settings s;
  return s;
}

bool ValidLayer(int layer, const char* what) {
  if (layer >= 0 && layer < kLayerCount) return true;
  Log::ErrorF("{}: layer {} is out of range 0..{}", what, layer, kLayerCount - 1);
  return false;
}

PhysicsWorld* CurrentPhysics(const char* what) {
  World* w = World::CurrentOrNull();
  PhysicsWorld* p = w ? PhysicsWorld::Of(*w) : nullptr;
  if (!p) {
    // One flag for all the queries: only the first failing call is logged, under its own name.
    static bool warned = false;
    if (!warned) Log::WarningF("{}: no physics world is running; nothing is found", what);
    warned = true;
  }
  return p;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots are passed over, so an empty name finds no layer; of duplicates, the lowest
  // index wins.
  for (int i = 0; i < kLayerCount; ++i)
    if (!S().names[static_cast<std::size_t>(i)].empty() && S().names[static_cast<std::size_t>(i)] == name) return i;
  Log::WarningF("No layer is named \"{}\"", name);
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return S().names[static_cast<std::size_t>(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  // An unknown name gives -1, whose Bit is 0, so it adds nothing to the mask.
  for (std::string_view n : names) mask |= Bit(NameToLayer(n));
  return mask;
}

glm::vec3 Physics::Gravity() { return S().gravity; }

void Physics::SetGravity(const glm::vec3& g) {
  if (glm::any(glm::isnan(g)) || glm::any(glm::isinf(g))) {
    Log::Error("Physics gravity must be finite; kept the old value");
    return;
  }
  S().gravity = g;
  ++S().version;
}

// Leaves the version alone, as the simulation works by layer index.
void Physics::SetLayerName(int layer, std::string name) {
  if (!ValidLayer(layer, "SetLayerName")) return;
  S().names[static_cast<std::size_t>(layer)] = std::move(name);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
  // Both rows change together to keep the matrix symmetric, since the pair tests read one
  // direction only. Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  auto& m = S().matrix;
  if (ignore) {
    m[static_cast<std::size_t>(a)] &= ~LayerMask::Bit(b);
    m[static_cast<std::size_t>(b)] &= ~LayerMask::Bit(a);
  } else {
    m[static_cast<std::size_t>(a)] |= LayerMask::Bit(b);
    m[static_cast<std::size_t>(b)] |= LayerMask::Bit(a);
  }
  ++S().version;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  // Without this check a bad layer would count as ignored, its mask being 0.
  if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
  return !LayersCollide(a, b);
}

std::uint32_t Physics::LayerCollisionMask(int layer) {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return S().matrix[static_cast<std::size_t>(layer)];
}

bool Physics::LayersCollide(int a, int b) { return (LayerCollisionMask(a) & LayerMask::Bit(b)) != 0; }

unsigned Physics::SettingsVersion() { return S().version; }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float max_distance,
                      std::uint32_t mask) {
  PhysicsWorld* p = CurrentPhysics("Raycast");
  // On a miss, hit keeps what it held.
  return p && p->Raycast(origin, direction, hit, max_distance, mask);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                         float max_distance, std::uint32_t mask) {
  PhysicsWorld* p = CurrentPhysics("SphereCast");
  return p && p->SphereCast(origin, radius, direction, hit, max_distance, mask);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, std::uint32_t mask) {
  PhysicsWorld* p = CurrentPhysics("OverlapSphere");
  return p ? p->OverlapSphere(center, radius, mask) : std::vector<Collider*>{};
}

}  // namespace engine
