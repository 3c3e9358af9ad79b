// Ray and sphere casts and overlaps against layer masks.
#include <gtest/gtest.h>

#include <vector>

#include "physics_fixture.h"

namespace {

using engine::LayerMask;
using engine::Physics;
using engine::RaycastHit;
using engine::SceneObject;
using kesto_test::PhysicsTest;

constexpr int kGround = 8;
constexpr int kRunner = 9;

// A floor, a trigger volume and a block on the ground layer, and a runner
// above them on its own layer.
class QueryTest : public PhysicsTest {
 protected:
  QueryTest() {
    floor = &Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    floor->SetLayer(kGround);
    trigger = &Box("trigger", {0, 2, 0}, {4, 1, 4});
    trigger->SetLayer(kGround);
    trigger->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    block = &Box("block", {3, 0.5f, 0});
    block->SetLayer(kGround);
    Body(*block, true);
    runner = &Box("runner", {0, 3.5f, 0});
    runner->SetLayer(kRunner);
    Body(*runner, true);
  }
  SceneObject* floor;
  SceneObject* trigger;
  SceneObject* block;
  SceneObject* runner;
};

TEST_F(QueryTest, SphereCastSkipsTriggersAndLayersOutsideTheMask) {
  RaycastHit hit;
  // From inside the runner, down through the trigger, onto the floor.
  ASSERT_TRUE(Physics::SphereCast({0, 3.5f, 0}, 0.5f, {0, -1, 0}, &hit, 100.0f, LayerMask::Bit(kGround)));
  EXPECT_EQ(hit.object, floor);
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

  // The runner's layer in the mask: it overlaps the start, so it is not hit.
  ASSERT_TRUE(Physics::SphereCast({0, 3.5f, 0}, 0.5f, {0, -1, 0}, &hit, 100.0f, LayerMask::kEverything));
  EXPECT_EQ(hit.object, floor);

  // From higher up the runner is in the way.
  ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, &hit, 100.0f, LayerMask::kEverything));
  EXPECT_EQ(hit.object, runner);
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);

  // Too short, or nothing in the mask.
  EXPECT_FALSE(Physics::SphereCast({0, 3.5f, 0}, 0.5f, {0, -1, 0}, &hit, 2.0f, LayerMask::Bit(kGround)));
  EXPECT_FALSE(Physics::SphereCast({0, 10, 0}, 0.5f, {0, -1, 0}, &hit, 100.0f, LayerMask::Bit(3)));
  // A sphere that misses the block's side by a little but a ray would not.
  ASSERT_TRUE(Physics::SphereCast({2.3f, 5, 0}, 0.5f, {0, -1, 0}, &hit, 100.0f, LayerMask::Bit(kGround)));
  EXPECT_EQ(hit.object, block);
}

TEST_F(QueryTest, RaycastReportsColliderBodyPointAndNormal) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-6, 0.5f, 0}, {2, 0, 0}, &hit, Physics::kInfinity, LayerMask::Bit(kGround)));
  EXPECT_EQ(hit.object, block);
  EXPECT_EQ(hit.body, block->GetComponent<engine::RigidBody>());
  EXPECT_EQ(hit.collider, block->GetComponent<engine::BoxCollider>());
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  EXPECT_NEAR(hit.point.x, 2.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}, &hit));          // no direction
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 1, 0}, &hit));          // nothing above
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit, -1.0f));  // negative distance
}

TEST_F(QueryTest, QueriesSeeCollidersMovedSinceTheLastStep) {
  Step();
  block->GetTransform().SetPosition({0, 0.5f, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, 1}, &hit, 10.0f, LayerMask::Bit(kGround)));
  EXPECT_EQ(hit.object, block);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(QueryTest, ScaleSizesTheShapeAndRescalingRebuildsIt) {
  SceneObject& post = Box("post", {0, 0.5f, -5});
  post.SetLayer(kRunner);
  post.GetTransform().SetLocalScale({2, 1, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, &hit, 10.0f, LayerMask::Bit(kRunner)));
  EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
  post.GetTransform().SetLocalScale({4, 1, 4});
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, &hit, 10.0f, LayerMask::Bit(kRunner)));
  EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST_F(QueryTest, AFrozenBodyUnderAPulsingParentFollowsItsScale) {
  // A pile's anchor that bounces in scale, with a frozen dynamic box on it
  // that the script keeps placing (as a stacked piece is).
  SceneObject& anchor = Object("anchor", {0, 0.5f, -5});
  SceneObject& piece = Box("piece", {0, 0, 0});
  piece.SetLayer(kRunner);
  piece.GetTransform().SetParent(&anchor.GetTransform(), false);
  engine::RigidBody& rb = Body(piece, false, false);
  rb.SetConstraints(engine::Freeze::All);
  Step();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, &hit, 10.0f, LayerMask::Bit(kRunner)));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  for (float s : {1.5f, 2.0f, 1.0f, 3.0f}) {
    anchor.GetTransform().SetLocalScale({s, 1, s});
    piece.GetTransform().SetLocalPosition({0, 0, 0});
    Step();
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, &hit, 10.0f, LayerMask::Bit(kRunner))) << s;
    EXPECT_NEAR(hit.distance, 5.0f - 0.5f * s, 1e-3f) << s;
    EXPECT_NEAR(piece.GetTransform().Position().z, -5.0f, 1e-4f) << s;
  }
  // Moved sideways with its anchor, it is found there and not where it was.
  anchor.GetTransform().SetLocalPosition({4, 0.5f, -5});
  piece.GetTransform().SetLocalPosition({0, 0, 0});
  Step();
  EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {0, 0, -1}, &hit, 10.0f, LayerMask::Bit(kRunner)));
  EXPECT_TRUE(Physics::Raycast({4, 0.5f, 0}, {0, 0, -1}, &hit, 10.0f, LayerMask::Bit(kRunner)));
}

TEST_F(QueryTest, OverlapSphereFindsSolidsInTheMask) {
  auto found = Physics::OverlapSphere({1.5f, 0.5f, 0}, 1.2f, LayerMask::Bit(kGround));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(&found[0]->Object(), floor);
  EXPECT_EQ(&found[1]->Object(), block);
  EXPECT_TRUE(Physics::OverlapSphere({0, 2, 0}, 0.4f).empty());  // only the trigger is there
}

TEST_F(QueryTest, MeshColliderIsGroundForBodiesAndCasts) {
  SceneObject& ramp = Object("ramp", {20, 0, 0});
  ramp.SetLayer(kGround);
  auto* mesh = ramp.AddComponent<engine::MeshCollider>();
  // Two triangles making a 4 x 4 square at y = 1, and one with a bad index.
  mesh->SetMesh({{-2, 1, -2}, {2, 1, -2}, {2, 1, 2}, {-2, 1, 2}}, {0, 2, 1, 0, 3, 2, 0, 1, 9});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "1 triangles had an index out of range"));
  EXPECT_EQ(mesh->Indices().size(), 6u);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({20, 5, 0}, {0, -1, 0}, &hit, 10.0f, LayerMask::Bit(kGround)));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);

  SceneObject& ball = Object("ball", {20, 3, 0});
  ball.AddComponent<engine::SphereCollider>(0.5f);
  Body(ball);
  StepSeconds(2.0);
  EXPECT_NEAR(ball.GetTransform().Position().y, 1.5f, 0.05f);
}

TEST_F(QueryTest, AStandaloneColliderThatGrowsAndShrinksTouchesAsItsSizeSays) {
  // A trigger on its own (no body) that grows over a kinematic block beside
  // it and shrinks back, a little each frame, as laid blocks scale in.
  SceneObject& zone = Box("zone", {0, 0.5f, -6}, {1, 1, 1});
  zone.GetComponent<engine::BoxCollider>()->SetTrigger(true);
  SceneObject& crate = Box("crate", {2.5f, 0.5f, -6}, {1, 1, 1});
  Body(crate, true);
  kesto_test::ContactLog& log = Log(crate);
  std::vector<int> enters, exits;
  for (int i = 0; i <= 80; ++i) {
    const float s = 1.0f + 4.0f * (i <= 40 ? static_cast<float>(i) : static_cast<float>(80 - i)) / 40.0f;
    zone.GetTransform().SetLocalScale({s, 1, s});
    const std::size_t before = log.lines.size();
    Step();
    for (std::size_t k = before; k < log.lines.size(); ++k) {
      if (log.lines[k] == "trigger enter zone") enters.push_back(i);
      if (log.lines[k] == "trigger exit zone") exits.push_back(i);
    }
  }
  // Touching from a width of 4 (half 2, the crate's near face), first at
  // frame 30 and last at frame 50.
  ASSERT_EQ(enters.size(), 1u);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_NEAR(enters[0], 30, 1);
  EXPECT_NEAR(exits[0], 51, 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 0.5f, -6}, {1, 0, 0}, &hit, 10.0f, ~0u));
  EXPECT_EQ(hit.object, &crate);  // the trigger is passed over; back to its first size
}

}  // namespace
