// Which collider pairs report, what they report, and to whom.
#include <gtest/gtest.h>

#include <ostream>
#include <typeinfo>

#include "engine/core/ref.h"
#include "physics_fixture.h"

namespace {

using engine::Collider;
using engine::RigidBody;
using engine::SceneObject;
using kesto_test::ContactLog;
using kesto_test::PhysicsTest;

// What stands behind a case's collider: Static means no RigidBody at all, while the other two give
// it a body that is kinematic or dynamic.
enum class Kind { Static, Kinematic, Dynamic };

struct PairCase {
  const char* name;
  Kind mover;  // moved across the other by writing its transform every frame
  bool mover_trigger;
  Kind other;
  bool other_trigger;
  // Used as the first word of the expected log lines, so "trigger" also fails a case that reports
  // a collision, and "" asks for two empty logs.
  const char* expected;  // "trigger", "collision" or nothing
};
// GoogleTest finds this through the argument's namespace and prints the case's name on a failure
// instead of the struct's raw bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairKindTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {
 protected:
  // Gravity is off so that a dynamic object stays at the height of the sweep; nothing here would
  // catch it. A Static object keeps only its collider, so GetComponent<RigidBody>() gives null for
  // it later.
  SceneObject& Make(const char* name, Kind kind, bool trigger, const glm::vec3& pos) {
    SceneObject& o = Box(name, pos);
    o.GetComponent<engine::BoxCollider>()->SetTrigger(trigger);
    if (kind != Kind::Static) Body(o, kind == Kind::Kinematic, /*gravity=*/false);
    return o;
  }
};

TEST_P(PairKindTest, ReportsExactlyThePairsThatShould) {
  const PairCase& c = GetParam();
  SceneObject& mover = Make("mover", c.mover, c.mover_trigger, {-4, 0, 0});
  SceneObject& other = Make("other", c.other, c.other_trigger, {0, 0, 0});
  // Only the object being crossed is frozen. If the mover could push it along, the place and
  // number of its enters and exits would depend on the push. The null check covers the Static
  // cases, which have no body.
  if (RigidBody* rb = other.GetComponent<RigidBody>(); rb && !rb->IsKinematic())
    rb->SetConstraints(engine::Freeze::All);  // stays put however hard it is hit
  // Both logs are added before the first step, so the first contact can't be missed.
  ContactLog& mover_log = Log(mover);
  ContactLog& other_log = Log(other);

  // Sweep the mover from x = -4 to x = 4 at 0.1 per step, then leave it.
  for (int i = 0; i <= 80; ++i) {
    // The place is worked out from i, so rounding doesn't add up over the sweep. The unit boxes
    // overlap while their centres are less than 1 apart, roughly i = 30 to i = 50, with the
    // centres together at i = 40.
    mover.GetTransform().SetPosition({-4.0f + 0.1f * static_cast<float>(i), 0, 0});
    Step();
  }
  Step(3);

  // A std::string, so that empty() and + work on it below; the case holds a plain char pointer.
  const std::string expected = c.expected;
  using V = std::vector<std::string>;
  if (expected.empty()) {
    // The streamed front() is evaluated only when the check fails, which is when the log has a
    // line to show; on an empty log it never runs.
    EXPECT_TRUE(mover_log.lines.empty()) << mover_log.lines.front();
    EXPECT_TRUE(other_log.lines.empty()) << other_log.lines.front();
  } else {
    // Changes() leaves the stay lines out, so this asks for exactly one enter and one exit, in
    // that order. The stays are looked for separately below, since their number depends on how
    // many steps the boxes overlap.
    EXPECT_EQ(mover_log.Changes(), (V{expected + " enter other", expected + " exit other"}));
    EXPECT_EQ(other_log.Changes(), (V{expected + " enter mover", expected + " exit mover"}));
    EXPECT_TRUE(mover_log.Saw(expected + " stay other"));
  }
}

// The rule the table spells out: with a trigger on either side, a pair reports as a trigger if at
// least one side has a body, even a kinematic one; two solids report a collision only if one of
// them is dynamic. A kinematic body meeting a static solid is silent here because
// SetReportsStaticContacts is not called.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, PairKindTest,
    ::testing::Values(
        PairCase{"TriggerAgainstTrigger", Kind::Kinematic, true, Kind::Kinematic, true, "trigger"},
        PairCase{"TriggerOnDynamicAgainstKinematicTrigger", Kind::Dynamic, true, Kind::Kinematic, true, "trigger"},
        PairCase{"DynamicMovedByTransformIntoStaticTrigger", Kind::Dynamic, false, Kind::Static, true, "trigger"},
        PairCase{"DynamicMovedByTransformIntoKinematicTrigger", Kind::Dynamic, false, Kind::Kinematic, true, "trigger"},
        PairCase{"KinematicIntoStaticTrigger", Kind::Kinematic, false, Kind::Static, true, "trigger"},
        PairCase{"KinematicTriggerOverStaticSolid", Kind::Kinematic, true, Kind::Static, false, "trigger"},
        PairCase{"StaticTriggerMovedOverKinematic", Kind::Static, true, Kind::Kinematic, false, "trigger"},
        PairCase{"KinematicAgainstFrozenDynamic", Kind::Kinematic, false, Kind::Dynamic, false, "collision"},
        PairCase{"DynamicMovedByTransformAgainstStatic", Kind::Dynamic, false, Kind::Static, false, "collision"},
        // Nothing here has a body that the simulation moves or a body at all.
        PairCase{"StaticTriggerOverStaticSolid", Kind::Static, true, Kind::Static, false, ""},
        PairCase{"StaticTriggerOverStaticTrigger", Kind::Static, true, Kind::Static, true, ""},
        PairCase{"KinematicAgainstStaticSolid", Kind::Kinematic, false, Kind::Static, false, ""},
        PairCase{"KinematicAgainstKinematic", Kind::Kinematic, false, Kind::Kinematic, false, ""}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// The root has a body but no collider of its own; the only shape is on the child. The part's
// centre starts at 2 + 0.25 = 2.25 and its bottom at 2.0, so it drops 2 units and the root comes
// to rest near y = 0.
TEST_F(PhysicsTest, ContactOnAChildColliderReachesTheBodysObject) {
  SceneObject& floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& body = Object("body", {0, 2, 0});
  RigidBody& rb = Body(body);
  SceneObject& part = Object("part", {0, 0.25f, 0}, &body.GetTransform());
  auto* part_collider = part.AddComponent<engine::BoxCollider>(glm::vec3(0.5f));
  ContactLog& body_log = Log(body);
  ContactLog& part_log = Log(part);
  ContactLog& floor_log = Log(floor);

  StepSeconds(2.0);

  EXPECT_EQ(part_collider->AttachedBody(), &rb);
  // Fatal on a mismatch, because the lines below read the first recorded enter.
  ASSERT_EQ(body_log.Changes(), (std::vector<std::string>{"collision enter floor"}));
  // One contact goes both to the object that holds the collider and to the object that holds the
  // body.
  EXPECT_EQ(part_log.Changes(), body_log.Changes());
  const auto& seen = body_log.enters.front();
  EXPECT_EQ(seen.this_collider, part_collider);
  EXPECT_EQ(seen.object, &floor);
  // The floor has a collider but no RigidBody, so the report names its object and leaves the body
  // null.
  EXPECT_EQ(seen.body, nullptr);
  ASSERT_FALSE(seen.contacts.empty());
  EXPECT_NEAR(seen.contacts.front().normal.y, 1.0f, 1e-3f);  // from the floor towards the body
  EXPECT_NEAR(seen.contacts.front().point.y, 0.0f, 0.05f);
  // The floor sees the body coming down at the speed it hit with.
  const auto& floor_seen = floor_log.enters.front();
  EXPECT_EQ(floor_seen.collider, part_collider);
  EXPECT_EQ(floor_seen.body, &rb);
  EXPECT_EQ(floor_seen.object, &body);
  // Each side gets the normal pointing towards itself, so the floor's is the body's turned round.
  EXPECT_NEAR(floor_seen.contacts.front().normal.y, -1.0f, 1e-3f);
  EXPECT_LT(floor_seen.relative_velocity.y, -4.0f);
  // Relative velocity is the other side's as seen from the receiver: negative y for the floor,
  // which sees the body come down, and the same size with the opposite sign for the body.
  EXPECT_NEAR(seen.relative_velocity.y, -floor_seen.relative_velocity.y, 1e-5f);
  // It came to rest on the floor: the part's bottom at y = 0.
  EXPECT_NEAR(part.GetTransform().Position().y, 0.25f, 0.03f);
}

TEST_F(PhysicsTest, ChildTriggerOfABodyReportsToTheBodyAndItself) {
  // A runner-like body: a solid root, a trigger on a child.
  SceneObject& runner = Box("runner", {-3, 0.5f, 0});
  // Without gravity the runner keeps its height, as there is no floor in this scene.
  Body(runner, false, false).SetConstraints(engine::Freeze::Rotation);
  SceneObject& collector = Object("collector", {0, 0, 0}, &runner.GetTransform());
  collector.AddComponent<engine::BoxCollider>(glm::vec3(1.5f, 1, 1))->SetTrigger(true);
  SceneObject& block = Box("block", {0, 0.5f, 0}, glm::vec3(0.5f));
  block.GetComponent<engine::BoxCollider>()->SetTrigger(true);
  Body(block, /*kinematic=*/true);
  ContactLog& runner_log = Log(runner);
  ContactLog& collector_log = Log(collector);
  ContactLog& block_log = Log(block);

  for (int i = 0; i < 30; ++i) {
    // The order of the block's reports follows from the widths. The collector reaches 0.75 ahead
    // and the block 0.25 back, so they meet when the runner is near x = -1, about step 20; the
    // solid box reaches only 0.5 and meets the block near x = -0.75, a few steps later.
    runner.GetTransform().Translate({0.1f, 0, 0});
    Step();
  }
  EXPECT_TRUE(runner_log.Saw("trigger enter block"));
  EXPECT_TRUE(collector_log.Saw("trigger enter block"));
  // The block is told twice: once by the collector, once by the runner's
  // solid box, which also passed through it.
  EXPECT_EQ(block_log.Changes().front(), "trigger enter collector");
  EXPECT_TRUE(block_log.Saw("trigger enter runner"));
}

// Handlers reparent, switch kinematic, toggle colliders and deactivate
// objects inside the callback; later reports must not reach stale state.
class Mutator final : public engine::Component {
 public:
  // Disabling the collider that was hit is what keeps the count at one per box. The other changes
  // alter the body's kind, the hierarchy and a child while reports from the same step may still be
  // waiting.
  void OnCollisionEnter(const engine::Collision& c) override {
    ++hits;
    c.this_collider->SetEnabled(false);
    if (RigidBody* rb = GetComponent<RigidBody>()) rb->SetKinematic(true);
    GetTransform().SetParent(nullptr);
    if (GetTransform().ChildCount() > 0) GetTransform().GetChild(0)->Object().SetActive(false);
  }
  // Changes the other collider and then destroys its object, so any report still due for that
  // object has to cope with its going.
  void OnTriggerEnter(engine::Collider& other) override {
    ++hits;
    other.SetTrigger(true);
    GetWorld().Destroy(other.Object());
  }
  int hits = 0;
};

TEST_F(PhysicsTest, HandlersMayChangeBodiesCollidersAndParentsDuringDispatch) {
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& holder = Object("holder", {0, 0, 0});
  std::vector<Mutator*> mutators;
  // The five boxes start at the same height and land together, so one handler makes its changes
  // while the others' contacts are due. They are 0.5 wide and 1.5 apart, from x = -3 to x = 3, and
  // don't touch each other.
  for (int i = 0; i < 5; ++i) {
    SceneObject& b = Box("b" + std::to_string(i), {static_cast<float>(i) * 1.5f - 3.0f, 1.0f, 0}, glm::vec3(0.5f));
    b.GetTransform().SetParent(&holder.GetTransform());
    Body(b);
    // Parented with false, the marker keeps its local position and sits at the box's centre, where
    // the larger box meets the floor before it does. It is the child that the collision handler
    // switches off.
    Box("marker" + std::to_string(i), {0, 0, 0}, glm::vec3(0.1f)).GetTransform().SetParent(&b.GetTransform(), false);
    mutators.push_back(b.AddComponent<Mutator>());
  }
  // The sensor spans y = 2.5 to 3.5, above the boxes that start at y = 1, so only the object
  // dropped from y = 5 passes through it.
  SceneObject& sensor = Box("sensor", {0, 3, 0}, glm::vec3(20, 1, 20));
  sensor.GetComponent<engine::BoxCollider>()->SetTrigger(true);
  sensor.AddComponent<Mutator>();
  SceneObject& falling = Box("falling", {0, 5, 0}, glm::vec3(0.5f));
  Body(falling);
  // The Ref turns empty once its object is destroyed, so it can be tested at the end where a plain
  // pointer would dangle.
  engine::Ref<SceneObject> falling_ref(&falling);

  StepSeconds(2.0);
  for (Mutator* m : mutators) EXPECT_EQ(m->hits, 1);
  EXPECT_FALSE(falling_ref);
}

TEST_F(PhysicsTest, DisabledColliderLeavesQuietlyAndComesBackWithANewEnter) {
  SceneObject& floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& box = Box("box", {0, 0.5f, 0});
  // Frozen, the box stays exactly where it touches the floor, so only the switching on and off can
  // change the contact.
  Body(box).SetConstraints(engine::Freeze::All);
  ContactLog& floor_log = Log(floor);
  Step(3);
  box.GetComponent<engine::BoxCollider>()->SetEnabled(false);
  Step(3);
  box.GetComponent<engine::BoxCollider>()->SetEnabled(true);
  Step(3);
  box.SetActive(false);
  Step(3);
  // Two enters and no exit: neither disabling the collider nor deactivating the object reports
  // one, and enabling it again starts a fresh contact. Code that counts enters against exits can't
  // rely on them pairing up.
  EXPECT_EQ(floor_log.Changes(), (std::vector<std::string>{"collision enter box", "collision enter box"}));
}

TEST_F(PhysicsTest, SleepingBodiesGetNoStaysUntilWoken) {
  SceneObject& floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  SceneObject& box = Box("box", {0, 0.5f, 0});
  RigidBody& rb = Body(box);
  ContactLog& floor_log = Log(floor);
  Step(3);
  ASSERT_TRUE(floor_log.Saw("collision stay box"));
  rb.Sleep();
  EXPECT_TRUE(rb.IsSleeping());
  // Cleared after falling asleep, so that any line found next was written while the body slept.
  floor_log.lines.clear();
  Step(3);
  EXPECT_TRUE(floor_log.lines.empty());  // still touching: no exit either
  rb.WakeUp();
  Step();
  // Waking carries the old contact on: one stay for the one step, with no second enter.
  EXPECT_EQ(floor_log.lines, (std::vector<std::string>{"collision stay box"}));
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatTouches) {
  engine::Physics::SetLayerName(8, "Floor");
  engine::Physics::SetLayerName(9, "Ghost");
  const int floor_layer = engine::LayerMask::NameToLayer("Floor");
  const int ghost_layer = engine::LayerMask::NameToLayer("Ghost");
  ASSERT_EQ(floor_layer, 8);
  engine::Physics::IgnoreLayerCollision(floor_layer, ghost_layer);
  // Asked with the layers the other way round, to show that the setting holds for both orders.
  EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(ghost_layer, floor_layer));

  Box("floor", {0, -0.5f, 0}, {10, 1, 10}).SetLayer(floor_layer);
  SceneObject& ghost = Box("ghost", {-2, 1, 0});
  ghost.SetLayer(ghost_layer);
  Body(ghost);
  SceneObject& solid = Box("solid", {2, 1, 0});
  Body(solid);
  // A compound body whose lower part is a ghost still stands on its other part.
  SceneObject& mixed = Object("mixed", {0, 1, 3});
  Body(mixed);
  Object("ghost part", {0, -0.5f, 0}, &mixed.GetTransform())
      .AddComponent<engine::BoxCollider>()
      ->Object()
      .SetLayer(ghost_layer);
  Object("solid part", {0, 0.5f, 0}, &mixed.GetTransform()).AddComponent<engine::BoxCollider>();

  StepSeconds(1.5);
  EXPECT_LT(ghost.GetTransform().Position().y, -3.0f);
  EXPECT_NEAR(solid.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(mixed.GetTransform().Position().y, 0.0f, 0.05f);

  // Unknown names are logged, not guessed.
  EXPECT_EQ(engine::LayerMask::NameToLayer("Nope"), -1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No layer is named \"Nope\""));
}

// Contact hooks a type has of its own, inherited ones included.
class HearsTriggerStay : public engine::Component {
 public:
  void OnTriggerStay(Collider&) override { ++stays; }
  int stays = 0;
};
// Overrides nothing itself, so it is heard only if the check also sees a hook inherited from a
// base class.
class InheritsTriggerStay final : public HearsTriggerStay {};
class HearsCollisionExit final : public engine::Component {
 public:
  // The empty body still counts: having the override is what matters, not what it does.
  void OnCollisionExit(const engine::Collision&) override {}
};
class HearsNothing final : public engine::Component {
 public:
  void OnUpdate() override {}
};

TEST_F(PhysicsTest, AComponentHearsTheContactsItsTypeHasHooksFor) {
  SceneObject& o = Object("o", {0, 0, 0});
  struct Case {
    const engine::Component* c;
    bool triggers, collisions;
  } cases[] = {
      {o.AddComponent<HearsNothing>(), false, false},
      {o.AddComponent<HearsTriggerStay>(), true, false},
      {o.AddComponent<InheritsTriggerStay>(), true, false},
      {o.AddComponent<HearsCollisionExit>(), false, true},
      {o.AddComponent<ContactLog>(), true, true},
      {o.AddComponent<engine::BoxCollider>(), false, false},
  };
  for (const Case& c : cases) {
    // typeid on the dereferenced pointer gives the component's real type, since Component is
    // polymorphic, so a failure names the right case.
    EXPECT_EQ(c.c->HearsTriggers(), c.triggers) << typeid(*c.c).name();
    EXPECT_EQ(c.c->HearsCollisions(), c.collisions) << typeid(*c.c).name();
  }
}

// A kinematic trigger that rocks inside a static box, and who listens: a
// trigger pair nobody hears is not tested at all (no manifold), and is once
// someone on either side has a trigger hook; collision hooks do not count.
enum class Listener { None, OnStaticSide, OnTriggerSide, CollisionsOnly };
std::string ListenerName(Listener l) {
  switch (l) {
    case Listener::None: return "None";
    case Listener::OnStaticSide: return "OnStaticSide";
    case Listener::OnTriggerSide: return "OnTriggerSide";
    case Listener::CollisionsOnly: return "CollisionsOnly";
  }
  return "?";
}
class UnheardTriggerTest : public PhysicsTest, public ::testing::WithParamInterface<Listener> {};

TEST_P(UnheardTriggerTest, ATriggerPairIsTestedOnlyWhereSomeoneHearsIt) {
  SceneObject& wall = Box("wall", {0, 0, 0}, {4, 4, 4});
  SceneObject& probe = Box("probe", {0, 0, 0});
  probe.GetComponent<engine::BoxCollider>()->SetTrigger(true);
  Body(probe, /*kinematic=*/true, /*gravity=*/false);
  // Shifts the probe between x = 0 and x = 0.01, so it keeps moving but never leaves the 4-unit
  // wall around it. The pair overlaps throughout, and a missing manifold can't be put down to
  // distance.
  auto rock = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      probe.GetTransform().SetPosition({0.01f * static_cast<float>(i % 2), 0, 0});
      Step();
    }
  };
  // Run before anyone listens, so the hook is added to a pair that already overlaps and has to be
  // picked up from there.
  rock(5);
  EXPECT_EQ(physics.CurrentLoad().manifolds, 0) << "nobody hears this pair yet";

  // Stays null for None and for CollisionsOnly, which puts both on the side that expects no
  // manifold.
  HearsTriggerStay* hearer = nullptr;
  switch (GetParam()) {
    case Listener::None: break;
    case Listener::OnStaticSide: hearer = wall.AddComponent<HearsTriggerStay>(); break;
    case Listener::OnTriggerSide: hearer = probe.AddComponent<HearsTriggerStay>(); break;
    case Listener::CollisionsOnly: wall.AddComponent<HearsCollisionExit>(); break;
  }
  rock(5);
  const bool heard = hearer != nullptr;
  EXPECT_EQ(physics.CurrentLoad().manifolds, heard ? 1 : 0);
  if (hearer) {
    // Of the five frames one may go to the enter, leaving four stays at most; asking for three
    // allows one frame more.
    EXPECT_GE(hearer->stays, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Listeners, UnheardTriggerTest,
                         ::testing::Values(Listener::None, Listener::OnStaticSide, Listener::OnTriggerSide,
                                           Listener::CollisionsOnly),
                         [](const auto& info) { return ListenerName(info.param); });

}  // namespace
