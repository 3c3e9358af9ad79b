#include "engine/render/mesh.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>

#include "engine/core/log.h"

namespace engine {
namespace {

struct PrimitiveCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  glm::vec3 size;  // expected bounds size
  std::size_t vertices;
  std::size_t triangles;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

// Every primitive: consistent arrays, unit normals, bounds of the promised
// size, and triangles wound so that their face normal agrees with the
// vertex normals (the renderer culls by that winding).
TEST_P(PrimitiveTest, ShapeNormalsAndWinding) {
  const PrimitiveCase& c = GetParam();
  auto mesh = c.make();
  ASSERT_TRUE(mesh->IsWellFormed());
  EXPECT_EQ(mesh->VertexCount(), c.vertices);
  EXPECT_EQ(mesh->TriangleCount(), c.triangles);
  ASSERT_EQ(mesh->Normals().size(), mesh->VertexCount());
  ASSERT_EQ(mesh->Uvs().size(), mesh->VertexCount());
  for (const auto& n : mesh->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
  const glm::vec3 size = mesh->GetBounds().Size();
  EXPECT_NEAR(size.x, c.size.x, 1e-4f);
  EXPECT_NEAR(size.y, c.size.y, 1e-4f);
  EXPECT_NEAR(size.z, c.size.z, 1e-4f);

  const auto& p = mesh->Positions();
  const auto& n = mesh->Normals();
  const auto& idx = mesh->Indices();
  int checked = 0;
  for (std::size_t t = 0; t < idx.size(); t += 3) {
    const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
    if (glm::length(face) < 1e-6f) continue;  // pole slivers
    const glm::vec3 avg = n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]];
    EXPECT_GT(glm::dot(face, avg), 0.0f) << c.name << " triangle " << t / 3 << " winds inward";
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveTest,
    ::testing::Values(
        PrimitiveCase{"box", [] { return Mesh::MakeBox(); }, {1, 1, 1}, 24, 12},
        PrimitiveCase{"flat box",
                      [] {
                        return Mesh::MakeBox({2.0f, 0.2f, 1.0f});
                      },
                      {2, 0.2f, 1},
                      24,
                      12},
        PrimitiveCase{"sphere", [] { return Mesh::MakeSphere(0.5f, 8, 4); }, {1, 1, 1}, 9 * 5, 8 * 4 * 2},
        PrimitiveCase{"capsule", [] { return Mesh::MakeCapsule(0.5f, 2.0f, 8, 2); }, {1, 2, 1}, 9 * 6, 8 * 5 * 2},
        PrimitiveCase{"cylinder", [] { return Mesh::MakeCylinder(0.5f, 2.0f, 8); }, {1, 2, 1}, 18 + 2 * 10, 16 + 2 * 8},
        PrimitiveCase{"quad", [] { return Mesh::MakeQuad(); }, {1, 1, 0}, 4, 2},
        PrimitiveCase{"plane",
                      [] {
                        return Mesh::MakePlane({10, 10}, 2, 3);
                      },
                      {10, 0, 10},
                      12,
                      12}),
    [](const auto& info) {
      std::string s = info.param.name;
      for (auto& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

TEST(MeshTest, QuadFacesTheCameraLookingAlongZ) {
  auto quad = Mesh::MakeQuad();
  for (const auto& n : quad->Normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

TEST(MeshTest, CapsuleNeverShorterThanItsSphere) {
  auto m = Mesh::MakeCapsule(0.5f, 0.2f);
  EXPECT_NEAR(m->GetBounds().Size().y, 1.0f, 1e-4f);
}

TEST(MeshTest, EditsBumpVersionAndRefreshBounds) {
  Mesh m("road");
  const auto v0 = m.Version();
  m.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 0, 4}});
  EXPECT_GT(m.Version(), v0);
  EXPECT_EQ(m.GetBounds().Max(), glm::vec3(1, 0, 4));

  const auto v1 = m.Version();
  m.EditPositions()[2].y = 2.0f;
  EXPECT_GT(m.Version(), v1);
  m.RecalculateBounds();
  EXPECT_EQ(m.GetBounds().Max(), glm::vec3(1, 2, 4));

  Mesh copy(m);
  EXPECT_NE(copy.Id(), m.Id());
  EXPECT_EQ(copy.Positions(), m.Positions());
}

TEST(MeshTest, RecalculatedNormalsFollowWindingAndWeighting) {
  Mesh m;
  // Two triangles sharing an edge, one lying flat and one standing up; the
  // shared vertices get the area-weighted blend.
  m.SetPositions({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 2, 0}});
  m.SetIndices({0, 1, 2, 0, 1, 3});
  m.RecalculateNormals();
  const auto& n = m.Normals();
  EXPECT_NEAR(n[2].y, 1.0f, 1e-5f);   // only in the flat triangle (faces +y)
  EXPECT_NEAR(n[3].x, -1.0f, 1e-5f);  // only in the upright one (faces -x)
  // Vertex 0: flat area 0.5, upright area 1 -> (-1, 0.5, 0) normalised.
  const glm::vec3 expected = glm::normalize(glm::vec3(-1.0f, 0.5f, 0.0f));
  EXPECT_NEAR(glm::distance(n[0], expected), 0.0f, 1e-5f);
}

TEST(MeshTest, BadIndicesAreDroppedWithALogLine) {
  LogCapture log;
  Mesh m("broken");
  m.SetPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.SetIndices({0, 1, 2, 0, 1, 7, 2, 1});
  EXPECT_EQ(m.Indices(), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Mesh 'broken': 8 indices is not a whole number of triangles"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Mesh 'broken': 1 triangles point past its 3 vertices"));
}

// A mesh given its geometry again and again (a road as the track is laid)
// holds just the latest: fewer vertices leave nothing of the larger one
// behind, its bounds follow, and bad triangles still go with a log line.
TEST(MeshTest, GeometrySetAgainReplacesEveryListAndTheBounds) {
  LogCapture log;
  Mesh m("road");
  m.SetGeometry({{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {4, 0, 4}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 2, 1, 1, 2, 3});
  EXPECT_EQ(m.TriangleCount(), 2u);
  const auto first = m.Version();
  m.SetGeometry({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {{0, 0}, {1, 0}, {0, 1}},
                {0, 2, 1, 0, 2, 5});
  EXPECT_GT(m.Version(), first);
  EXPECT_EQ(m.VertexCount(), 3u);
  EXPECT_EQ(m.Normals().size(), 3u);
  EXPECT_EQ(m.Uvs().size(), 3u);
  EXPECT_EQ(m.Indices(), (std::vector<std::uint32_t>{0, 2, 1}));
  EXPECT_NEAR(m.GetBounds().center.x, 0.5f, 1e-5f);
  EXPECT_NEAR(m.GetBounds().extents.z, 0.5f, 1e-5f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Mesh 'road': 1 triangles point past its 3 vertices"));
}

TEST(MeshTest, TransformedBoundsEncloseRotatedBox) {
  const Bounds b{{0, 0, 0}, {1, 0.5f, 0.5f}};
  const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(10, 0, 0)) *
                      glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                      glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
  const Bounds w = b.Transformed(m);
  EXPECT_NEAR(w.center.x, 10.0f, 1e-5f);
  EXPECT_NEAR(w.extents.x, 1.0f, 1e-5f);
  EXPECT_NEAR(w.extents.y, 1.0f, 1e-5f);
  EXPECT_NEAR(w.extents.z, 2.0f, 1e-5f);
}

TEST(MeshTest, SharedPrimitivesAreOnePerKind) {
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Box));
  EXPECT_NE(Mesh::Primitive(PrimitiveType::Box), Mesh::Primitive(PrimitiveType::Sphere));
  EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->GetBounds().Size().x, 10.0f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The water lifts a plane's vertices and asks for normals from the heights
// alone: they must be the general area-weighted normals, corners, edges and
// inside, on a bumpy surface and on a grid of uneven spacing.
TEST(MeshTest, GridNormalsFromHeightsAreTheGeneralOnes) {
  for (bool uneven : {false, true}) {
    auto plane = Mesh::MakePlane(glm::vec2(600.0f, 300.0f), 20, 7);
    ASSERT_EQ(plane->GridShape(), glm::ivec2(21, 8));
    std::vector<glm::vec3>& p = plane->EditPositions();
    for (std::size_t k = 0; k < p.size(); ++k) {
      const float f = static_cast<float>(k);
      p[k].y = 7.0f * std::sin(f * 0.7f) + 3.0f * std::cos(f * 1.3f);
      if (uneven) {
        p[k].x *= 1.0f + 0.002f * std::abs(p[k].x);
        p[k].z = p[k].z * p[k].z * 0.01f + p[k].z;
      }
    }
    ASSERT_EQ(plane->GridShape(), glm::ivec2(21, 8));
    Mesh general(*plane);
    general.RecalculateNormals();
    const auto v = plane->Version();
    plane->RecalculateGridNormals(plane->GridShape());
    EXPECT_GT(plane->Version(), v);
    ASSERT_EQ(plane->Normals().size(), general.Normals().size());
    for (std::size_t k = 0; k < general.Normals().size(); ++k)
      ASSERT_LT(glm::distance(plane->Normals()[k], general.Normals()[k]), 1e-5f) << "vertex " << k;
  }
}

TEST(MeshTest, OnlyAPlaneLaidOutGridWiseHasAGridShape) {
  EXPECT_EQ(Mesh::MakePlane()->GridShape(), glm::ivec2(11, 11));
  EXPECT_EQ(Mesh::MakeBox()->GridShape(), glm::ivec2(0, 0));
  EXPECT_EQ(Mesh().GridShape(), glm::ivec2(0, 0));
  // A vertex moved off its column, a triangle wound the other way.
  auto moved = Mesh::MakePlane(glm::vec2(10.0f), 4, 4);
  moved->EditPositions()[7].x += 0.1f;
  EXPECT_EQ(moved->GridShape(), glm::ivec2(0, 0));
  auto flipped = Mesh::MakePlane(glm::vec2(10.0f), 4, 4);
  std::vector<std::uint32_t> idx = flipped->Indices();
  std::swap(idx[7], idx[8]);
  flipped->SetIndices(idx);
  EXPECT_EQ(flipped->GridShape(), glm::ivec2(0, 0));
  // A shape that does not fit the mesh gets the general normals.
  auto box = Mesh::MakeBox();
  box->RecalculateGridNormals({3, 8});
  Mesh general(*box);
  general.RecalculateNormals();
  EXPECT_EQ(box->Normals(), general.Normals());
}

}  // namespace
}  // namespace engine
