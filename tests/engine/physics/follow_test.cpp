// The simulation follows only what changed: a body or collider whose own
// transform, or one above it, moved is placed again, however the move came
// (several writes in one frame, a parent several levels up, a reparent),
// and a kinematic body written again where it stands lets Bullet rest.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace {

using engine::RaycastHit;
using engine::SceneObject;
using kesto_test::ContactLog;
using kesto_test::PhysicsTest;

class Follow : public PhysicsTest {
 protected:
  // Where a ray down along x = at finds the top of something, or -1.
  float TopAt(float x) {
    RaycastHit hit;
    if (!physics.Raycast({x, 10, 0}, {0, -1, 0}, &hit, 20.0f, ~0u)) return -1.0f;
    return hit.point.y;
  }
};

TEST_F(Follow, CollidersBelowAMovedAncestorArePlacedAgain) {
  // A grandparent, a parent and a box on each of: a standalone collider,
  // a kinematic body, a trigger on a kinematic body (the trigger is found by
  // overlap, the solids by rays).
  SceneObject& top = Object("top", {0, 0, 0});
  SceneObject& mid = Object("mid", {0, 0, 0}, &top.GetTransform());
  SceneObject& wall = Object("wall", {0, 1, 0}, &mid.GetTransform());
  wall.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  SceneObject& cart = Object("cart", {0, 3, 0}, &mid.GetTransform());
  cart.AddComponent<engine::BoxCollider>(glm::vec3(1.0f));
  Body(cart, /*kinematic=*/true, /*gravity=*/false);
  Step(30);  // long quiet: nothing is looked at any more
  EXPECT_NEAR(TopAt(0.0f), 3.5f, 1e-4f);

  // Two writes in one frame (the second meets a stale cache and reaches no
  // one) and no reads between: the last one holds.
  top.GetTransform().SetPosition({4, 0, 0});
  top.GetTransform().SetPosition({8, 0, 0});
  Step();
  EXPECT_LT(TopAt(0.0f), 0.0f);
  EXPECT_NEAR(TopAt(8.0f), 3.5f, 1e-4f);

  // The cart goes; the wall, now the highest, is found where its parent is.
  cart.GetTransform().SetParent(nullptr);
  cart.GetTransform().SetPosition({20, 0, 0});
  mid.GetTransform().SetLocalPosition({0, 2, 0});
  Step();
  EXPECT_NEAR(TopAt(8.0f), 3.5f, 1e-4f);
  EXPECT_NEAR(TopAt(20.0f), 0.5f, 1e-4f);

  // A layer change alone is seen.
  mid.GetTransform().SetLocalPosition({0, 0, 0});
  Step();
  wall.SetLayer(5);
  Step();
  RaycastHit hit;
  EXPECT_FALSE(physics.Raycast({8, 10, 0}, {0, -1, 0}, &hit, 20.0f, ~(1u << 5)));
  EXPECT_TRUE(physics.Raycast({8, 10, 0}, {0, -1, 0}, &hit, 20.0f, 1u << 5));
}

TEST_F(Follow, TriggerOnABodyFollowsTheBodysWriteBack) {
  // A falling body carries a wide trigger on a child past a marker beside
  // its path: the trigger meets it only if it is placed after each of the
  // body's steps.
  SceneObject& ball = Object("ball", {0, 6, 0});
  ball.AddComponent<engine::SphereCollider>(0.5f);
  Body(ball);
  SceneObject& sensor = Object("sensor", {0, 0, 0}, &ball.GetTransform());
  sensor.AddComponent<engine::BoxCollider>(glm::vec3(2.0f))->SetTrigger(true);
  ContactLog& log = Log(sensor);
  Box("mark", {1.2f, 2, 0}, glm::vec3(0.5f));
  StepSeconds(1.5);
  EXPECT_TRUE(log.Saw("trigger enter mark"));
  EXPECT_TRUE(log.Saw("trigger exit mark"));
}

TEST_F(Follow, KinematicBodyWrittenInPlaceFallsAsleep) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  SceneObject& carrier = Box("carrier", {0, 0.5f, 0});
  Body(carrier, /*kinematic=*/true, /*gravity=*/false);
  // The game writes its pose every frame, moving it for a while, then
  // standing still.
  for (int i = 0; i < 30; ++i) {
    carrier.GetTransform().SetPosition({0.05f * static_cast<float>(i), 0.5f, 0});
    Step();
  }
  EXPECT_EQ(physics.CurrentLoad().awake_bodies, 1);
  const glm::vec3 still = carrier.GetTransform().Position();
  for (int i = 0; i < 200; ++i) {  // beyond Bullet's two seconds to rest
    carrier.GetTransform().SetPosition(still);
    Step();
  }
  EXPECT_EQ(physics.CurrentLoad().awake_bodies, 0);
  // A real move wakes it and it pushes as before.
  SceneObject& crate = Box("crate", {2.5f, 0.5f, 0});
  Body(crate);
  Step(10);
  for (int i = 0; i < 40; ++i) {
    carrier.GetTransform().Translate({0.05f, 0, 0});
    Step();
  }
  EXPECT_GT(crate.GetTransform().Position().x, 3.3f);
}

}  // namespace
