#pragma once
// What a collision hook is told about the other side of a contact.
#include <glm/glm.hpp>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};   // points from the other collider towards this one
  float separation = 0.0f;  // negative while the shapes overlap
};

// Passed to OnCollisionEnter/Stay/Exit; valid only during the call. Contact
// points are gathered at the end of the step for pairs whose objects have a
// listening component then; exits carry none.
struct Collision {
  Collider* collider = nullptr;       // the other collider
  RigidBody* body = nullptr;          // the other collider's body, if any
  SceneObject* object = nullptr;      // the other body's object, or the other collider's when it has no body
  Collider* this_collider = nullptr;  // ours, among the colliders of the receiving object or body
  // Velocity of the other side as seen from this one, taken before the step
  // that made the contact (the impact speed, not the speed after it).
  glm::vec3 relative_velocity{0.0f};

  int ContactCount() const { return count_; }
  // 0 <= index < ContactCount(); the first point is the deepest one.
  ContactPoint GetContact(int index) const {
    ContactPoint p = points_[index];
    if (flip_) p.normal = -p.normal;
    return p;
  }

  // Internal: the points are shared by both sides; the second side sees the
  // normals flipped.
  void SetContacts(const ContactPoint* points, int count, bool flip) {
    points_ = points;
    count_ = count;
    flip_ = flip;
  }

 private:
  const ContactPoint* points_ = nullptr;
  int count_ = 0;
  bool flip_ = false;
};

}  // namespace engine
