// Draw calls and triangles per frame for a scene of 500 coloured boxes (the
// stack and the track's blocks), as counters. The planning benchmark runs
// anywhere; the frame benchmark needs a display (run it under xvfb-run) and
// skips with a message without one.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_queue.h"
#include "engine/render/render_settings.h"
#if KESTO_HAS_WINDOW
#include "engine/render/renderer.h"
#include "engine/render/sdl_host.h"
#endif

namespace {

// Heap allocations are counted (bench/alloc_counter.h), so the counters show
// whether a steady frame allocates (the target is none). Driver allocations
// go through malloc and are not counted.
double AllocsPerFrame(long long before, benchmark::IterationCount iterations) {
  return bench_alloc::PerIteration(before, static_cast<long long>(iterations));
}

}  // namespace

namespace {

using namespace engine;

// 500 boxes in five theme colours over a 10-wide, 50-deep track, every
// seventh recoloured through a property block, seen by a runner camera.
Camera& BuildScene(World& world) {
  auto& cam_obj = world.CreateObject("Main Camera");
  cam_obj.SetTag("MainCamera");
  cam_obj.GetTransform().SetPosition({0, 8, -12});
  cam_obj.GetTransform().SetEulerAngles({25, 0, 0});
  auto* cam = cam_obj.AddComponent<Camera>();
  cam->SetPixelSize(glm::vec2(540, 960));
  std::vector<std::shared_ptr<Material>> themes;
  for (int i = 0; i < 5; ++i) {
    auto m = MaterialLibrary::GetOrCreate("Materials/ThemeColors/Color" + std::to_string(i + 1));
    m->SetColor({0.2f * float(i), 1.0f - 0.2f * float(i), 0.5f, 1.0f});
    themes.push_back(m);
  }
  for (int i = 0; i < 500; ++i) {
    auto& o = world.CreateObject("ColorBlock");
    o.GetTransform().SetPosition({float(i % 10) - 4.5f, 0.1f, float(i / 10) * 1.2f});
    o.GetTransform().SetLocalScale({0.9f, 0.2f, 0.9f});
    auto* r = o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box), themes[std::size_t(i % 5)]);
    if (i % 7 == 0) r->SetOverrideColor({1, 1, 1, 1});
  }
  return *cam;
}

void BM_PlanBoxes(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  World world;
  Camera& cam = BuildScene(world);
  RenderList list;
  BuildRenderList(cam, list);  // warm-up: lists reach their size
  const long long before = bench_alloc::allocations.load();
  for (auto _ : state) {
    BuildRenderList(cam, list);
    benchmark::DoNotOptimize(list.batches.data());
  }
  state.counters["allocs_per_frame"] = AllocsPerFrame(before, state.iterations());
  state.counters["draw_calls"] = double(list.batches.size());
  state.counters["triangles"] = double(list.Triangles());
  state.counters["instances"] = double(list.instances.size());
}
BENCHMARK(BM_PlanBoxes);

#if KESTO_HAS_WINDOW
void BM_FrameBoxes(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  SdlHost host;
  WindowOptions opts;
  opts.hidden = true;
  opts.vsync = false;
  if (!host.Open(opts)) {
    state.SkipWithError("no display: run under xvfb-run for the frame benchmark");
    return;
  }
  World world;
  BuildScene(world);
  auto& renderer = world.AddSystem(std::make_unique<Renderer>(host, world));
  for (int i = 0; i < 3; ++i) {  // warm-up: buffers and caches reach their size
    host.PumpEvents(world);
    world.Tick(1.0 / 60.0);
    host.Present();
  }
  const long long before = bench_alloc::allocations.load();
  for (auto _ : state) {
    host.PumpEvents(world);
    world.Tick(1.0 / 60.0);
    host.Present();
  }
  // The whole frame: world tick included.
  state.counters["allocs_per_frame"] = AllocsPerFrame(before, state.iterations());
  const RenderStats& s = renderer.LastFrameStats();
  state.counters["draw_calls"] = double(s.draw_calls);  // includes the sky
  state.counters["triangles"] = double(s.triangles);
  state.counters["instances"] = double(s.instances);
}
BENCHMARK(BM_FrameBoxes)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
