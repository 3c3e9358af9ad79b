/*
 * Gives game code control of one body and forwards each change to the Bullet body behind node_,
 * when there is one. Settings are stored in the component first, so they hold while the body is
 * out of the simulation, and are then passed on through the node's impl. Reads and forces go
 * through Current and Dynamic, which flush waiting changes before touching Bullet. Velocities set
 * while a rebuild is waiting are only stored and flagged on the node, while forces and torques
 * without a dynamic Bullet body are dropped.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Lets a setter refuse NaN or infinity before anything is stored or reaches Bullet; on false the
// caller must return, leaving the old value in place.
bool CheckFinite(const glm::vec3& v, const char* what, const RigidBody& body) {
  if (physics_detail::Finite(v)) return true;
  Log::ErrorF("{} on \"{}\" was not finite; ignored", what, body.Object().Name());
  return false;
}

// Shortens a vector to max_length and keeps its direction: (6, 8, 0) with a limit of 5 has length
// 10, so it is scaled by 0.5 to (3, 4, 0). Shorter vectors come back unchanged, and a limit of 0
// gives zero.
glm::vec3 ClampLength(const glm::vec3& v, float max_length) {
  const float len = glm::length(v);
  return len > max_length && len > 0.0f ? v * (max_length / len) : v;
}

// The Bullet body, when the body is simulated and dynamic, with the changes
// waiting for the next sync applied first. A kinematic one is never built
// for this: it takes no forces.
btRigidBody* Dynamic(physics_detail::BodyNode* node) {
  // The component holds the wanted mode and the node the one last applied, so the first is tested
  // before the flush and the second after it.
  if (!node || node->component->IsKinematic() || !node->rb) return nullptr;
  node->impl->Flush(*node);
  return node->kinematic ? nullptr : node->rb.get();
}

// The Bullet body as it is to be, for reading its state: a change waiting
// for the sync is applied first, so nothing read is stale.
const btRigidBody* Current(physics_detail::BodyNode* node) {
  // Fetch the pointer again for each use rather than keeping it, since a rebuild can replace the
  // Bullet body.
  if (!node || !node->rb) return nullptr;
  node->impl->Flush(*node);
  return node->rb.get();
}

}  // namespace

RigidBody::~RigidBody() {
  if (node_) node_->impl->RemoveBody(*node_);
}

void RigidBody::OnCreate() {
  if (PhysicsWorld* p = PhysicsWorld::Of(GetWorld())) {
    p->Impl().ReserveBody();
    // Remembers that a reservation was made, so OnDestroy gives back only what was taken; a body
    // created before the physics system has none.
    reserved_ = true;
  }
}

void RigidBody::OnEnable() {
  // A body already in the simulation must not be added a second time.
  if (node_) return;
  if (PhysicsWorld* p = PhysicsWorld::Of(GetWorld())) p->Impl().AddBody(*this);
}

void RigidBody::OnDisable() {
  if (node_) node_->impl->RemoveBody(*node_);
}

void RigidBody::OnDestroy() {
  // The node goes first, then the reservation, which is returned only if the world still has its
  // physics system.
  if (node_) node_->impl->RemoveBody(*node_);
  if (reserved_)
    if (PhysicsWorld* p = PhysicsWorld::Of(GetWorld())) p->Impl().UnreserveBody();
  reserved_ = false;
}

void RigidBody::SetMass(float mass) {
  // Written as a negated comparison because NaN fails every comparison, so it is refused along
  // with zero and negative values; isfinite then stops infinity.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::ErrorF("Mass {} on \"{}\" must be positive; kept {}", mass, Object().Name(), mass_);
    return;
  }
  if (mass == mass_) return;
  mass_ = mass;
  if (node_) node_->impl->BodyChanged(*node_);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  if (kinematic && node_ && node_->rb) {
    // Keep what the simulation had, so switching back resumes nothing stale.
    velocity_ = glm::vec3(0.0f);
    angular_velocity_ = glm::vec3(0.0f);
  }
  kinematic_ = kinematic;
  if (!node_) return;
  // Switched, a body starts from the velocities kept here, however often it
  // switches before its rebuild.
  node_->lin_from_component = node_->ang_from_component = true;
  node_->impl->BodyChanged(*node_);
}

void RigidBody::SetUseGravity(bool use_gravity) {
  if (use_gravity == use_gravity_) return;
  use_gravity_ = use_gravity;
  if (node_) node_->impl->BodyChanged(*node_);
}

void RigidBody::SetReportsStaticContacts(bool report) {
  if (report == static_contacts_) return;
  static_contacts_ = report;
  if (node_) node_->impl->BodyChanged(*node_);
}

void RigidBody::SetShapeScaleFixed(bool fixed) {
  if (fixed == fixed_shape_scale_) return;
  fixed_shape_scale_ = fixed;
  if (!node_) return;
  node_->impl->TakeShapeScale(*node_);
  node_->impl->BodyChanged(*node_);
}

void RigidBody::SetConstraints(Freeze constraints) {
  constraints_ = constraints;
  if (node_) node_->impl->ApplyMotionSettings(*node_);
}

void RigidBody::SetDrag(float drag) {
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    Log::ErrorF("Drag {} on \"{}\" must be zero or more", drag, Object().Name());
    return;
  }
  drag_ = drag;
  if (node_) node_->impl->ApplyMotionSettings(*node_);
}

void RigidBody::SetAngularDrag(float drag) {
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    Log::ErrorF("Angular drag {} on \"{}\" must be zero or more", drag, Object().Name());
    return;
  }
  angular_drag_ = drag;
  if (node_) node_->impl->ApplyMotionSettings(*node_);
}

// NaN and negative limits are refused, but infinity is accepted and leaves spins unclamped.
void RigidBody::SetMaxAngularVelocity(float radians_per_second) {
  if (!(radians_per_second >= 0.0f)) {
    Log::ErrorF("Maximum angular velocity {} on \"{}\" must be zero or more", radians_per_second, Object().Name());
    return;
  }
  max_angular_velocity_ = radians_per_second;
  // Sets the present spin again so that a lower limit acts at once: with the limit cut from 7 to
  // 3, a spin of 5 drops to 3.
  SetAngularVelocity(AngularVelocity());
}

glm::vec3 RigidBody::Velocity() const {
  if (const btRigidBody* rb = Current(node_)) return ToGlm(rb->getLinearVelocity());
  return velocity_;
}

void RigidBody::SetVelocity(const glm::vec3& v) {
  if (!CheckFinite(v, "Velocity", *this)) return;
  velocity_ = v;
  // A body waiting for its rebuild takes it then: setting it builds nothing.
  if (node_ && node_->shape_dirty) {
    node_->lin_from_component = true;
    return;
  }
  if (btRigidBody* rb = Dynamic(node_)) {
    // The linear factor scales each world axis, so a factor of (0, 1, 1) turns (3, 0, 4) into (0,
    // 0, 4).
    rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());
    // A zero velocity stops the body without waking one that sleeps.
    if (v != glm::vec3(0.0f)) rb->activate();
  }
}

glm::vec3 RigidBody::AngularVelocity() const {
  if (const btRigidBody* rb = Current(node_)) return ToGlm(rb->getAngularVelocity());
  return angular_velocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
  if (!CheckFinite(w, "Angular velocity", *this)) return;
  // The clamped value is what gets stored, so a spin taken up at a later rebuild already respects
  // the limit.
  angular_velocity_ = ClampLength(w, max_angular_velocity_);
  if (node_ && node_->shape_dirty) {
    node_->ang_from_component = true;
    return;
  }
  if (btRigidBody* rb = Dynamic(node_)) {
    rb->setAngularVelocity(ToBt(angular_velocity_) * rb->getAngularFactor());
    if (w != glm::vec3(0.0f)) rb->activate();
  }
}

glm::vec3 RigidBody::GetPointVelocity(const glm::vec3& world_point) const {
  if (const btRigidBody* body = Current(node_)) {
    const btRigidBody& rb = *body;
    // Bullet expects the point as an offset from the centre of mass, in world axes.
    return ToGlm(rb.getVelocityInLocalPoint(ToBt(world_point) - rb.getCenterOfMassPosition()));
  }
  // The same sum as Bullet's, from the stored velocities: a spin of (0, 0, 2) at an offset of (3,
  // 0, 0) adds (0, 6, 0).
  return velocity_ + glm::cross(angular_velocity_, world_point - WorldCenterOfMass());
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!CheckFinite(force, "Force", *this)) return;
  btRigidBody* rb = Dynamic(node_);
  if (!rb) return;
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    // Bullet divides by the mass when it applies a force, so multiplying by it first cancels it
    // out: an acceleration of 3 on a mass of 2 is passed as a force of 6. VelocityChange does the
    // same with an impulse.
    case ForceMode::Acceleration: rb->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * mass_); break;
  }
  if (force != glm::vec3(0.0f)) rb->activate();
}

void RigidBody::AddRelativeForce(const glm::vec3& local_force, ForceMode mode) {
  // Only the direction is turned into world axes, by the simulated rotation; AddForce then does
  // the checks.
  AddForce(Rotation() * local_force, mode);
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& world_point, ForceMode mode) {
  if (!CheckFinite(force, "Force", *this) || !CheckFinite(world_point, "Force position", *this)) return;
  btRigidBody* rb = Dynamic(node_);
  if (!rb) return;
  // The lever arm from the centre of mass; any part of the force at right angles to it also spins
  // the body.
  const btVector3 rel = ToBt(world_point) - rb->getCenterOfMassPosition();
  const btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * mass_, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * mass_, rel); break;
  }
  if (force != glm::vec3(0.0f)) rb->activate();
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (!CheckFinite(torque, "Torque", *this)) return;
  btRigidBody* rb = Dynamic(node_);
  if (!rb) return;
  const btVector3 t = ToBt(torque);
  // The world inertia tensor, for the modes that ignore inertia.
  auto inertia_times = [rb](const btVector3& a) {
    const btVector3& inv = rb->getInvInertiaDiagLocal();
    const btVector3 diag(inv.x() != 0 ? 1 / inv.x() : 0, inv.y() != 0 ? 1 / inv.y() : 0,
                         inv.z() != 0 ? 1 / inv.z() : 0);
    const btMatrix3x3& r = rb->getWorldTransform().getBasis();
    return r * (diag * (r.transpose() * a));
  };
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Acceleration: rb->applyTorque(inertia_times(t)); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange:
      // A change of spin needs no inertia, so it is added directly, with the angular factor
      // applied by hand.
      rb->setAngularVelocity(rb->getAngularVelocity() + t * rb->getAngularFactor());
      break;
  }
  // Impulses take effect at once; hold them to the body's spin limit.
  const btVector3 w = rb->getAngularVelocity();
  const btScalar len = w.length();
  if (len > max_angular_velocity_ && len > 0) rb->setAngularVelocity(w * (max_angular_velocity_ / len));
  if (torque != glm::vec3(0.0f)) rb->activate();
}

void RigidBody::AddRelativeTorque(const glm::vec3& local_torque, ForceMode mode) {
  AddTorque(Rotation() * local_torque, mode);
}

bool RigidBody::IsSleeping() const {
  // Without a Bullet body there is nothing moving, so it counts as asleep.
  if (!node_ || !node_->rb) return true;
  if (node_->shape_dirty) return false;  // a rebuilt body wakes
  return node_->rb->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
  velocity_ = glm::vec3(0.0f);
  angular_velocity_ = glm::vec3(0.0f);
  if (!node_ || !node_->rb) return;
  // Waiting changes go in first, because a rebuild after this point would wake the body again. The
  // reference below is taken afterwards for the same reason: it must name the body that remains.
  node_->impl->Flush(*node_);
  btRigidBody& rb = *node_->rb;
  if (!node_->kinematic) {
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  }
  rb.setActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  // A body waiting for its rebuild wakes with it.
  if (node_ && node_->rb && !node_->shape_dirty) node_->rb->activate(true);
}

glm::vec3 RigidBody::Position() const {
  // Bullet's transform sits at the centre of mass, and inv_com leads back to the object's origin.
  // With the centre 1 above the origin and no rotation, a Bullet position of (5, 3, 0) gives (5,
  // 2, 0).
  if (const btRigidBody* rb = Current(node_)) return ToGlm((rb->getWorldTransform() * node_->inv_com).getOrigin());
  return GetTransform().Position();
}

glm::quat RigidBody::Rotation() const {
  if (const btRigidBody* rb = Current(node_)) return ToGlm((rb->getWorldTransform() * node_->inv_com).getRotation());
  return GetTransform().Rotation();
}

glm::vec3 RigidBody::WorldCenterOfMass() const {
  if (const btRigidBody* rb = Current(node_)) return ToGlm(rb->getCenterOfMassPosition());
  // Outside the simulation no centre of mass is at hand, so the object's origin stands in for it.
  return GetTransform().Position();
}

}  // namespace engine
