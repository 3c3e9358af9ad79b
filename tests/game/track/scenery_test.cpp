// The scenery: rolling water and drifting clouds.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/object_pool.h"
#include "game/core/track_links.h"
#include "game/track/cloud_creator.h"
#include "game/track/scenery_templates.h"
#include "game/track/waves.h"
#include "support/world_fixture.h"

namespace {

class SceneryTest : public kesto_test::WorldTest {
 protected:
  // The resolution is written after the component is added, so it reaches the component unchecked
  // and a test can hand it zero or a negative. Each call makes another water object in the same
  // world.
  game::Waves* Water(float resolution) {
    auto& o = world.CreateObject("Water");
    o.AddComponent<engine::MeshRenderer>(engine::Mesh::MakePlane(glm::vec2(100.0f), 10, 10), nullptr);
    auto* w = o.AddComponent<game::Waves>();
    w->scale = 2.0f;
    w->resolution = resolution;
    return w;
  }
  // This is a reference to the mesh's own positions, not a snapshot: a test that wants to keep one
  // frame has to copy the vector.
  static const std::vector<glm::vec3>& Vertices(game::Waves* w) {
    return w->GetComponent<engine::MeshRenderer>()->GetMesh()->Positions();
  }
};

TEST_F(SceneryTest, TheWaterRollsWithinItsScaleAndMovesWithTime) {
  game::Waves* w = Water(20.0f);
  Step();
  // Copied by value, because the second read is compared with it. A reference would compare the
  // surface with itself and find no movement.
  const std::vector<glm::vec3> first = Vertices(w);
  float lo = 1e9f, hi = -1e9f;
  for (const auto& v : first) {
    lo = std::min(lo, v.y);
    hi = std::max(hi, v.y);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 2.0f);
  EXPECT_GT(hi - lo, 0.1f);  // not flat
  StepSeconds(1.0);
  // Only the largest change counts, since a single vertex may happen to return to its old height.
  // x and z must stay as they were: the water moves up and down only.
  float moved = 0.0f;
  for (std::size_t i = 0; i < first.size(); ++i) {
    moved = std::max(moved, std::abs(Vertices(w)[i].y - first[i].y));
    EXPECT_FLOAT_EQ(Vertices(w)[i].x, first[i].x);
    EXPECT_FLOAT_EQ(Vertices(w)[i].z, first[i].z);
  }
  EXPECT_GT(moved, 0.01f);
}

TEST_F(SceneryTest, AWaterResolutionOfZeroOrLessRollsAtOneWithALogLine) {
  // Each bad value gets its own water and two frames to be mended.
  for (float bad : {0.0f, -3.0f}) {
    game::Waves* w = Water(bad);
    Step(2);
    EXPECT_FLOAT_EQ(w->resolution, 1.0f);
    for (const auto& v : Vertices(w)) ASSERT_TRUE(std::isfinite(v.y));
  }
  EXPECT_TRUE(log.Contains("resolution of 0"));
}

// The surface is lifted when it is read, but reads as if each frame had
// lifted it: read late, it is the last frame's (not one made with settings
// changed since), and an edit made after a frame stands.
TEST_F(SceneryTest, TheWaterReadsAsTheLastFrameLiftedItHoweverLateItIsRead) {
  game::Waves* w = Water(20.0f);
  auto& mesh = *w->GetComponent<engine::MeshRenderer>()->GetMesh();
  Step();
  const std::vector<glm::vec3> flat_xz = Vertices(w);
  Step(3);
  // The heights are asked for before scale and position change, so they hold scale 2 at the old
  // place. The surface itself is not read between the last frame and those changes, which makes
  // the read below a late one.
  std::vector<float> expected;
  for (const auto& v : flat_xz) expected.push_back(w->HeightAt(v.x, v.z));
  // Changed after the frame: the next frame's business.
  w->scale = 50.0f;
  w->GetTransform().SetPosition({7.0f, 0.0f, 3.0f});
  const std::vector<glm::vec3>& now = Vertices(w);
  ASSERT_EQ(now.size(), expected.size());
  for (std::size_t i = 0; i < now.size(); ++i) ASSERT_FLOAT_EQ(now[i].y, expected[i]) << i;
  // The scale is already 50 here, but no frame has run with it, so the bounds still answer for
  // scale 2. After the next frame they go above 2.
  EXPECT_LE(mesh.GetBounds().Max().y, 2.0f);
  // A copy is of the surface as it reads.
  Step();
  const engine::Mesh copy(mesh);
  EXPECT_GT(copy.GetBounds().Max().y, 2.0f);
  EXPECT_EQ(copy.Positions(), mesh.Positions());
  Step();
  // A lift still waiting from the frame before has to be done before this write. Done at the next
  // read instead, it would overwrite the 123.
  mesh.EditPositions()[0].y = 123.0f;
  EXPECT_FLOAT_EQ(Vertices(w)[0].y, 123.0f);
}

TEST_F(SceneryTest, WithNoRunTheFirstCloudComesAtOnceAndTheRestEveryFewSecondsUpToEleven) {
  game::RegisterSceneryTemplates(world);
  auto* pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
  for (const char* name : {"Cloud_1", "Cloud_2"}) {
    pool->assetPaths.push_back(std::string("Prefabs/Misc/") + name);
    pool->assetDetails.push_back({game::PoolItemSettings{1}, name, "Misc"});
  }
  pool->Init(nullptr);
  Step(4);
  auto* creator = world.CreateObject("Clouds").AddComponent<game::CloudCreator>();
  // Far ends, so no cloud arrives while the test counts.
  creator->minMoveX = -5000.0f;
  creator->maxMoveX = -6000.0f;
  Step();
  EXPECT_EQ(creator->cloudCount, 1);
  // The wait is read from the creator, as it may be anything from 3 to 5 seconds. With a gap of 4
  // the count is checked at about 3.9 seconds (still one) and 4.1 (two).
  const float gap = creator->nextCloudTime - creator->lastCloudTime;
  EXPECT_GE(gap, 3.0f);
  EXPECT_LE(gap, 5.0f);
  StepSeconds(gap - 0.1);
  EXPECT_EQ(creator->cloudCount, 1);
  StepSeconds(0.2);
  EXPECT_EQ(creator->cloudCount, 2);
  // Nine more clouds at no more than 5 seconds each need at most 45 seconds, so 60 is enough to
  // reach eleven and to show that the count stops there.
  StepSeconds(60.0);
  EXPECT_EQ(creator->cloudCount, 11);
}

TEST_F(SceneryTest, ACloudFadesWithItsDistanceAlongTheRoadAndGoesBackAtItsEnd) {
  game::RegisterSceneryTemplates(world);
  auto* pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
  pool->assetPaths.push_back("Prefabs/Misc/Cloud_1");
  pool->assetDetails.push_back({game::PoolItemSettings{1}, "Cloud_1", "Misc"});
  pool->Init(nullptr);
  Step(4);
  auto& runner = world.CreateObject("Runner");
  // The link is static and outlives the test's world, hence the Reset at the end. The runner is
  // left where it was created while the cloud is placed at z 75.
  game::TrackLinks::localPlayer = &runner;
  auto* creator = world.CreateObject("Clouds").AddComponent<game::CloudCreator>();
  creator->nextCloudTime = 1e9f;  // it makes none of its own here
  engine::SceneObject* o = pool->GetItemFromPool("Misc", "Cloud_1");
  ASSERT_NE(o, nullptr);
  auto* cloud = o->GetComponent<game::Cloud>();
  EXPECT_FLOAT_EQ(cloud->Alpha(), 0.0f);
  o->GetTransform().SetPosition({0.0f, 10.0f, 75.0f});
  cloud->Init(*creator, {-2.0f, 10.0f, 75.0f}, 1.0f);
  // Taken after Init, so the check below sees only what the cloud's end does to the count.
  const int before = creator->cloudCount;
  Step();
  EXPECT_NEAR(cloud->Alpha(), 0.85f * 0.5f, 0.01f);
  StepSeconds(1.5);
  EXPECT_FALSE(cloud->alive);
  EXPECT_EQ(creator->cloudCount, before - 1);
  EXPECT_TRUE(pool->IsIdle(*o));
  game::TrackLinks::localPlayer.Reset();
}

}  // namespace
