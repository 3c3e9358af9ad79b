// Per-frame engine cost with 1,000 components updating each frame and 3,000
// running tweens, and heap allocations per frame in that steady state
// (counted by the replaced global operator new; the target is 0). The
// water's surface alone, for what its frame costs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "game/track/waves.h"

namespace {

constexpr int kComponents = 1000;
constexpr int kTweens = 3000;
constexpr double kFrame = 1.0 / 60.0;

// A small per-frame behaviour, like a bobbing pickup.
class Bobber final : public engine::Component {
 public:
  void OnUpdate() override {
    phase_ += engine::Time::DeltaTime();
    if (phase_ > 6.2831853f) phase_ -= 6.2831853f;
  }

 private:
  float phase_ = 0.0f;
};

// A world in the steady state: every tween loops for ever, so the set of
// live tweens does not change from frame to frame.
struct Scene {
  explicit Scene(bool with_components) {
    engine::Tweens& tweens = engine::Tweens::Of(world);
    tweens.SetCapacity(kTweens);
    objects.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i) {
      engine::SceneObject& o = world.CreateObject("o" + std::to_string(i));
      if (with_components) o.AddComponent<Bobber>();
      objects.push_back(&o);
    }
    values.assign(kComponents, 0.0f);
    for (int i = 0; i < kComponents; ++i) {
      engine::SceneObject& o = *objects[static_cast<std::size_t>(i)];
      const float d = 0.5f + 0.001f * static_cast<float>(i);
      tweens.LocalMoveY(o, 1.0f, d).SetLoops(-1, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutSine);
      tweens.LocalRotate(o, glm::vec3(0.0f, 90.0f, 0.0f), d).SetLoops(-1, engine::LoopType::Restart);
      float* v = &values[static_cast<std::size_t>(i)];
      tweens.Value(0.0f, 1.0f, d, [v](float x) { *v = x; })
          .SetLoops(-1, engine::LoopType::Yoyo)
          .SetUnscaled()
          .SetTarget(&o);
    }
    // Past the first frames (component start hooks, first tween starts).
    for (int i = 0; i < 120; ++i) world.Tick(kFrame);
  }

  engine::World world;
  std::vector<engine::SceneObject*> objects;
  std::vector<float> values;
};

void Report(benchmark::State& state, long long allocations, engine::World& world) {
  const auto frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
  state.counters["tweens"] = benchmark::Counter(static_cast<double>(engine::Tweens::Of(world).ActiveCount()));
  state.counters["frames"] = benchmark::Counter(frames);
}

void BM_EngineFrame(benchmark::State& state) {
  Scene scene(true);
  const long long before = bench_alloc::allocations.load();
  for (auto _ : state) scene.world.Tick(kFrame);
  const long long allocations = bench_alloc::allocations.load() - before;
  state.counters["components"] = benchmark::Counter(kComponents);
  Report(state, allocations, scene.world);
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The tween update alone, for the share of the frame it takes.
void BM_TweenUpdate(benchmark::State& state) {
  Scene scene(false);
  engine::Tweens& tweens = engine::Tweens::Of(scene.world);
  const long long before = bench_alloc::allocations.load();
  for (auto _ : state) tweens.Advance(static_cast<float>(kFrame), static_cast<float>(kFrame));
  const long long allocations = bench_alloc::allocations.load() - before;
  Report(state, allocations, scene.world);
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

// The rolling water of a level alone: a 21 x 21 vertex plane lifted by the
// noise and given new normals every frame.
void BM_WaterFrame(benchmark::State& state) {
  engine::World world;
  engine::SceneObject& water = world.CreateObject("Water");
  water.GetTransform().SetPosition({0.0f, -4.0f, 210.0f});
  water.AddComponent<engine::MeshRenderer>(engine::Mesh::MakePlane(glm::vec2(600.0f), 20, 20), nullptr);
  auto* waves = water.AddComponent<game::Waves>();
  waves->scale = 1.2f;
  waves->resolution = 30.0f;
  for (int i = 0; i < 10; ++i) world.Tick(kFrame);
  const long long before = bench_alloc::allocations.load();
  for (auto _ : state) world.Tick(kFrame);
  const long long allocations = bench_alloc::allocations.load() - before;
  state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                          static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WaterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
