#pragma once
// A headless world with physics, stepped one fixed step per frame, and a
// component that writes down every contact hook it gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "support/world_fixture.h"

namespace kesto_test {

// Lines like "trigger enter B" or "collision stay floor" for each hook.
class ContactLog final : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override { Add("trigger enter", other.Object().Name()); }
  void OnTriggerStay(engine::Collider& other) override { Add("trigger stay", other.Object().Name()); }
  void OnTriggerExit(engine::Collider& other) override { Add("trigger exit", other.Object().Name()); }
  void OnCollisionEnter(const engine::Collision& c) override {
    Add("collision enter", c.collider->Object().Name());
    enters.push_back(Copy(c));
  }
  void OnCollisionStay(const engine::Collision& c) override { Add("collision stay", c.collider->Object().Name()); }
  void OnCollisionExit(const engine::Collision& c) override { Add("collision exit", c.collider->Object().Name()); }

  // Lines without the stays, which repeat every step.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.find(" stay ") == std::string::npos) out.push_back(l);
    return out;
  }
  bool Saw(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }

  struct Seen {
    engine::Collider* collider;
    engine::RigidBody* body;
    engine::SceneObject* object;
    engine::Collider* this_collider;
    glm::vec3 relative_velocity;
    std::vector<engine::ContactPoint> contacts;
  };
  std::vector<std::string> lines;
  std::vector<Seen> enters;

 private:
  void Add(const char* what, const std::string& other) { lines.push_back(std::string(what) + " " + other); }
  static Seen Copy(const engine::Collision& c) {
    Seen s{c.collider, c.body, c.object, c.this_collider, c.relative_velocity, {}};
    for (int i = 0; i < c.ContactCount(); ++i) s.contacts.push_back(c.GetContact(i));
    return s;
  }
};

class PhysicsTest : public WorldTest {
 protected:
  PhysicsTest() : physics(world.AddSystem(std::make_unique<engine::PhysicsWorld>(world))) {
    // One fixed step per frame keeps step counts easy to read.
    frame_time = world.GetTime().fixed_delta_time;
  }
  // Gravity is every world's setting: a test that changes it must not
  // leave it changed for the tests after it in the same process.
  ~PhysicsTest() override { engine::Physics::SetGravity(kEarthGravity); }
  static constexpr glm::vec3 kEarthGravity{0.0f, -9.81f, 0.0f};

  engine::SceneObject& Object(const std::string& name, const glm::vec3& pos, engine::Transform* parent = nullptr) {
    engine::SceneObject& o = world.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(pos);
    return o;
  }
  // A box collider on a new object; with a body when mass > 0 or kinematic.
  engine::SceneObject& Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f)) {
    engine::SceneObject& o = Object(name, pos);
    o.AddComponent<engine::BoxCollider>(size);
    return o;
  }
  engine::RigidBody& Body(engine::SceneObject& o, bool kinematic = false, bool gravity = true) {
    auto* rb = o.AddComponent<engine::RigidBody>();
    rb->SetKinematic(kinematic);
    rb->SetUseGravity(gravity);
    return *rb;
  }
  ContactLog& Log(engine::SceneObject& o) { return *o.AddComponent<ContactLog>(); }

  engine::PhysicsWorld& physics;
};

}  // namespace kesto_test
