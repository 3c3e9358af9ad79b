#pragma once
// Collision shapes. A collider belongs to the nearest body on its object or
// its ancestors; without one it is static and follows its transform at each
// step. The object's layer decides what it touches, its scale sizes it.
//
// Trigger colliders push nothing; they report enter, stay and exit when they
// overlap another collider and at least one of the two has a body (dynamic
// or kinematic). Solid colliders report collisions when at least one side is
// a dynamic body. Reports go to the enabled components of the body's object
// and, for a collider on a child object, of the collider's own object too.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class RigidBody;

namespace physics_detail {
struct ColliderNode;
struct PhysicsImpl;
}  // namespace physics_detail

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

class Collider : public Component {
 public:
  ~Collider() override;

  ColliderKind Kind() const { return kind_; }
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  // Offset of the shape in the object's local (scaled) space.
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  // The body this collider is part of while it is simulated.
  RigidBody* AttachedBody() const;

  // Internal.
  physics_detail::ColliderNode* Node() const { return node_; }
  void DetachNode() { node_ = nullptr; }

  void OnCreate() final;
  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  explicit Collider(ColliderKind kind) : kind_(kind) {}
  // Subclasses call this when a shape parameter changes.
  void ShapeChanged();

 private:
  friend struct physics_detail::PhysicsImpl;
  physics_detail::ColliderNode* node_ = nullptr;  // owned by the physics world
  bool reserved_ = false;                         // the physics world keeps a node ready for it
  ColliderKind kind_;
  bool trigger_ = false;
  glm::vec3 center_{0.0f};
};

class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(ColliderKind::Box) {}
  explicit BoxCollider(const glm::vec3& size) : Collider(ColliderKind::Box), size_(size) {}
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

 private:
  glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(ColliderKind::Sphere) {}
  explicit SphereCollider(float radius) : Collider(ColliderKind::Sphere), radius_(radius) {}
  float Radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  CapsuleCollider() : Collider(ColliderKind::Capsule) {}
  CapsuleCollider(float radius, float height, Axis axis = Axis::Y)
      : Collider(ColliderKind::Capsule), radius_(radius), height_(height), axis_(axis) {}
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // End to end, caps included; never less than twice the radius.
  float Height() const { return height_; }
  void SetHeight(float height);
  Axis Direction() const { return axis_; }
  void SetDirection(Axis axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis axis_ = Axis::Y;
};

// Triangles in the object's local space. A concave mesh is for static and
// kinematic use; on a dynamic body the convex hull of its points is used.
class MeshCollider final : public Collider {
 public:
  MeshCollider() : Collider(ColliderKind::Mesh) {}
  // Three indices a triangle. Triangles with an index out of range are
  // dropped with an error line; a trailing partial triangle too.
  void SetMesh(const std::vector<glm::vec3>& positions, const std::vector<std::uint32_t>& indices);
  const std::vector<glm::vec3>& Positions() const { return positions_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);
  // Bumped by SetMesh, so the shape is rebuilt only when the data changes.
  unsigned MeshVersion() const { return mesh_version_; }

 private:
  std::vector<glm::vec3> positions_;
  std::vector<std::uint32_t> indices_;
  bool convex_ = false;
  unsigned mesh_version_ = 0;
};

}  // namespace engine
