// How bodies move: forces, freezing, transforms, time, replay.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "physics_fixture.h"

namespace {

using engine::ForceMode;
using engine::Freeze;
using engine::RigidBody;
using engine::SceneObject;
using kesto_test::PhysicsTest;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  float expected_speed;  // after one 0.02 s step of a force of 10 along x
};
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByModeAndMass) {
  const ForceCase& c = GetParam();
  SceneObject& o = Box("box", {0, 5, 0});
  RigidBody& rb = Body(o, false, false);
  rb.SetMass(c.mass);
  Step();  // in the simulation
  rb.AddForce({10, 0, 0}, c.mode);
  Step();
  EXPECT_NEAR(rb.Velocity().x, c.expected_speed, 1e-4f);
  EXPECT_NEAR(rb.Velocity().y, 0.0f, 1e-6f);
  EXPECT_NEAR(o.GetTransform().Position().x, c.expected_speed * 0.02f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 2.0f, 10.0f / 2.0f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 2.0f, 10.0f * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 2.0f, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 2.0f, 10.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ImpulseTakesEffectAtOnceAndTorqueSpinsWithinTheLimit) {
  SceneObject& o = Object("ball", {0, 5, 0});
  o.AddComponent<engine::SphereCollider>(0.5f);
  RigidBody& rb = Body(o, false, false);
  rb.SetAngularDrag(0.0f);
  rb.AddForce({0, 0, 3}, ForceMode::Impulse);
  EXPECT_FLOAT_EQ(rb.Velocity().z, 3.0f);  // mass 1, before any step
  // A solid sphere of mass 1 and radius 0.5 has inertia 0.1.
  rb.AddTorque({0, 0.05f, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb.AngularVelocity().y, 0.5f, 1e-5f);
  StepSeconds(1.0);
  EXPECT_NEAR(o.GetTransform().Position().z, 3.0f, 1e-3f);
  EXPECT_NEAR(glm::degrees(glm::angle(o.GetTransform().Rotation())), glm::degrees(0.5f), 0.05f);

  // A kick far too hard for the body spins it at its limit, not beyond.
  rb.AddTorque({0, 0, 50}, ForceMode::Impulse);
  EXPECT_NEAR(glm::length(rb.AngularVelocity()), RigidBody::kDefaultMaxAngularVelocity, 1e-4f);
  Step(5);
  EXPECT_LE(glm::length(rb.AngularVelocity()), RigidBody::kDefaultMaxAngularVelocity + 1e-4f);
  rb.SetMaxAngularVelocity(2.0f);
  EXPECT_NEAR(glm::length(rb.AngularVelocity()), 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, ForceAtAPointPushesAndTurns) {
  SceneObject& o = Box("box", {0, 5, 0});
  RigidBody& rb = Body(o, false, false);
  rb.AddForceAtPosition({0, 0, 1}, {0.5f, 5, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb.Velocity().z, 1.0f, 1e-5f);
  // r x F = (0.5, 0, 0) x (0, 0, 1) = (0, -0.5, 0): a turn about -y.
  EXPECT_LT(rb.AngularVelocity().y, -0.1f);
  EXPECT_NEAR(rb.AngularVelocity().x, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, FrozenAxesTakeNothing) {
  SceneObject& o = Box("box", {0, 5, 0});
  RigidBody& rb = Body(o);  // with gravity
  rb.SetConstraints(Freeze::PositionY | Freeze::Rotation);
  rb.AddForce({1, 1, 0}, ForceMode::VelocityChange);
  rb.AddTorque({5, 5, 5}, ForceMode::Impulse);
  StepSeconds(1.0);
  const auto& t = o.GetTransform();
  EXPECT_NEAR(t.Position().x, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(t.Position().y, 5.0f);  // neither gravity nor the push moved it
  EXPECT_NEAR(glm::angle(t.Rotation()), 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, WritingAFrozenBodysTransformTeleportsIt) {
  SceneObject& parent = Object("pieces", {0, 1, 0});
  SceneObject& piece = Box("piece", {0, 0, 0}, glm::vec3(0.5f));
  piece.GetTransform().SetParent(&parent.GetTransform(), false);
  RigidBody& rb = Body(piece, false, false);
  rb.SetConstraints(Freeze::All);
  for (int i = 1; i <= 10; ++i) {
    parent.GetTransform().Translate({0, 0, 0.5f});
    piece.GetTransform().SetLocalPosition({0, 0.5f * static_cast<float>(i), 0});
    Step();
    EXPECT_NEAR(rb.Position().z, 0.5f * static_cast<float>(i), 1e-5f) << i;
    EXPECT_NEAR(rb.Position().y, 1.0f + 0.5f * static_cast<float>(i), 1e-5f) << i;
  }
  // What the script wrote is what it reads back.
  EXPECT_NEAR(piece.GetTransform().LocalPosition().y, 5.0f, 1e-5f);
}

TEST_F(PhysicsTest, DynamicBodyKeepsItsWorldPoseWhenItsParentMoves) {
  SceneObject& parent = Object("pieces", {0, 1, 0});
  SceneObject& piece = Box("piece", {0, 1, 0}, glm::vec3(0.5f));
  piece.GetTransform().SetParent(&parent.GetTransform());
  Body(piece, false, false);
  Step();
  for (int i = 0; i < 10; ++i) {
    parent.GetTransform().Translate({0, 0, 1});
    Step();
  }
  EXPECT_NEAR(piece.GetTransform().Position().z, 0.0f, 1e-4f);
  EXPECT_NEAR(piece.GetTransform().Position().y, 1.0f, 1e-4f);
  EXPECT_EQ(piece.GetTransform().Parent(), &parent.GetTransform());
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& pusher = Box("pusher", {-2, 0.5f, 0});
  RigidBody& kin = Body(pusher, true);
  SceneObject& crate = Box("crate", {0, 0.5f, 0});
  Body(crate);
  StepSeconds(0.5);
  for (int i = 0; i < 50; ++i) {
    pusher.GetTransform().Translate({0.05f, 0, 0});
    Step();
  }
  EXPECT_NEAR(kin.Position().x, 0.5f, 1e-5f);
  EXPECT_GT(crate.GetTransform().Position().x, 1.4f);  // pushed ahead of the pusher's front face
  // Switching to dynamic hands the body to the simulation where it stands.
  kin.SetKinematic(false);
  Step();
  EXPECT_NEAR(pusher.GetTransform().Position().x, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, TimeScaleSlowsAndStopsTheSimulation) {
  SceneObject& o = Box("box", {0, 100, 0});
  RigidBody& rb = Body(o);
  frame_time = 1.0 / 60.0;
  StepSeconds(0.5);
  const long long steps = physics.StepCount();
  const float y = o.GetTransform().Position().y;
  const glm::vec3 v = rb.Velocity();

  world.GetTime().time_scale = 0.0f;
  StepSeconds(1.0);
  EXPECT_EQ(physics.StepCount(), steps);
  EXPECT_EQ(o.GetTransform().Position().y, y);
  EXPECT_EQ(rb.Velocity(), v);

  world.GetTime().time_scale = 0.2f;
  StepSeconds(1.0);  // 0.2 s of game time: ten steps
  EXPECT_EQ(physics.StepCount(), steps + 10);
  EXPECT_NEAR(rb.Velocity().y, v.y - 9.81f * 0.2f, 1e-3f);
}

TEST_F(PhysicsTest, GravityIsASettingTheGameCanRead) {
  EXPECT_EQ(engine::Physics::Gravity(), glm::vec3(0, -9.81f, 0));
  SceneObject& o = Box("box", {0, 0, 0});
  RigidBody& rb = Body(o);
  engine::Physics::SetGravity({0, -2, 0});
  StepSeconds(1.0);
  EXPECT_NEAR(rb.Velocity().y, -2.0f, 1e-3f);
  rb.SetUseGravity(false);
  StepSeconds(1.0);
  EXPECT_NEAR(rb.Velocity().y, -2.0f, 1e-3f);
}

TEST_F(PhysicsTest, LyingBlockThrownByAnImpulseFlies) {
  // A block lying on the track: kinematic, no gravity, a trigger.
  SceneObject& floor = Box("floor", {0, -0.5f, 0}, {10, 1, 40});
  SceneObject& block = Box("block", {0, 1.5f, 0}, glm::vec3(0.5f));
  auto* col = block.GetComponent<engine::BoxCollider>();
  col->SetTrigger(true);
  RigidBody& rb = Body(block, true, false);
  kesto_test::ContactLog& floor_log = Log(floor);
  Step(5);
  EXPECT_NEAR(block.GetTransform().Position().y, 1.5f, 1e-6f);

  // Thrown: free, dynamic, solid, with gravity, an impulse and a spin.
  rb.SetConstraints(Freeze::None);
  rb.SetKinematic(false);
  rb.SetVelocity(glm::vec3(0.0f));
  rb.SetAngularVelocity(glm::vec3(0.0f));
  col->SetTrigger(false);
  rb.SetUseGravity(true);
  rb.AddForce(block.GetTransform().Forward() * (1.5f * 2.0f), ForceMode::Impulse);
  rb.AddTorque(block.GetTransform().Right() * 50.0f, ForceMode::Impulse);
  EXPECT_NEAR(rb.Velocity().z, 3.0f, 1e-5f);
  EXPECT_NEAR(glm::length(rb.AngularVelocity()), RigidBody::kDefaultMaxAngularVelocity, 1e-4f);
  StepSeconds(2.0);
  EXPECT_GT(block.GetTransform().Position().z, 1.0f);
  EXPECT_LT(block.GetTransform().Position().y, 0.5f);
  EXPECT_EQ(floor_log.Changes().front(), "collision enter block");
}

TEST_F(PhysicsTest, CompoundBodyTurnsAboutItsCentreOfMass) {
  SceneObject& o = Object("dumbbell", {0, 5, 0});
  RigidBody& rb = Body(o, false, false);
  rb.SetAngularDrag(0.0f);
  Object("left", {0, 0, 0}, &o.GetTransform()).AddComponent<engine::BoxCollider>();
  Object("right", {2, 0, 0}, &o.GetTransform()).AddComponent<engine::BoxCollider>();
  EXPECT_NEAR(rb.WorldCenterOfMass().x, 1.0f, 1e-5f);
  rb.AddTorque({0, 0.5f, 0}, ForceMode::VelocityChange);
  StepSeconds(glm::pi<float>() / 0.5f);  // half a turn
  // The middle stays put while the object's origin swings to the far side.
  EXPECT_NEAR(rb.WorldCenterOfMass().x, 1.0f, 1e-3f);
  EXPECT_NEAR(o.GetTransform().Position().x, 2.0f, 0.02f);
  EXPECT_NEAR(o.GetTransform().Position().y, 5.0f, 1e-4f);
}

TEST_F(PhysicsTest, ColliderMovedUnderAnotherBodyBelongsToIt) {
  SceneObject& a = Object("a", {0, 5, 0});
  RigidBody& body_a = Body(a, true);
  SceneObject& b = Object("b", {5, 5, 0});
  RigidBody& body_b = Body(b, true);
  SceneObject& part = Object("part", {0, 0, 0}, &a.GetTransform());
  auto* col = part.AddComponent<engine::BoxCollider>();
  EXPECT_EQ(col->AttachedBody(), &body_a);
  part.GetTransform().SetParent(&b.GetTransform(), false);
  Step();
  EXPECT_EQ(col->AttachedBody(), &body_b);
  part.GetTransform().SetParent(nullptr);
  Step();
  EXPECT_EQ(col->AttachedBody(), nullptr);
  // And a body added above a static collider takes it in.
  RigidBody* body_part = part.AddComponent<RigidBody>();
  EXPECT_EQ(col->AttachedBody(), body_part);
  // Switching the body off leaves a static collider that stays where it is.
  Step(5);
  body_part->SetEnabled(false);
  EXPECT_EQ(col->AttachedBody(), nullptr);
  const float y = part.GetTransform().Position().y;
  Step(5);
  EXPECT_EQ(part.GetTransform().Position().y, y);
  EXPECT_LT(y, 5.0f);  // it did fall while it had the body
}

TEST(PhysicsAdoptTest, BodiesMadeBeforeThePhysicsJoinAtItsFirstStep) {
  engine::World w;
  engine::SceneObject& floor = w.CreateObject("floor");
  floor.GetTransform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>(glm::vec3(10, 1, 10));
  engine::SceneObject& box = w.CreateObject("box");
  box.GetTransform().SetPosition({0, 2, 0});
  box.AddComponent<engine::BoxCollider>();
  box.AddComponent<RigidBody>();
  auto& physics = w.AddSystem(std::make_unique<engine::PhysicsWorld>(w));
  for (int i = 0; i < 100; ++i) w.Tick(0.02);
  EXPECT_EQ(physics.StepCount(), 100);
  EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.05f);
}

// A kicked pile of boxes, run twice in fresh worlds.
std::vector<float> RunPile(int steps) {
  engine::World w;
  w.AddSystem(std::make_unique<engine::PhysicsWorld>(w));
  w.CreateObject("floor")
      .AddComponent<engine::BoxCollider>(glm::vec3(20, 1, 20))
      ->GetTransform()
      .SetPosition({0, -0.5f, 0});
  std::vector<RigidBody*> bodies;
  for (int i = 0; i < 20; ++i) {
    engine::SceneObject& o = w.CreateObject("b" + std::to_string(i));
    o.GetTransform().SetPosition({0.1f * static_cast<float>(i % 3), 0.5f + static_cast<float>(i) * 0.55f, 0});
    o.AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
    bodies.push_back(o.AddComponent<RigidBody>());
  }
  for (int i = 0; i < steps; ++i) {
    if (i == 30)
      for (RigidBody* rb : bodies) rb->AddForce({0, 0, 2}, ForceMode::Impulse);
    w.Tick(w.GetTime().fixed_delta_time);
  }
  std::vector<float> out;
  for (RigidBody* rb : bodies) {
    const glm::vec3 p = rb->GetTransform().Position();
    const glm::quat q = rb->GetTransform().Rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

TEST(PhysicsReplayTest, SameStepsGiveTheSameWorld) {
  const std::vector<float> first = RunPile(150);
  const std::vector<float> second = RunPile(150);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
  // And the kick did something worth comparing.
  float max_z = 0;
  for (std::size_t i = 2; i < first.size(); i += 7) max_z = std::max(max_z, first[i]);
  EXPECT_GT(max_z, 1.0f);
}

TEST_F(PhysicsTest, ABodyItsScriptHoldsInPlaceFallsAsleepAndOneItCarriesStaysAwake) {
  // A runner-like body that a script pulls towards a target every frame,
  // the target a little into the floor: the solver pushes the body out, the
  // script pulls it back by a hair.
  const struct {
    const char* name;
    float speed;  // of the target along x, per second
    bool sleeps;
  } cases[] = {{"held where it stands", 0.0f, true}, {"carried along", 3.0f, false}};
  float lane = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Box("floor", {0, -0.5f, lane}, {100, 1, 4});
    SceneObject& runner = Object("runner", {0, 0, lane});
    RigidBody& rb = Body(runner);
    rb.SetConstraints(Freeze::Rotation);
    auto* capsule = runner.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.45f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    glm::vec3 target(0, -0.01f, lane);
    for (int i = 0; i < 300; ++i) {
      target.x += c.speed * 0.02f;
      engine::Transform& t = runner.GetTransform();
      t.SetPosition(glm::mix(t.Position(), target, 0.25f));
      Step();
    }
    EXPECT_EQ(rb.IsSleeping(), c.sleeps);
    EXPECT_NEAR(runner.GetTransform().Position().x, target.x, c.speed * 0.1f + 1e-3f);
    EXPECT_NEAR(runner.GetTransform().Position().y, 0.0f, 0.02f);
    // A real move wakes a sleeping one, and it falls where the floor ends.
    runner.GetTransform().SetPosition({60.0f, 0.5f, lane});
    Step();
    EXPECT_FALSE(rb.IsSleeping());
    Step(30);
    EXPECT_LT(runner.GetTransform().Position().y, -0.5f);
    lane += 10.0f;
  }
}

TEST_F(PhysicsTest, ABodyThatFellAsleepAwayFromItsLastWriteWakesWhenWrittenBackThere) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& crate = Box("crate", {0, 3, 0});
  RigidBody& rb = Body(crate);
  Step();
  crate.GetTransform().SetPosition({0, 5, 0});  // the script's spot, in the air
  StepSeconds(4.0);
  ASSERT_TRUE(rb.IsSleeping()) << "fallen to the floor and at rest";
  ASSERT_LT(crate.GetTransform().Position().y, 1.0f);
  crate.GetTransform().SetPosition({0, 5, 0});  // put back where it was written before
  Step();
  EXPECT_FALSE(rb.IsSleeping());
  StepSeconds(1.0);
  EXPECT_LT(crate.GetTransform().Position().y, 4.0f) << "it falls again instead of hanging in the air";
}

// What a body rests on, written every step by rounding steps (a follower
// easing into place), has not moved: the resting body sleeps on. A real
// move, of a millimetre, wakes it.
TEST_F(PhysicsTest, ABodyRestingOnWhatIsWrittenInRoundingStepsSleepsOn) {
  const struct {
    const char* name;
    bool kinematic_platform;
  } cases[] = {{"a static floor", false}, {"a kinematic platform", true}};
  float lane = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& floor = Box("floor", {0, -0.5f, lane}, {10, 1, 4});
    if (c.kinematic_platform) Body(floor, /*kinematic=*/true, /*gravity=*/false);
    SceneObject& crate = Box("crate", {0, 0.5f, lane});
    RigidBody& rb = Body(crate);
    StepSeconds(8.0);  // the platform falls asleep first, then the crate
    ASSERT_TRUE(rb.IsSleeping());
    engine::Transform& t = floor.GetTransform();
    const glm::vec3 at = t.Position();
    float jitter = 1e-7f;
    for (int i = 0; i < 120; ++i) {
      t.SetPosition(at + glm::vec3(jitter, jitter, 0.0f));
      jitter = -jitter * 0.9f;
      Step();
      ASSERT_TRUE(rb.IsSleeping()) << "step " << i;
    }
    t.SetPosition(at + glm::vec3(0.0f, 1e-3f, 0.0f));
    Step();
    EXPECT_FALSE(rb.IsSleeping());
    lane += 10.0f;
  }
}

}  // namespace
