// Cost of one spline query: evaluate and project, on the bare curve and on a
// path component that follows its object's transform.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/spline/road_mesh.h"
#include "engine/spline/spline_curve.h"
#include "engine/spline/spline_path.h"

namespace {

using engine::SplinePoint;

// A winding road of `count` points, about 40 units apart.
std::vector<SplinePoint> Road(int count) {
  // Alternates x between 8 and -8 and cycles y through 0, 2 and 4: the first points are (8, 0, 0),
  // (-8, 2, 40), (8, 4, 80) and (-8, 0, 120). The road therefore bends and climbs between
  // neighbours instead of running straight.
  std::vector<SplinePoint> pts;
  for (int i = 0; i < count; ++i) {
    const float z = 40.0f * static_cast<float>(i);
    const float x = (i % 2 == 0 ? 1.0f : -1.0f) * 8.0f;
    const float y = static_cast<float>(i % 3) * 2.0f;
    pts.push_back(SplinePoint::Smooth({x, y, z}, {0, 0, 13}, {0, 1, 0}, 16.0f));
  }
  return pts;
}

// The seed is fixed, so the benchmarks that call this query the same places in the same order. The
// size must stay 1024, a power of two, because the loops wrap their index with & 1023.
std::vector<double> Percents() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  std::vector<double> out(1024);
  for (double& p : out) p = d(rng);
  return out;
}

// Needs a curve that is already built, since each probe starts from a sample on it. The same 1024
// size rule holds here.
std::vector<glm::vec3> ProbesNear(const engine::SplineCurve& c) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> d(0.0, 1.0);
  std::uniform_real_distribution<float> side(-6.0f, 6.0f);
  std::vector<glm::vec3> out(1024);
  for (glm::vec3& p : out) {
    const engine::SplineSample s = c.Evaluate(d(rng));
    // Offsets along the sample's own axes: up to 6 units sideways and, after the quarter factor,
    // up to 1.5 up or down. Probes thus lie near the road but seldom on it.
    p = s.position + s.right * side(rng) + s.up * (side(rng) * 0.25f);
  }
  return out;
}

// One world for the whole program, holding one transformed path per size.
struct Scene {
  engine::World world;
  // Each call adds another road object to the shared world, also for a count used before. The
  // world owns the component, so callers must not delete the pointer.
  engine::SplinePath* Path(int count) {
    auto& o = world.CreateObject("road");
    // Moved far from the origin and turned by 0.4 radians (about 23 degrees), so the local points
    // and the world curve clearly differ.
    o.GetTransform().SetPosition({100, 0, 2000});
    o.GetTransform().SetRotation(glm::angleAxis(0.4f, glm::vec3(0, 1, 0)));
    auto* p = o.AddComponent<engine::SplinePath>();
    p->SetPoints(Road(count), engine::SplineSpace::Local);
    return p;
  }
};

Scene& GetScene() {
  // Created on first use and kept until the program exits, so paths handed out by one benchmark do
  // not depend on that benchmark's scope.
  static Scene scene;
  return scene;
}

void BM_CurveEvaluate(benchmark::State& state) {
  engine::SplineCurve c;
  c.Build(Road(static_cast<int>(state.range(0))), engine::SplineType::Bezier);
  const std::vector<double> ps = Percents();
  std::size_t i = 0;
  for (auto _ : state) {
    // The index runs 0 to 1023 and then wraps to 0, so any number of iterations stays inside the
    // table without a branch.
    benchmark::DoNotOptimize(c.Evaluate(ps[i++ & 1023]));
  }
}
// The argument is the number of road points; the three sizes show how the cost grows with the
// length of the curve.
BENCHMARK(BM_CurveEvaluate)->Arg(2)->Arg(5)->Arg(20);

void BM_CurveEvaluatePosition(benchmark::State& state) {
  engine::SplineCurve c;
  c.Build(Road(static_cast<int>(state.range(0))), engine::SplineType::Bezier);
  const std::vector<double> ps = Percents();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.EvaluatePosition(ps[i++ & 1023]));
  }
}
BENCHMARK(BM_CurveEvaluatePosition)->Arg(5);

void BM_CurveProject(benchmark::State& state) {
  engine::SplineCurve c;
  c.Build(Road(static_cast<int>(state.range(0))), engine::SplineType::Bezier);
  const std::vector<glm::vec3> probes = ProbesNear(c);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.Project(probes[i++ & 1023]));
  }
}
BENCHMARK(BM_CurveProject)->Arg(2)->Arg(5)->Arg(20);

// The component adds the check that its object has not moved.
void BM_PathEvaluate(benchmark::State& state) {
  engine::SplinePath* path = GetScene().Path(static_cast<int>(state.range(0)));
  const std::vector<double> ps = Percents();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path->Evaluate(ps[i++ & 1023]));
  }
}
// Uses the same 5 points and percents as BM_CurveEvaluate/5, so the gap between the two is what
// the component adds.
BENCHMARK(BM_PathEvaluate)->Arg(5);

void BM_PathProject(benchmark::State& state) {
  engine::SplinePath* path = GetScene().Path(static_cast<int>(state.range(0)));
  // Probes come from the world curve because the path is projected onto in world space. Taken from
  // the local points, they would lie about 2000 units away and time a different case.
  const std::vector<glm::vec3> probes = ProbesNear(path->WorldCurve());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path->Project(probes[i++ & 1023]));
  }
}
BENCHMARK(BM_PathProject)->Arg(5);

// Rebuilding after an edit: the arc-length table, then the road mesh.
void BM_PathRebuild(benchmark::State& state) {
  engine::SplinePath* path = GetScene().Path(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    path->Rebuild();
    benchmark::DoNotOptimize(path->Length());
  }
}
BENCHMARK(BM_PathRebuild)->Arg(5);

void BM_BuildRoadMesh(benchmark::State& state) {
  engine::SplinePath* path = GetScene().Path(5);
  for (auto _ : state) {
    // Here the argument goes to the mesh builder, not to the road, which stays at 5 points. The
    // result is a temporary, so releasing it is timed as well.
    benchmark::DoNotOptimize(engine::BuildRoadMesh(*path, static_cast<int>(state.range(0)), 1.0f));
  }
}
BENCHMARK(BM_BuildRoadMesh)->Arg(8)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
