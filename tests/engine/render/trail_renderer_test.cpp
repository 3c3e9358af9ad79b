/*
 * Moves objects and steps the world to watch a trail gain and lose points, then checks the width
 * and colour along it. Points come and go during steps, so a new position shows up in the trail
 * only after the next one.
 */
#include "engine/render/trail_renderer.h"

#include <gtest/gtest.h>

#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

TEST_F(WorldTest, TrailDropsPointsByDistanceAndExpiresThem) {
  auto& o = world.CreateObject("runner");
  auto* trail = o.AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->min_vertex_distance = 1.0f;
  Step();
  ASSERT_EQ(trail->Points().size(), 1u);
  o.GetTransform().SetPosition({0, 0, 0.5f});
  Step();
  EXPECT_EQ(trail->Points().size(), 1u);  // not far enough yet
  o.GetTransform().SetPosition({0, 0, 1.2f});
  Step();
  // Distance counts from the last dropped point at z = 0: 1.2 passes the threshold of 1, while the
  // 0.7 moved since the previous step would not.
  ASSERT_EQ(trail->Points().size(), 2u);
  EXPECT_EQ(trail->Points().back().position, glm::vec3(0, 0, 1.2f));

  trail->emitting = false;
  o.GetTransform().SetPosition({0, 0, 5});
  // Longer than the 0.5 s that points live.
  StepSeconds(0.6);
  EXPECT_TRUE(trail->Points().empty());  // expired, none added while not emitting

  trail->emitting = true;
  Step();
  EXPECT_EQ(trail->Points().size(), 1u);
  trail->Clear();
  EXPECT_TRUE(trail->Points().empty());
}

TEST_F(WorldTest, TrailWidthAndColourRunFromHeadToTail) {
  auto& o = world.CreateObject("t");
  auto* trail = o.AddComponent<TrailRenderer>();
  trail->start_width = 2.0f;
  trail->end_width = 0.0f;
  trail->start_color = {1, 0, 0, 1};
  trail->end_color = {0, 0, 1, 0};
  // 2 + 0.25 * (0 - 2) = 1.5.
  EXPECT_FLOAT_EQ(trail->WidthAt(0.25f), 1.5f);
  EXPECT_EQ(trail->ColorAt(0.5f), glm::vec4(0.5f, 0, 0.5f, 0.5f));
  EXPECT_FLOAT_EQ(trail->WidthAt(3.0f), 0.0f);  // clamped
}

TEST_F(WorldTest, TrailStartsFreshWhenItsObjectComesBack) {
  auto& o = world.CreateObject("pooled");
  auto* trail = o.AddComponent<TrailRenderer>();
  trail->min_vertex_distance = 0.0f;
  Step(3);
  EXPECT_FALSE(trail->Points().empty());
  o.SetActive(false);
  // If the old points survived, the trail would stretch 100 units from the old place to the new
  // one.
  o.GetTransform().SetPosition({100, 0, 0});
  o.SetActive(true);
  EXPECT_TRUE(trail->Points().empty());
}

}  // namespace
}  // namespace engine
