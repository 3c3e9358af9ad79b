// Changes to bodies and colliders are applied once, at the next step (or at
// once before anything reads the simulation): several setters in a frame
// cost one rebuild, an object that leaves before the step costs nothing,
// and what scripts read and what contacts report is as if each change had
// been applied at once.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "physics_fixture.h"

namespace {

using engine::BoxCollider;
using engine::Freeze;
using engine::Physics;
using engine::PhysicsWorld;
using engine::RaycastHit;
using engine::RigidBody;
using engine::SceneObject;
using kesto_test::ContactLog;
using kesto_test::PhysicsTest;

class ChangeTest : public PhysicsTest {
 protected:
  PhysicsWorld::Work Since(const PhysicsWorld::Work& before) const {
    const PhysicsWorld::Work now = physics.WorkDone();
    return {now.rebuilds - before.rebuilds, now.filed - before.filed};
  }
  // A box resting on the floor, held in place, with a log of its contacts.
  SceneObject& RestingBox(const std::string& name, float x) {
    SceneObject& o = Box(name, {x, 0.5f, 0});
    Body(o).SetConstraints(Freeze::All);
    Log(o);
    return o;
  }
};

struct SetterCase {
  const char* name;
  // Several setters on one body in one frame, ending where `once` ends.
  std::function<void(RigidBody&, BoxCollider&)> several;
  std::function<void(RigidBody&, BoxCollider&)> once;
};
void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.name; }

class SeveralSetters : public ChangeTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SeveralSetters, CostOneRebuildAndReportAsOneSetterDoes) {
  const SetterCase& c = GetParam();
  Box("floor", {0, -0.5f, 0}, {20, 1, 10});
  SceneObject& many = RestingBox("many", -3);
  SceneObject& one = RestingBox("one", 3);
  Step(3);
  const PhysicsWorld::Work before = physics.WorkDone();
  c.several(*many.GetComponent<RigidBody>(), *many.GetComponent<BoxCollider>());
  c.once(*one.GetComponent<RigidBody>(), *one.GetComponent<BoxCollider>());
  EXPECT_EQ(Since(before).rebuilds, 0) << "nothing is rebuilt before the step";
  Step();
  // One rebuild for each body, each filed once (a trigger also files its
  // own object).
  EXPECT_EQ(Since(before).rebuilds, 2);
  EXPECT_LE(Since(before).filed, 4);
  Step(20);
  EXPECT_EQ(many.GetComponent<ContactLog>()->lines, one.GetComponent<ContactLog>()->lines);
  EXPECT_NEAR(many.GetTransform().Position().y - one.GetTransform().Position().y, 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Setters, SeveralSetters,
    ::testing::Values(
        SetterCase{"MassGravityAndKinematicBackAndForth",
                   [](RigidBody& rb, BoxCollider&) {
                     rb.SetMass(2.0f);
                     rb.SetUseGravity(false);
                     rb.SetKinematic(true);
                     rb.SetKinematic(false);
                     rb.SetUseGravity(true);
                     rb.SetMass(3.0f);
                   },
                   [](RigidBody& rb, BoxCollider&) { rb.SetMass(3.0f); }},
        SetterCase{"TriggerOnAndOffAndASize",
                   [](RigidBody&, BoxCollider& col) {
                     col.SetTrigger(true);
                     col.SetSize(glm::vec3(2.0f));
                     col.SetTrigger(false);
                     col.SetSize(glm::vec3(1.0f, 1.0f, 1.5f));
                   },
                   [](RigidBody&, BoxCollider& col) { col.SetSize(glm::vec3(1.0f, 1.0f, 1.5f)); }},
        SetterCase{"FreedAndMadeToFall",
                   [](RigidBody& rb, BoxCollider&) {
                     rb.SetKinematic(true);
                     rb.SetConstraints(Freeze::None);
                     rb.SetUseGravity(false);
                     rb.SetKinematic(false);
                     rb.SetUseGravity(true);
                     rb.SetMass(1.5f);
                   },
                   [](RigidBody& rb, BoxCollider&) {
                     rb.SetConstraints(Freeze::None);
                     rb.SetMass(1.5f);
                   }}),
    [](const ::testing::TestParamInfo<SetterCase>& info) { return std::string(info.param.name); });

TEST_F(ChangeTest, AnObjectChangedAndDisabledBeforeTheStepNeverReachesBullet) {
  // A block as the pool keeps it: kinematic, its collider a trigger.
  Box("floor", {0, -0.5f, 0}, {20, 1, 10});
  SceneObject& block = Box("block", {0, 0.5f, 0});
  block.GetComponent<BoxCollider>()->SetTrigger(true);
  Body(block, /*kinematic=*/true);
  Step(2);

  // Reset as a block going back to the pool is: layer, motion, trigger;
  // then put away.
  PhysicsWorld::Work before = physics.WorkDone();
  block.SetLayer(3);
  RigidBody& rb = *block.GetComponent<RigidBody>();
  rb.SetConstraints(Freeze::None);
  rb.SetKinematic(false);
  rb.SetVelocity(glm::vec3(0, 1, 0));
  block.GetComponent<BoxCollider>()->SetTrigger(false);
  rb.SetKinematic(true);
  block.SetActive(false);
  Step(2);
  EXPECT_EQ(Since(before).rebuilds, 0);
  EXPECT_EQ(Since(before).filed, 0);

  // Lent out and put back within one frame, several times over.
  before = physics.WorkDone();
  for (int i = 0; i < 3; ++i) {
    block.SetActive(true);
    block.GetComponent<BoxCollider>()->SetTrigger(i % 2 == 0);
    block.SetActive(false);
  }
  SceneObject& passing = Box("passing", {4, 0.5f, 0});
  Body(passing);
  passing.SetActive(false);
  Step(2);
  EXPECT_EQ(Since(before).rebuilds, 0);
  EXPECT_EQ(Since(before).filed, 0);

  // Lent out for good: built once, where it is then.
  before = physics.WorkDone();
  block.GetTransform().SetPosition({2, 0.5f, 0});
  block.GetComponent<BoxCollider>()->SetTrigger(false);
  block.SetActive(true);
  block.GetTransform().SetPosition({-2, 0.5f, 0});
  Step();
  EXPECT_EQ(Since(before).rebuilds, 1);
  EXPECT_EQ(Since(before).filed, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-2, 5, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.object, &block);
}

TEST_F(ChangeTest, AQueryInTheSameFrameSeesTheChange) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 10});
  SceneObject& box = Box("box", {0, 0.5f, 0});
  Body(box, /*kinematic=*/true);
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
  ASSERT_EQ(hit.object, &box);

  // Queries never hit triggers: made one this frame, it is not hit.
  box.GetComponent<BoxCollider>()->SetTrigger(true);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
  EXPECT_NE(hit.object, &box);
  // Grown this frame, it is hit where it reaches now.
  box.GetComponent<BoxCollider>()->SetTrigger(false);
  box.GetComponent<BoxCollider>()->SetSize({1, 3, 1});
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.object, &box);
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  // A new one, enabled this frame, is in the way at once.
  SceneObject& lid = Box("lid", {0, 3.0f, 0});
  Body(lid);
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
  EXPECT_EQ(hit.object, &lid);
  EXPECT_EQ(engine::Physics::OverlapSphere({0, 3.0f, 0}, 0.1f), std::vector<engine::Collider*>{lid.GetComponent<BoxCollider>()});
}

struct ReadCase {
  const char* name;
  std::function<void(RigidBody&)> change;
  glm::vec3 velocity;  // read back in the same frame
  bool sleeping;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadAfterChange : public ChangeTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadAfterChange, ReadsWhatTheChangeMade) {
  const ReadCase& c = GetParam();
  SceneObject& box = Box("box", {0, 5, 0});
  RigidBody& rb = Body(box, /*kinematic=*/false, /*gravity=*/false);
  rb.SetVelocity({1, 0, 0});
  Step(3);
  c.change(rb);
  EXPECT_EQ(rb.IsSleeping(), c.sleeping);
  EXPECT_NEAR(glm::length(rb.Velocity() - c.velocity), 0.0f, 1e-5f);
  // And it moves off that way from where its transform is.
  const glm::vec3 from = box.GetTransform().Position();
  Step();
  EXPECT_NEAR(glm::length(box.GetTransform().Position() - (from + c.velocity * 0.02f)), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ReadAfterChange,
    ::testing::Values(
        ReadCase{"VelocitySetWhileARebuildWaits",
                 [](RigidBody& rb) {
                   rb.SetMass(2.0f);
                   rb.SetVelocity({0, 0, 3});
                 },
                 {0, 0, 3},
                 false},
        // Turned kinematic, the simulation's velocity is dropped: back to
        // dynamic it starts from rest.
        ReadCase{"KinematicAndBack",
                 [](RigidBody& rb) {
                   rb.SetKinematic(true);
                   rb.SetKinematic(false);
                 },
                 {0, 0, 0},
                 false},
        ReadCase{"KinematicAndBackWithAVelocity",
                 [](RigidBody& rb) {
                   rb.SetKinematic(true);
                   rb.SetVelocity({2, 0, 0});
                   rb.SetKinematic(false);
                 },
                 {2, 0, 0},
                 false},
        ReadCase{"AFrozenAxisTakesNothing",
                 [](RigidBody& rb) {
                   rb.SetMass(2.0f);
                   rb.SetConstraints(Freeze::PositionX);
                   rb.SetVelocity({2, 0, 1});
                 },
                 {0, 0, 1},
                 false},
        ReadCase{"MovedWhileARebuildWaits",
                 [](RigidBody& rb) {
                   rb.SetMass(4.0f);
                   rb.GetTransform().SetPosition({1, 2, 3});
                 },
                 {1, 0, 0},
                 false},
        ReadCase{"Asleep", [](RigidBody& rb) { rb.Sleep(); }, {0, 0, 0}, true},
        // A body built again wakes.
        ReadCase{"AsleepThenChanged",
                 [](RigidBody& rb) {
                   rb.Sleep();
                   rb.SetMass(2.0f);
                 },
                 {0, 0, 0},
                 false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ChangeTest, ContactsComeInTheStepAfterTheChangeAsBefore) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 10});
  // Sunk into the floor a little, held there: it overlaps as a trigger.
  SceneObject& box = Box("box", {0, 0.45f, 0});
  Body(box).SetConstraints(Freeze::All);
  ContactLog& log_of = Log(box);
  Step(3);
  ASSERT_EQ(log_of.Changes(), std::vector<std::string>{"collision enter floor"});

  // Turned into a trigger: the collision ends and the overlap begins in the
  // next step, not later.
  log_of.lines.clear();
  box.GetComponent<BoxCollider>()->SetTrigger(true);
  box.GetComponent<RigidBody>()->SetMass(2.0f);
  Step();
  EXPECT_EQ(log_of.Changes(), (std::vector<std::string>{"collision exit floor", "trigger enter floor"}));
  // Back and forth within a frame: it goes on as it was, with no new enter.
  log_of.lines.clear();
  box.GetComponent<BoxCollider>()->SetTrigger(false);
  box.GetComponent<BoxCollider>()->SetTrigger(true);
  Step();
  EXPECT_EQ(log_of.lines, std::vector<std::string>{"trigger stay floor"});
}

TEST_F(ChangeTest, CollidersThatLeaveABodyWaitingForItsRebuildLeaveNothingBehind) {
  // Run under AddressSanitizer: a compound child kept for a collider gone
  // would show here.
  Box("floor", {0, -0.5f, 0}, {20, 1, 10});
  SceneObject& a = Object("a", {-2, 1, 0});
  Body(a);
  SceneObject& b = Object("b", {2, 1, 0});
  RigidBody& b_body = Body(b, /*kinematic=*/true);
  b_body.SetShapeScaleFixed(true);
  std::vector<SceneObject*> parts;
  for (int i = 0; i < 4; ++i) {
    parts.push_back(&Object("part" + std::to_string(i), {0, 0.5f * static_cast<float>(i), 0}, &a.GetTransform()));
    parts.back()->AddComponent<BoxCollider>(glm::vec3(0.4f));
    Object("b part" + std::to_string(i), {0, 0.5f * static_cast<float>(i), 0}, &b.GetTransform())
        .AddComponent<BoxCollider>(glm::vec3(0.4f));
  }
  Step(2);
  a.GetComponent<RigidBody>()->SetMass(3.0f);   // a's rebuild waits
  world.Destroy(*parts[0]);                      // gone before it
  parts[1]->GetTransform().SetParent(&b.GetTransform(), false);  // to the other body, above its parts
  parts[1]->GetTransform().SetLocalPosition({0, 3, 0});
  parts[2]->GetComponent<BoxCollider>()->SetTrigger(true);
  parts[3]->SetActive(false);
  parts[3]->SetActive(true);
  Step();
  EXPECT_EQ(parts[1]->GetComponent<BoxCollider>()->AttachedBody(), &b_body);
  EXPECT_EQ(parts[2]->GetComponent<BoxCollider>()->AttachedBody(), a.GetComponent<RigidBody>());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(parts[1]->GetTransform().Position() + glm::vec3(0, 0, 5), {0, 0, -1}, &hit));
  EXPECT_EQ(hit.collider, parts[1]->GetComponent<BoxCollider>());
  Step(150);
  // a stands on what it has left: part3's bottom on the floor.
  EXPECT_NEAR(parts[3]->GetTransform().Position().y, 0.2f, 0.05f);
}

// A falling block put back in the pool: made kinematic and stopped, then
// switched off in the same frame. It keeps the stop it was given, so when it
// is lent out again and let go it does not fall at its old speed.
TEST_F(ChangeTest, ABodyStoppedAndSwitchedOffInOneFrameKeepsTheStop) {
  SceneObject& block = Box("block", {0, 10, 0});
  RigidBody& rb = Body(block);
  StepSeconds(0.5);
  ASSERT_LT(rb.Velocity().y, -3.0f) << "it falls first";
  rb.SetKinematic(true);
  rb.SetVelocity(glm::vec3(0.0f));
  rb.SetAngularVelocity(glm::vec3(0.0f));
  block.SetActive(false);
  Step();
  EXPECT_EQ(rb.Velocity(), glm::vec3(0.0f));

  block.GetTransform().SetPosition({0, 10, 0});
  block.SetActive(true);
  rb.SetKinematic(false);
  Step();
  EXPECT_GT(rb.Velocity().y, -1.0f) << "one step of gravity, not the old fall";
}

}  // namespace
