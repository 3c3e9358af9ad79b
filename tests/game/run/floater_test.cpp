// Buoyancy: a body dropped into the water comes to rest floating with the
// share under water its settings ask for; above the water or kinematic it
// is left to itself.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/run/floater.h"
#include "support/world_fixture.h"

namespace {

class FloaterTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override { world.AddSystem(std::make_unique<engine::PhysicsWorld>(world)); }

  game::Floater* Crate(const glm::vec3& at, const glm::vec3& size) {
    auto& o = world.CreateObject("Crate");
    o.GetTransform().SetPosition(at);
    o.AddComponent<engine::MeshRenderer>(engine::Mesh::MakeBox(size), nullptr);
    auto* body = o.AddComponent<engine::RigidBody>();
    body->SetMass(2.0f);
    body->SetKinematic(false);
    body->SetUseGravity(true);
    o.AddComponent<engine::BoxCollider>(size);
    auto* f = o.AddComponent<game::Floater>();
    f->Level = 0.0f;
    f->ImmersionControl = 0.5f;
    f->Activate();
    return f;
  }
};

TEST_F(FloaterTest, ADroppedCrateComesToRestHalfUnderWater) {
  game::Floater* f = Crate({0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  StepSeconds(12.0);
  EXPECT_NEAR(f->GetTransform().Position().y, 0.0f, 0.1f);
  EXPECT_NEAR(f->ImmersionRate, 0.5f, 0.05f);
  EXPECT_LT(glm::length(f->RB->Velocity()), 0.1f);
}

TEST_F(FloaterTest, NoBuoyUnderWaterMeansNoPushAndAKinematicBodyIsLeftAlone) {
  game::Floater* high = Crate({0.0f, 50.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  StepSeconds(1.0);
  // Free fall only: v = g t.
  EXPECT_NEAR(high->RB->Velocity().y, -9.81f, 0.3f);
  EXPECT_FLOAT_EQ(high->ArchimedesPush, 0.0f);

  game::Floater* held = Crate({5.0f, -0.25f, 0.0f}, {1.0f, 1.0f, 1.0f});
  held->RB->SetKinematic(true);
  StepSeconds(1.0);
  EXPECT_FALSE(held->IsBuoyInit);
  EXPECT_FLOAT_EQ(held->GetTransform().Position().y, -0.25f);
}

// A floater that is off leaves its body to itself (as every block's is until
// a bridge fall); switched on, it takes hold where the body is and brings it
// up to float, and switched off again it lets it sink.
TEST_F(FloaterTest, OffItLeavesTheCrateToItselfAndSwitchedOnItHoldsItUp) {
  game::Floater* f = Crate({0.0f, 3.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  f->Disable();
  StepSeconds(1.0);
  EXPECT_LT(f->GetTransform().Position().y, -1.0f);
  EXPECT_FALSE(f->IsBuoyInit);
  f->Activate();
  StepSeconds(12.0);
  EXPECT_NEAR(f->GetTransform().Position().y, 0.0f, 0.1f);
  EXPECT_LT(glm::length(f->RB->Velocity()), 0.1f);
  f->Disable();
  StepSeconds(1.0);
  EXPECT_LT(f->GetTransform().Position().y, -2.0f);
}

}  // namespace
