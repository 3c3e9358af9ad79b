// Road ribbons built from spline paths, and their upkeep when paths change.
#include "engine/spline/road_mesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/spline/spline_path.h"
#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

std::vector<SplinePoint> Bend() {
  return {SplinePoint::Smooth({0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 14.0f),
          SplinePoint::Smooth({10, 2, 30}, {4, 0, 8}, {0, 1, 0}, 8.0f),
          SplinePoint::Smooth({10, 2, 60}, {0, 0, 10}, {0, 1, 0}, 8.0f)};
}

// Every triangle faces the way its vertices' normals say, and no index runs
// past the vertices.
void ExpectConsistent(const MeshData& m) {
  ASSERT_EQ(m.positions.size(), m.normals.size());
  ASSERT_EQ(m.positions.size(), m.uvs.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    for (std::size_t k = 0; k < 3; ++k) ASSERT_LT(m.indices[i + k], m.positions.size());
    const glm::vec3& a = m.positions[m.indices[i]];
    const glm::vec3& b = m.positions[m.indices[i + 1]];
    const glm::vec3& c = m.positions[m.indices[i + 2]];
    const glm::vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 0.0f) << "triangle " << i / 3;
    EXPECT_GT(glm::dot(glm::normalize(face), m.normals[m.indices[i]]), 0.9f) << "triangle " << i / 3;
  }
}

class RoadMeshTest : public WorldTest {
 protected:
  SplinePath& MakePath(std::vector<SplinePoint> points) {
    auto* p = world.CreateObject("platform").AddComponent<SplinePath>();
    p->SetPoints(std::move(points), SplineSpace::Local);
    return *p;
  }
};

TEST_F(RoadMeshTest, StraightRoadIsARibbonOfThePathsWidth) {
  SplinePath& path = MakePath({SplinePoint::Smooth({0, 0, 0}, {0, 0, 10}, {0, 1, 0}, 6.0f),
                               SplinePoint::Smooth({0, 0, 30}, {0, 0, 10}, {0, 1, 0}, 6.0f)});
  const MeshData m = BuildRoadMesh(path, 4, 1.0f);
  ExpectConsistent(m);
  ASSERT_EQ(m.positions.size(), 10u);  // five sections, two edges each
  EXPECT_EQ(m.indices.size(), 24u);
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const bool right = i % 2 == 1;
    EXPECT_NEAR(m.positions[i].x, right ? 3.0f : -3.0f, 1e-5f);
    EXPECT_NEAR(m.positions[i].y, 0.0f, 1e-6f);
    EXPECT_NEAR(m.normals[i].y, 1.0f, 1e-6f);
    EXPECT_EQ(m.uvs[i].x, right ? 1.0f : 0.0f);
  }
  EXPECT_NEAR(m.positions.back().z, 30.0f, 1e-4f);
  EXPECT_NEAR(m.uvs.back().y, 30.0f, 1e-4f);
  // The width scale widens it.
  EXPECT_NEAR(BuildRoadMesh(path, 4, 2.0f).positions[1].x, 6.0f, 1e-5f);
}

TEST_F(RoadMeshTest, CurvedRoadFollowsThePathInItsObjectsSpace) {
  SplinePath& path = MakePath(Bend());
  Transform& t = path.GetTransform();
  t.SetPosition({-20, 5, 300});
  t.SetRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
  const int resolution = 6;
  const MeshData m = BuildRoadMesh(path, resolution, 1.0f);
  ExpectConsistent(m);
  const SplineCurve& curve = path.WorldCurve();
  const int sections = curve.SegmentCount() * resolution + 1;
  ASSERT_EQ(m.positions.size(), static_cast<std::size_t>(2 * sections));
  for (int r = 0; r < sections; ++r) {
    // Drawn with the object's transform, each section spans the path's
    // width across its right direction.
    const glm::vec3 left = t.TransformPoint(m.positions[static_cast<std::size_t>(2 * r)]);
    const glm::vec3 right = t.TransformPoint(m.positions[static_cast<std::size_t>(2 * r + 1)]);
    const SplineSample s = curve.EvaluateParameter(static_cast<double>(r) / resolution);
    EXPECT_LT(Distance(0.5f * (left + right), s.position), 1e-3f);
    EXPECT_NEAR(Distance(left, right), s.size, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(right - left), s.right), 0.9999f);
  }
  // Control points get a section each: the middle one, exactly.
  const glm::vec3 mid = 0.5f * (m.positions[static_cast<std::size_t>(2 * resolution)] +
                                m.positions[static_cast<std::size_t>(2 * resolution + 1)]);
  EXPECT_LT(Distance(mid, {10, 2, 30}), 1e-3f);

  // Moving the object leaves the local mesh as it was.
  t.SetPosition({0, 0, 0});
  const MeshData moved = BuildRoadMesh(path, resolution, 1.0f);
  for (std::size_t i = 0; i < m.positions.size(); ++i) EXPECT_LT(Distance(moved.positions[i], m.positions[i]), 1e-3f);
}

TEST_F(RoadMeshTest, ComponentRebuildsWhenThePathChanges) {
  SplinePath& path = MakePath(Bend());
  auto* road = path.Object().AddComponent<RoadMesh>();
  EXPECT_EQ(road->Path(), &path);
  ASSERT_FALSE(road->Mesh().Empty());
  int rebuilt = 0;
  road->meshRebuilt.Add(this, [&](const MeshData&) { ++rebuilt; });
  const unsigned revision = road->Revision();

  // A platform lengthened by its lanes, and later reset while it waits in
  // the pool (inactive): the mesh follows both times.
  const SplinePointSet saved = path.SavePoints();
  path.MoveLastPoint({10, 2, 90}, SplineSpace::Local);
  EXPECT_NEAR(road->Mesh().positions.back().z, 90.0f, 1e-3f);
  path.Object().SetActive(false);
  path.RestorePoints(saved);
  EXPECT_NEAR(road->Mesh().positions.back().z, 60.0f, 1e-3f);
  EXPECT_EQ(rebuilt, 2);
  EXPECT_EQ(road->Revision(), revision + 2);
  path.Object().SetActive(true);

  // Moving the object is no reason to rebuild.
  path.GetTransform().SetPosition({0, 0, 500});
  Step(2);
  EXPECT_EQ(rebuilt, 2);

  road->SetResolution(0);  // logged, taken as 1
  EXPECT_EQ(road->Resolution(), 1);
  EXPECT_EQ(road->Mesh().positions.size(), 6u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "resolution 0"));
}

TEST_F(RoadMeshTest, NoRoadWithoutAPath) {
  SplinePath& single = MakePath({SplinePoint::Smooth({0, 0, 0}, {0, 0, 1})});
  EXPECT_TRUE(BuildRoadMesh(single).Empty());
  auto* road = world.CreateObject("bare").AddComponent<RoadMesh>();
  EXPECT_EQ(road->Path(), nullptr);
  EXPECT_TRUE(road->Mesh().Empty());

  // A road whose path is destroyed never reaches it again and drops its
  // mesh at the next rebuild.
  SplinePath& path = MakePath(Bend());
  road->SetPath(&path);
  ASSERT_FALSE(road->Mesh().Empty());
  world.Destroy(path.Object());
  Step();
  EXPECT_EQ(road->Path(), nullptr);
  road->SetWidthScale(2.0f);
  EXPECT_TRUE(road->Mesh().Empty());
}

}  // namespace
}  // namespace engine
