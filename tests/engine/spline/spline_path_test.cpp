// Spline paths on scene objects: spaces, edits, saving, the rebuild event and
// paths joined end to end.
#include "engine/spline/spline_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

// A platform-like path: starts at the local origin heading +z with up +y.
std::vector<SplinePoint> BendPoints(float turn_x, float climb, float length) {
  const glm::vec3 end(turn_x, climb, length);
  const glm::vec3 end_dir = glm::normalize(glm::vec3(turn_x, climb * 0.5f, length * 0.5f));
  return {SplinePoint::Smooth({0, 0, 0}, {0, 0, length / 3}, {0, 1, 0}, 16.0f),
          SplinePoint::Smooth(end, end_dir * (length / 3), {0, 1, 0}, 12.0f)};
}

class SplinePathTest : public WorldTest {
 protected:
  SplinePath& MakePath(const std::string& name, std::vector<SplinePoint> points,
                       SplineSpace space = SplineSpace::Local) {
    SceneObject& o = world.CreateObject(name);
    auto* p = o.AddComponent<SplinePath>();
    p->SetPoints(std::move(points), space);
    return *p;
  }
};

TEST_F(SplinePathTest, LocalPathFollowsItsObject) {
  SplinePath& path =
      MakePath("p", {SplinePoint::Smooth({0, 0, 0}, {0, 0, 2}), SplinePoint::Smooth({0, 0, 10}, {0, 0, 2})});
  Transform& t = path.GetTransform();
  t.SetPosition({10, 1, 5});
  t.SetRotation(Yaw(90));  // local +z runs along world +x
  t.SetLocalScale(glm::vec3(2.0f));

  EXPECT_LT(Distance(path.Evaluate(0).position, {10, 1, 5}), 1e-5f);
  EXPECT_LT(Distance(path.Evaluate(1).position, {30, 1, 5}), 1e-4f);
  EXPECT_NEAR(path.Length(), 20.0, 1e-4);
  EXPECT_LT(Distance(path.Evaluate(0.5).forward, {1, 0, 0}), 1e-5f);
  EXPECT_NEAR(path.Project({22, 7, 9}).percent, 0.6, 1e-5);

  // Moving the object moves every answer, without counting as an edit.
  int rebuilt = 0;
  path.rebuilt.Add(this, [&](SplinePath&) { ++rebuilt; });
  const unsigned revision = path.Revision();
  const unsigned world_revision = path.WorldRevision();
  t.SetPosition({0, 0, 0});
  EXPECT_LT(Distance(path.Evaluate(1).position, {20, 0, 0}), 1e-4f);
  EXPECT_EQ(rebuilt, 0);
  EXPECT_EQ(path.Revision(), revision);
  EXPECT_NE(path.WorldRevision(), world_revision);

  // A parent's movement counts too.
  SceneObject& parent = world.CreateObject("parent");
  t.SetParent(&parent.GetTransform(), true);
  parent.GetTransform().SetPosition({0, 0, 100});
  EXPECT_LT(Distance(path.Evaluate(0).position, {0, 0, 100}), 1e-4f);
}

TEST_F(SplinePathTest, WorldPathIgnoresItsObjectAndSpacesConvert) {
  const std::vector<SplinePoint> pts = BendPoints(6, 2, 30);
  SplinePath& path = MakePath("p", pts, SplineSpace::World);
  Transform& t = path.GetTransform();
  t.SetPosition({3, 0, -4});
  t.SetRotation(Yaw(-30));
  EXPECT_EQ(path.Evaluate(1).position, pts[1].position);

  // Switching space keeps the path where it is in the world...
  const SplineSample before = path.Evaluate(0.4);
  path.SetSpace(SplineSpace::Local);
  EXPECT_EQ(path.Space(), SplineSpace::Local);
  EXPECT_LT(Distance(path.Evaluate(0.4).position, before.position), 1e-4f);
  EXPECT_LT(Distance(path.Evaluate(0.4).up, before.up), 1e-5f);
  // ...and the stored points are now the object's local view of them.
  const SplinePoint local_end = path.GetPoint(1, SplineSpace::Local);
  EXPECT_LT(Distance(local_end.position, t.InverseTransformPoint(pts[1].position)), 1e-4f);
  EXPECT_LT(Distance(path.GetPoint(1, SplineSpace::World).tangent_in, pts[1].tangent_in), 1e-4f);
  // From now on it moves with the object.
  t.SetPosition({3, 0, 6});
  EXPECT_LT(Distance(path.Evaluate(0.4).position, before.position + glm::vec3(0, 0, 10)), 1e-4f);
}

TEST_F(SplinePathTest, MovingTheLastPointKeepsItsTangentOffsets) {
  SplinePath& path = MakePath("p", BendPoints(4, 0, 20));
  Transform& t = path.GetTransform();
  t.SetPosition({5, 0, 50});
  t.SetRotation(Yaw(40));
  t.SetLocalScale(glm::vec3(1.5f));

  struct Case {
    std::string name;
    SplineSpace space;
  };
  for (const Case& c : {Case{"local", SplineSpace::Local}, Case{"world", SplineSpace::World}}) {
    SCOPED_TRACE(c.name);
    const SplinePoint old_end = path.GetLastPoint(c.space);
    const SplinePoint old_start = path.GetPoint(0, c.space);
    // The lanes' way of lengthening a platform: same x and y, a new z.
    const glm::vec3 target(old_end.position.x, old_end.position.y, old_end.position.z + 17.0f);
    path.MoveLastPoint(target, c.space);
    const SplinePoint end = path.GetLastPoint(c.space);
    EXPECT_LT(Distance(end.position, target), 1e-4f);
    EXPECT_LT(Distance(end.tangent_in - end.position, old_end.tangent_in - old_end.position), 1e-4f);
    EXPECT_LT(Distance(end.tangent_out - end.position, old_end.tangent_out - old_end.position), 1e-4f);
    EXPECT_EQ(end.size, old_end.size);
    EXPECT_LT(Distance(path.GetPoint(0, c.space).position, old_start.position), 1e-4f);
    // The path now ends there, heading the same way as before.
    const glm::vec3 world_target = c.space == SplineSpace::Local ? t.TransformPoint(target) : target;
    EXPECT_LT(Distance(path.Evaluate(1).position, world_target), 1e-3f);
  }
}

TEST_F(SplinePathTest, SavedPointsComeBackExactly) {
  SplinePath& path = MakePath("p", BendPoints(-5, 1, 25));
  path.GetTransform().SetPosition({0, 0, 75});
  const SplinePointSet saved = path.SavePoints();
  const SplinePoint first = path.GetPoint(0, SplineSpace::Local);
  const double length = path.Length();

  path.MoveLastPoint({-5, 1, 60}, SplineSpace::Local);
  path.SetPoint(0, SplinePoint::Smooth({2, 0, 0}, {0, 0, 1}), SplineSpace::Local);
  ASSERT_GT(path.Length(), length + 10.0);

  path.RestorePoints(saved);
  EXPECT_EQ(path.Points(), saved.points);
  EXPECT_NEAR(path.Length(), length, 1e-9);
  // Putting back single points (the first and the last) works as well.
  path.MoveLastPoint({-5, 1, 90}, SplineSpace::Local);
  path.SetPoint(path.PointCount() - 1, saved.points.back(), SplineSpace::Local);
  path.SetPoint(0, first, SplineSpace::Local);
  EXPECT_EQ(path.Points(), saved.points);
}

TEST_F(SplinePathTest, EveryEditRaisesRebuiltOnceAndMovesDoNot) {
  SplinePath& path = MakePath("p", BendPoints(3, 0, 30));
  std::vector<SplinePath*> seen;
  path.rebuilt.Add(this, [&](SplinePath& p) {
    // Listeners already see the rebuilt geometry.
    EXPECT_EQ(p.PointCount() > 0 ? p.Evaluate(1).position : glm::vec3(0),
              p.EvaluateAtPoint(p.PointCount() - 1).position);
    seen.push_back(&p);
  });
  struct Case {
    std::string name;
    std::function<void()> act;
    std::size_t events;
  };
  const std::vector<Case> cases = {
      {"set points", [&] { path.SetPoints(BendPoints(1, 0, 20), SplineSpace::Local); }, 1},
      {"set point",
       [&] {
         path.SetPoint(1, SplinePoint::Smooth({0, 0, 40}, {0, 0, 5}), SplineSpace::Local);
       },
       1},
      {"move point",
       [&] {
         path.MovePoint(0, {0, 0, 1}, SplineSpace::World);
       },
       1},
      {"type", [&] { path.SetType(SplineType::CatmullRom); }, 1},
      {"same type", [&] { path.SetType(SplineType::CatmullRom); }, 0},
      {"space", [&] { path.SetSpace(SplineSpace::World); }, 1},
      {"rebuild", [&] { path.Rebuild(); }, 1},
      {"restore", [&] { path.RestorePoints(path.SavePoints()); }, 1},
      {"move object",
       [&] {
         path.GetTransform().SetPosition({1, 2, 3});
         (void)path.Length();
       },
       0},
      {"bad index",
       [&] {
         path.MovePoint(7, {0, 0, 0}, SplineSpace::Local);
       },
       0},
  };
  for (const Case& c : cases) {
    seen.clear();
    c.act();
    EXPECT_EQ(seen.size(), c.events) << c.name;
    for (SplinePath* p : seen) EXPECT_EQ(p, &path) << c.name;
  }
}

TEST_F(SplinePathTest, BadInputIsLoggedAndMadeSafe) {
  SplinePath& path = MakePath("road", BendPoints(0, 0, 10));
  const std::vector<SplinePoint> before = path.Points();

  path.SetPoint(-1, SplinePoint{}, SplineSpace::Local);
  path.MovePoint(2, {1, 1, 1}, SplineSpace::Local);
  path.MovePoint(1, {kNaN, 0, 0}, SplineSpace::Local);
  EXPECT_EQ(path.Points(), before);
  EXPECT_EQ(path.GetPoint(5, SplineSpace::Local), SplinePoint{});
  EXPECT_GE(log.Count(LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Spline path road: no point 5 (it has 2)"));

  log.Clear();
  path.SetPoints({SplinePoint{{0, 0, 0}, {0, 0, 0}, {kNaN, 0, 1}, {0, 0, 0}, -3.0f},
                  SplinePoint{{0, kNaN, 10}, {0, 0, 9}, {0, 0, 11}, {0, 1, 0}, 4.0f}},
                 SplineSpace::Local);
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);  // tangent, normal, size, position
  EXPECT_EQ(path.Points()[0].size, 0.0f);
  EXPECT_EQ(path.Points()[0].normal, glm::vec3(0, 1, 0));
  EXPECT_EQ(path.Points()[1].position, glm::vec3(0, 0, 0));
  const SplineSample s = path.Evaluate(0.5);
  EXPECT_TRUE(std::isfinite(s.position.x) && std::isfinite(s.position.y) && std::isfinite(s.rotation.w));

  // A path without points answers at the origin and never fails.
  path.SetPoints({}, SplineSpace::Local);
  EXPECT_EQ(path.Length(), 0.0);
  EXPECT_EQ(path.Evaluate(0.3).position, glm::vec3(0.0f));
  EXPECT_EQ(path.Project({1, 2, 3}).percent, 0.0);
}

// Track pieces are laid by adding percents: Travel(1) is the percent of one
// unit, so rows at Travel(1) x (start + 3r) must sit 3 units apart along the
// path, on a curved, moved and turned platform as on a straight one.
TEST_F(SplinePathTest, PercentArithmeticLaysRowsAtEvenDistances) {
  SplinePath& path = MakePath("p", BendPoints(18, 3, 120));
  path.GetTransform().SetPositionAndRotation({40, 2, 900}, Yaw(25));
  const double unit = path.Travel(0.0, 1.0);
  EXPECT_NEAR(unit * path.Length(), 1.0, 1e-12);
  const double start = 7.5;
  glm::vec3 prev = path.EvaluatePosition(unit * start);
  for (int r = 1; r < 35; ++r) {
    const glm::vec3 row = path.EvaluatePosition(unit * (start + 3.0 * r));
    // Chord of a 3-unit arc on this bend: short of 3 by well under 1e-3.
    EXPECT_NEAR(Distance(row, prev), 3.0f, 2e-3f) << "row " << r;
    prev = row;
  }
  // Bridge tiles laid forward from a percent by adding Travel(2.5).
  const SplineSample at = path.Evaluate(0.3);
  double p = path.Project(at.position + at.up * 0.4f).percent;
  EXPECT_NEAR(p, 0.3, 1e-5);
  for (int i = 0; i < 5; ++i) {
    const double next = p + path.Travel(0.0, 2.5);
    EXPECT_NEAR(Distance(path.EvaluatePosition(next), path.EvaluatePosition(p)), 2.5f, 2e-3f);
    p = next;
  }
}

TEST_F(SplinePathTest, SizeAlongThePathBlendsThePointSizes) {
  SplinePath& path = MakePath("p", {SplinePoint::Smooth({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 3.0f),
                                    SplinePoint::Smooth({0, 0, 10}, {0, 0, 1}, {0, 1, 0}, 5.0f),
                                    SplinePoint::Smooth({0, 0, 30}, {0, 0, 1}, {0, 1, 0}, 18.0f)});
  path.SetType(SplineType::Linear);
  struct Case {
    double percent;
    float size;
  };
  for (const Case c : {Case{0.0, 3.0f}, Case{1.0 / 6.0, 4.0f}, Case{1.0 / 3.0, 5.0f}, Case{2.0 / 3.0, 11.5f},
                       Case{1.0, 18.0f}, Case{1.4, 18.0f}, Case{-0.5, 3.0f}})
    EXPECT_NEAR(path.Evaluate(c.percent).size, c.size, 1e-4f) << c.percent;
}

// Platforms are placed end to end: each next root goes to the previous
// path's end with the path's rotation there, so its path (starting at its
// local origin, heading +z) continues where the previous one stopped.
TEST_F(SplinePathTest, PathsChainedEndToEndMeet) {
  const std::vector<std::vector<SplinePoint>> shapes = {
      BendPoints(0, 0, 40), BendPoints(12, 0, 50), BendPoints(-20, 4, 60), BendPoints(8, -3, 35), BendPoints(0, 0, 250),
  };
  std::vector<SplinePath*> chain;
  for (int i = 0; i < 12; ++i) {
    SplinePath& path = MakePath("platform" + std::to_string(i), shapes[static_cast<std::size_t>(i) % shapes.size()]);
    if (!chain.empty()) {
      const SplineSample end = chain.back()->EvaluateAtPoint(chain.back()->PointCount() - 1);
      path.GetTransform().SetPositionAndRotation(end.position, end.rotation);
    }
    chain.push_back(&path);
  }
  for (std::size_t i = 1; i < chain.size(); ++i) {
    SCOPED_TRACE(i);
    const SplineSample end = chain[i - 1]->Evaluate(1.0);
    const SplineSample start = chain[i]->Evaluate(0.0);
    EXPECT_LT(Distance(start.position, end.position), 1e-4f);
    EXPECT_GT(glm::dot(start.forward, end.forward), 1.0f - 1e-5f);
    EXPECT_GT(glm::dot(start.up, end.up), 1.0f - 1e-5f);
  }
}

}  // namespace
}  // namespace engine
