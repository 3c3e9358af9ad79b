#pragma once
// A simulated body. The colliders on its object and on child objects without
// a body of their own make up its shape.
//
// Dynamic bodies are moved by the simulation: their world pose wins over any
// movement of their parents and is written to the transform after each step.
// Writing a dynamic body's own transform (position, rotation, scale or parent)
// teleports the body there, keeping its velocity. Kinematic bodies follow
// their transforms at each step and push dynamic bodies out of the way.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

#include "engine/core/object.h"

namespace engine {

namespace physics_detail {
struct BodyNode;
struct PhysicsImpl;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // mass x distance / s^2, over the next step
  Acceleration,    // distance / s^2, over the next step, whatever the mass
  Impulse,         // mass x distance / s, at once
  VelocityChange,  // distance / s, at once, whatever the mass
};

// Per-axis freezing, world axes.
enum class Freeze : std::uint8_t {
  None = 0,
  PositionX = 1 << 0,
  PositionY = 1 << 1,
  PositionZ = 1 << 2,
  RotationX = 1 << 3,
  RotationY = 1 << 4,
  RotationZ = 1 << 5,
  Position = PositionX | PositionY | PositionZ,
  Rotation = RotationX | RotationY | RotationZ,
  All = Position | Rotation,
};
constexpr Freeze operator|(Freeze a, Freeze b) {
  return static_cast<Freeze>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Freeze operator&(Freeze a, Freeze b) {
  return static_cast<Freeze>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
constexpr bool Has(Freeze set, Freeze flag) { return (set & flag) == flag && flag != Freeze::None; }

class RigidBody final : public Component {
 public:
  // Spins faster than this are clamped; tumbling blocks read best well below
  // what an impulse can give them.
  static constexpr float kDefaultMaxAngularVelocity = 7.0f;

  RigidBody() = default;
  ~RigidBody() override;

  float Mass() const { return mass_; }
  void SetMass(float mass);
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return use_gravity_; }
  void SetUseGravity(bool use_gravity);
  Freeze Constraints() const { return constraints_; }
  void SetConstraints(Freeze constraints);
  // Exponential decay rates per second of the velocity and the spin.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angular_drag_; }
  void SetAngularDrag(float drag);
  float MaxAngularVelocity() const { return max_angular_velocity_; }
  void SetMaxAngularVelocity(float radians_per_second);
  // A kinematic body normally meets only what the simulation moves; with this
  // on it also reports collisions with static and kinematic colliders (a
  // carried pile meeting the track's obstacles).
  bool ReportsStaticContacts() const { return static_contacts_; }
  void SetReportsStaticContacts(bool report);
  // The shape keeps the scale the body had when this was turned on: pulses
  // of the body's own scale (a bounce for the eye) leave the simulation
  // alone, and a kinematic body with several colliders follows their moves,
  // arrivals and departures one by one instead of being built again.
  bool ShapeScaleFixed() const { return fixed_shape_scale_; }
  void SetShapeScaleFixed(bool fixed);

  // World space. Setting wakes the body; a kinematic body ignores it.
  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 AngularVelocity() const;  // radians per second
  void SetAngularVelocity(const glm::vec3& w);
  // Velocity of the body's material at a world point.
  glm::vec3 GetPointVelocity(const glm::vec3& world_point) const;

  // Forces act on the centre of mass unless a point is given. Modes Force and
  // Acceleration apply over the next step; Impulse and VelocityChange change
  // the velocity at once. Frozen axes take nothing. Kinematic bodies ignore
  // forces.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& local_force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& world_point, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& local_torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  // Stops the body until something touches it or it is woken.
  void Sleep();
  void WakeUp();

  // Pose of the body as the simulation holds it (the object's frame).
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  glm::vec3 WorldCenterOfMass() const;

  // Internal.
  physics_detail::BodyNode* Node() const { return node_; }
  void DetachNode() { node_ = nullptr; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend struct physics_detail::PhysicsImpl;

  physics_detail::BodyNode* node_ = nullptr;  // owned by the physics world
  bool reserved_ = false;  // the physics world keeps a node ready for it
  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool use_gravity_ = true;
  Freeze constraints_ = Freeze::None;
  float drag_ = 0.0f;
  float angular_drag_ = 0.05f;
  float max_angular_velocity_ = kDefaultMaxAngularVelocity;
  bool static_contacts_ = false;
  bool fixed_shape_scale_ = false;
  // Kept while the body is out of the simulation.
  glm::vec3 velocity_{0.0f};
  glm::vec3 angular_velocity_{0.0f};
};

}  // namespace engine
