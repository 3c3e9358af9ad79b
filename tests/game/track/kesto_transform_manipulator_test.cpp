// Moving track props: slides, steps, spins and swings, props the runner sets
// off, and the drop that lands on the runner; all put back by the pool.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/core/config.h"
#include "game/core/track_links.h"
#include "game/track/kesto_transform_manipulator.h"
#include "support/world_fixture.h"

namespace {

using M = game::KESTO_TransformManipulator;

// Sits on the runner to show that a falling prop really made contact. It counts each collision the
// engine reports on its own object and keeps the latest other party, so a test can check both that
// a hit came and what it came from.
class HitCounter final : public engine::Component {
 public:
  int hits = 0;
  engine::SceneObject* last = nullptr;
  void OnCollisionEnter(const engine::Collision& c) override {
    ++hits;
    last = c.object;
  }
};

// Gives each test a world with physics stepping in it and helpers that build a prop and a runner.
// Time moves only through Step and StepSeconds, so the order of placing, stepping and checking
// decides what a test sees.
class ManipulatorTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override { world.AddSystem(std::make_unique<engine::PhysicsWorld>(world)); }
  // The runner link is static and outlives the test's world. Left set, it would carry this test's
  // runner over into the next test.
  void TearDown() override { game::TrackLinks::localPlayer.Reset(); }

  // A prop at rest at `at`, its settings from template-style data.
  M* Prop(const nlohmann::json& settings, const glm::vec3& at = glm::vec3(0.0f), bool trigger = false) {
    auto& o = world.CreateObject("Prop");
    // Switched off until Configure has run, so the prop first becomes active with its settings and
    // colliders in place, as a pooled object would.
    o.SetActive(false);
    o.GetTransform().SetLocalPosition(at);
    auto* body = o.AddComponent<engine::RigidBody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    o.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
    if (trigger) {
      auto* t = o.AddComponent<engine::BoxCollider>(glm::vec3(4.0f, 6.0f, 4.0f));
      t->SetTrigger(true);
      // Centred 2 below the prop, so a runner on the ground can enter it while the solid box hangs
      // overhead at 3 or 3.5.
      t->SetCenter({0.0f, -2.0f, 0.0f});
    }
    auto* m = o.AddComponent<M>();
    m->Configure(settings, "test", "prop");
    o.SetActive(true);
    return m;
  }

  // The runner: a body that walks into the prop's trigger from the side.
  engine::SceneObject& Runner(const glm::vec3& at) {
    auto& r = world.CreateObject("Runner");
    r.SetTag("Player");
    r.GetTransform().SetPosition(at);
    // Kinematic, so the runner stays where a test puts it and neither falls nor gets pushed by the
    // prop.
    r.AddComponent<engine::RigidBody>()->SetKinematic(true);
    auto* c = r.AddComponent<engine::CapsuleCollider>(0.45f, 1.8f);
    c->SetCenter({0.0f, 0.9f, 0.0f});
    game::TrackLinks::localPlayer = &r;
    return r;
  }

  static glm::vec3 Local(M* m) { return m->GetTransform().LocalPosition(); }
};

TEST_F(ManipulatorTest, ASineSlideGoesItsDistanceAlongTheNegativeAxisAndBackForEver) {
  M* m = Prop({{"type", "Move"}, {"axis", "NX"}, {"moveType", "Sin"}, {"moveAmount", "Medium"}, {"speed", "Fast"}},
              {2.0f, 1.0f, 3.0f});
  ASSERT_FLOAT_EQ(m->MotionTime(), 0.75f);
  StepSeconds(0.375);
  // The tolerance is widest here because an in-out sine moves fastest at its middle; near the ends
  // it hardly moves, so 0.05 is enough there.
  EXPECT_NEAR(Local(m).x, 2.0f - 6.0f, 0.3f);  // half way, in-out sine
  StepSeconds(0.375);
  EXPECT_NEAR(Local(m).x, 2.0f - 12.0f, 0.05f);
  EXPECT_FLOAT_EQ(Local(m).y, 1.0f);
  EXPECT_FLOAT_EQ(Local(m).z, 3.0f);
  StepSeconds(0.75);
  EXPECT_NEAR(Local(m).x, 2.0f, 0.05f);
  StepSeconds(0.75);
  EXPECT_NEAR(Local(m).x, 2.0f - 12.0f, 0.05f);
}

TEST_F(ManipulatorTest, AStepSlideTakesItsStepsOutAndBackThenSnapsToTheStart) {
  M* m = Prop({{"type", "Move"}, {"axis", "Z"}, {"moveType", "Step"}, {"moveAmount", "Small"}, {"moveStepCount", 3},
               {"stepTime", 0.25}, {"stepWait", 0.25}});
  // Each half second covers one 0.25 s step and one 0.25 s wait. Small is a distance of 7, as the
  // runner-triggered move from 3 to 10 also shows, and 7 / 4 = 1.75 a step with a count of 3. The
  // furthest point is therefore 5.25, not 7.
  const float expected[] = {1.75f, 3.5f, 5.25f, 3.5f, 1.75f, 0.0f, 1.75f};
  for (float z : expected) {
    StepSeconds(0.5);
    EXPECT_NEAR(Local(m).z, z, 0.02f);
  }
  EXPECT_NEAR(Local(m).x, 0.0f, 1e-5f);
}

TEST_F(ManipulatorTest, AStepSlideWithNoStepsStaysWhereItIsWithALogLine) {
  // A count of 0 gets through Configure without an exception, unlike an unknown type. The prop
  // stands at the origin, so a zero length below means it has not moved.
  M* m = Prop({{"type", "Move"}, {"moveType", "Step"}, {"moveStepCount", 0}, {"stepTime", 0.5}});
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(glm::length(Local(m)), 0.0f);
  EXPECT_TRUE(log.Contains("stays where it is"));
}

TEST_F(ManipulatorTest, ASpinTurnsItsAngleEveryMotionAndASwingComesBack) {
  M* spin = Prop({{"type", "Rotate"}, {"axis", "Y"}, {"rotType", "Normal"}, {"rotAngle", 90.0}, {"speed", "Medium"}});
  M* swing = Prop({{"type", "Rotate"}, {"axis", "Y"}, {"rotType", "HalfAndBack"}, {"rotAngle", 60.0}, {"speed", "Medium"}},
                  {5.0f, 0.0f, 0.0f});
  // Heading in degrees from the forward vector: 0 along +Z, 90 along +X, and between -180 and 180.
  auto yaw = [](M* m) {
    const glm::vec3 f = m->GetTransform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  StepSeconds(1.5);
  EXPECT_NEAR(yaw(spin), 90.0f, 1.0f);
  EXPECT_NEAR(yaw(swing), 60.0f, 1.0f);
  StepSeconds(1.5);
  // Two motions of 90 degrees end at the seam of atan2, where rounding may give either 180 or
  // -180, hence the absolute value.
  EXPECT_NEAR(std::abs(yaw(spin)), 180.0f, 1.0f);
  // The swing takes 1.5 s out, holds for 0.2 s and returns evenly. At 3.0 s it is 1.3 s into the
  // return, so 60 * 1.3 / 1.5 = 52 degrees are undone; the last 0.2 s brings it to 0.
  EXPECT_NEAR(yaw(swing), 60.0f - 52.0f, 1.0f);  // on its way back since 1.7 s
  StepSeconds(0.2);
  EXPECT_NEAR(yaw(swing), 0.0f, 1.0f);
}

TEST_F(ManipulatorTest, ASwingTakenFromThePoolAgainStartsTheWayItWasMade) {
  M* swing = Prop({{"type", "Rotate"}, {"axis", "Y"}, {"rotType", "HalfAndBack"}, {"rotAngle", 60.0}, {"speed", "Medium"}});
  auto yaw = [&] {
    const glm::vec3 f = swing->GetTransform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  };
  StepSeconds(2.0);  // swinging back, its angle turned round
  // Switching the object off stands for its return to the pool, and the rotation must be back at
  // once, with no step in between.
  swing->Object().SetActive(false);
  EXPECT_NEAR(yaw(), 0.0f, 1e-3f);
  swing->Object().SetActive(true);
  // 1.55 s falls in the hold between 1.5 and 1.7 s, so the swing should stand at its full angle. A
  // reversed angle kept from the first use would show as -60.
  StepSeconds(1.55);
  EXPECT_NEAR(yaw(), 60.0f, 1.0f);
}

// Only the two ends of the chance are used, 0 and 100, so the outcome doesn't hang on a random
// draw.
struct ChanceCase {
  int chance;
  bool fires;
};
class TriggerChanceTest : public ManipulatorTest, public ::testing::WithParamInterface<ChanceCase> {};

TEST_P(TriggerChanceTest, TheRunnerSetsThePropOffByItsChanceOnceOnly) {
  M* m = Prop({{"type", "OnTriggerMove"}, {"axis", "Y"}, {"moveType", "Once"}, {"moveAmount", "Small"},
               {"speed", "Fast"}, {"onTriggerChance", GetParam().chance}},
              {0.0f, 3.0f, 0.0f}, true);
  engine::SceneObject& runner = Runner({10.0f, 0.0f, 0.0f});
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(Local(m).y, 3.0f);  // nothing before the runner comes
  runner.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
  StepSeconds(1.5);
  // The trigger goes off after the first entry whether or not the draw succeeds, so a runner gets
  // one draw per use of the prop. IsTriggerred is true only when the prop was really set off.
  EXPECT_FALSE(m->TriggerCollider()->Enabled());
  EXPECT_EQ(m->IsTriggerred(), GetParam().fires);
  EXPECT_NEAR(Local(m).y, GetParam().fires ? 10.0f : 3.0f, 0.01f);
  // Out and in again: the trigger is off, nothing more happens.
  runner.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  // The runner stays outside for a few steps so physics can register the exit; otherwise moving
  // back in might not count as a new entry.
  StepSeconds(0.3);
  runner.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
  StepSeconds(1.5);
  EXPECT_NEAR(Local(m).y, GetParam().fires ? 10.0f : 3.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Chances, TriggerChanceTest, ::testing::Values(ChanceCase{0, false}, ChanceCase{100, true}));

TEST_F(ManipulatorTest, SomethingElseEnteringTheTriggerDoesNotSetItOff) {
  M* m = Prop({{"type", "OnTriggerFreeFall"}, {"onTriggerChance", 100}}, {0.0f, 3.0f, 0.0f}, true);
  // A real runner exists but stands far away, so the prop has to tell the entering object from the
  // linked runner, not merely find that there is none.
  Runner({50.0f, 0.0f, 0.0f});
  auto& other = world.CreateObject("Other");
  other.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  other.AddComponent<engine::RigidBody>()->SetKinematic(true);
  other.AddComponent<engine::SphereCollider>(0.5f);
  // One step with the object outside first, so that the move below is an entry.
  Step();
  other.GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
  StepSeconds(1.0);
  EXPECT_FALSE(m->IsTriggerred());
  // An object that is ignored must not use up the single draw: the trigger stays ready for the
  // runner.
  EXPECT_TRUE(m->TriggerCollider()->Enabled());
  EXPECT_FLOAT_EQ(Local(m).y, 3.0f);
}

TEST_F(ManipulatorTest, AFreeFallDropsOnTheRunnerAndIsBackInPlaceMotionlessFromThePool) {
  M* m = Prop({{"type", "OnTriggerFreeFall"}, {"onTriggerChance", 100}}, {0.0f, 3.5f, 0.0f}, true);
  engine::SceneObject& runner = Runner({10.0f, 0.0f, 0.0f});
  auto* hits = runner.AddComponent<HitCounter>();
  StepSeconds(0.3);
  runner.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
  StepSeconds(1.5);
  EXPECT_TRUE(m->IsTriggerred());
  // At least one, not exactly one, since a prop that bounces could touch the runner again.
  EXPECT_GE(hits->hits, 1);
  EXPECT_EQ(hits->last, &m->Object());
  EXPECT_LT(Local(m).y, 3.0f);

  // Returned to the pool and lent again.
  m->Object().SetActive(false);
  m->Object().SetActive(true);
  auto* body = m->GetComponent<engine::RigidBody>();
  // The fall needs a body that is moved by gravity, so both flags must be put back, or the prop
  // would drop as soon as it is lent again.
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_FALSE(body->UseGravity());
  EXPECT_TRUE(m->TriggerCollider()->Enabled());
  EXPECT_FALSE(m->IsTriggerred());
  // The runner still stands inside the re-enabled trigger. Moving it away before the next step
  // keeps the prop from being set off again, so any movement would be left over from the first
  // fall.
  runner.GetTransform().SetPosition({30.0f, 0.0f, 0.0f});
  StepSeconds(1.0);
  EXPECT_NEAR(glm::distance(Local(m), glm::vec3(0.0f, 3.5f, 0.0f)), 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(glm::length(body->Velocity()), 0.0f);
}

TEST_F(ManipulatorTest, ABadSettingNamesItsField) {
  auto& o = world.CreateObject("Prop");
  auto* m = o.AddComponent<M>();
  try {
    m->Configure({{"type", "Wobble"}}, "track_pieces", "obstacles[0].motion");
    FAIL() << "accepted an unknown kind";
  } catch (const game::ConfigError& e) {
    // The field is the path given to Configure with the failing key added, which leads a reader of
    // the error to the exact entry in the data.
    EXPECT_EQ(e.Field(), "obstacles[0].motion.type");
  }
}

}  // namespace
