/*
 * Ties a collider's life cycle to its node in the physics world and passes shape edits on to that
 * node. Creation reserves room, enabling adds the collider, and disabling or destroying removes
 * it. Setters store the new value and then call ShapeChanged, which does nothing without a node,
 * so edits made while disabled simply wait in the fields.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

bool ValidLength(float v, const char* what, const Component& c) {
  // NaN fails the first test and infinity the second; zero passes.
  if (v >= 0.0f && std::isfinite(v)) return true;
  Log::ErrorF("{} {} on \"{}\" must be zero or more; kept the old value", what, v, c.Object().Name());
  return false;
}

}  // namespace

Collider::~Collider() {
  // Goes through the node's own pointer to the physics world, so the destructor needs no look-up
  // by way of GetWorld().
  if (node_) node_->impl->RemoveCollider(*node_);
}

// A node waits for every collider from its creation, so a pooled object
// enabled for the first time in play allocates nothing.
void Collider::OnCreate() {
  if (PhysicsWorld* p = PhysicsWorld::Of(GetWorld())) {
    p->Impl().ReserveCollider();
    reserved_ = true;
  }
}

void Collider::OnEnable() {
  // A collider that already has a node is not added a second time.
  if (node_) return;
  if (PhysicsWorld* p = PhysicsWorld::Of(GetWorld())) p->Impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (node_) node_->impl->RemoveCollider(*node_);
}

void Collider::OnDestroy() {
  if (node_) node_->impl->RemoveCollider(*node_);
  // Set only if OnCreate found a physics world, so a reservation is given back only when one was
  // made, and once.
  if (reserved_)
    if (PhysicsWorld* p = PhysicsWorld::Of(GetWorld())) p->Impl().UnreserveCollider();
  reserved_ = false;
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
  if (!physics_detail::Finite((center))) {
    Log::ErrorF("Collider centre on \"{}\" must be finite", Object().Name());
    return;
  }
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

RigidBody* Collider::AttachedBody() const {
  // While there is a node, its record decides, and a static collider gives null; otherwise the
  // object and its ancestors are searched.
  if (node_) return node_->body ? node_->body->component : nullptr;
  return Object().GetComponentInParent<RigidBody>();
}

void Collider::ShapeChanged() {
  if (node_) node_->impl->ColliderChanged(*node_);
}

void BoxCollider::SetSize(const glm::vec3& size) {
  if (!physics_detail::Finite((size)) || glm::any(glm::lessThan(size, glm::vec3(0.0f)))) {
    Log::ErrorF("Box size on \"{}\" must be finite and not negative", Object().Name());
    return;
  }
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  if (!ValidLength(radius, "Sphere radius", *this) || radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  if (!ValidLength(radius, "Capsule radius", *this) || radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!ValidLength(height, "Capsule height", *this) || height == height_) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis axis) {
  if (axis == axis_) return;
  axis_ = axis;
  ShapeChanged();
}

void MeshCollider::SetMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices) {
  // Copied into the room the last mesh left: a road rebuilt as its platform
  // comes back from the pool allocates nothing.
  std::size_t whole = indices.size();
  // With 8 indices, 8 % 3 = 2 are dropped and whole becomes 6, so the loop below never reads past
  // the end.
  if (whole % 3 != 0) {
    Log::ErrorF("Mesh collider on \"{}\": {} indices do not make whole triangles; the last {} dropped", Object().Name(),
                whole, whole % 3);
    whole -= whole % 3;
  }
  bool finite = true;
  for (const glm::vec3& p : positions)
    if (!physics_detail::Finite((p))) {
      Log::ErrorF("Mesh collider on \"{}\": a position is not finite; the mesh is left empty", Object().Name());
      finite = false;
      break;
    }
  // Emptied even when a position was bad, so the old mesh does not outlive a rejected one. The
  // arguments must not be this collider's own Positions() or Indices(), which would be cleared
  // before the copy.
  positions_.clear();
  indices_.clear();
  if (finite) {
    positions_.assign(positions.begin(), positions.end());
    indices_.reserve(whole);
    std::size_t dropped = 0;
    for (std::size_t i = 0; i < whole; i += 3) {
      // With 4 positions, the triangle 0, 1, 4 is dropped whole, since the highest valid index is
      // 3.
      const bool ok =
          indices[i] < positions.size() && indices[i + 1] < positions.size() && indices[i + 2] < positions.size();
      if (!ok) {
        ++dropped;
        continue;
      }
      indices_.insert(indices_.end(), indices.begin() + static_cast<std::ptrdiff_t>(i),
                      indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    if (dropped > 0)
      Log::ErrorF("Mesh collider on \"{}\": {} triangles had an index out of range and were dropped", Object().Name(),
                  dropped);
  }
  // Raised before ShapeChanged, so the physics side already sees the new version when told; an
  // emptied mesh counts as a change too.
  ++mesh_version_;
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

}  // namespace engine
