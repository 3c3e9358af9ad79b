// The kick of a whole stack into the finish zone, in the whole game
// headless: level 1 run to its finish line by a fast, shielded runner that
// carries a stack of 344 pieces (the rewarded start offer's stack), kicked
// at the line; then every frame is measured from the kick until the stack
// has settled and the zone has passed on its multiplier.
//
// Counters: frames and steps (physics steps) from the kick to the
// multiplier; frame_ms and frame_ms_p90, the main thread's CPU per frame;
// ms_per_step, that CPU per physics step; allocs_per_frame (target: 0,
// counted by the replaced global operator new, -1 in sanitizer builds) and
// allocating_frames, the frames that allocated at all (the first block in
// the end area raises the saved maximum-multiplier level, and that save
// writes the save file: one frame's worth);
// pieces, the pieces kicked; lit, the tiles they lit; mult, the multiplier.
//
// KESTO_ALLOC_TRACE=1 prints where the counted allocations come from, as in
// bench_level_bot.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/host.h"
#include "bench/alloc_counter.h"
#include "bench/alloc_trace.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "game/core/current_game.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/chunk.h"
#include "game/track/environment_generator.h"
#include "game/track/finish_block.h"

namespace {

using bench_alloc_trace::g_tracing;
using bench_alloc_trace::PrintSites;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kStack = 344;
constexpr float kKickForce = 1.5f;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct KickRun {
  std::vector<double> frame_ms;
  long long steps = 0;
  long long allocations = 0;
  int allocating_frames = 0;
  int pieces = 0;
  int lit = 0;
  float mult = 0.0f;
  bool ok = false;
};

class ZoneGame {
 public:
  ZoneGame() {
    dir_ = std::filesystem::temp_directory_path() / ("kesto_bench_zone_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    app::Options o;
    o.headless = true;
    o.seed = 1;
    o.data_dir = (dir_ / "data").string();
    host_ = std::make_unique<app::Host>(o);
    ok_ = host_->Start();
    for (int i = 0; ok_ && i < 600 && host_->World().ActiveSceneName() != "MainLevel"; ++i) Frame();
    ok_ = ok_ && host_->World().ActiveSceneName() == "MainLevel";
  }
  ~ZoneGame() {
    host_->Shutdown();
    std::filesystem::remove_all(dir_);
  }
  bool Ok() const { return ok_; }
  void Frame() { host_->Frame(kFrame); }

  KickRun Play() {
    KickRun run;
    game::EnvironmentGenerator& gen = game::EnvironmentGenerator::Instance();
    game::GameManager& gm = game::GameManager::Instance();
    game::PlayerController* pc = gm.LocalPlayerController();
    if (!pc) return run;
    int laid = 0;
    game::EnvironmentGenerator::EventOnStackRVStartFinished().Add(this, [&] { ++laid; });
    gen.OnStackRVStart(kStack, game::ColorBlockHeight::Default);
    for (int i = 0; i < 60 * 40 && !laid; ++i) Frame();
    game::EnvironmentGenerator::EventOnStackRVStartFinished().RemoveAll(this);
    bool crossed = false;
    game::FinishBlock::onFinishLineCrossed().Add(this, [&] {
      crossed = true;
      pc->StartKick(kKickForce);
    });
    game::PlayerController::onStackKicked().Add(this, [&](int n) { run.pieces = n; });
    // The kicked stack is the one laid: the runner collects nothing on the
    // way and loses nothing.
    if (engine::SceneObject* collector = pc->MainPiecesColliderObj.Get()) collector->SetActive(false);
    pc->m_shieldActive = true;
    pc->levelZmove = 60.0f;
    pc->SetZMove(60.0f);
    gm.StartGame();
    for (int i = 0; i < 60 * 60 && run.pieces == 0 && gm.isGameInProgress; ++i) Frame();
    game::FinishBlock::onFinishLineCrossed().RemoveAll(this);
    game::PlayerController::onStackKicked().RemoveAll(this);
    if (!crossed || run.pieces == 0) return run;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(host_->World());
    const long long steps = physics ? physics->StepCount() : 0;
    // The benchmark's own list of frame times must not count as the game's.
    run.frame_ms.reserve(60 * 60);
    const long long allocs = bench_alloc::allocations.load();
    bench_alloc_trace::StartFromEnvironment();
    bench_alloc::counting = true;
    for (int i = 0; i < 60 * 60 && gm.LastScoreMult() == 0.0f; ++i) {
      const long long before = bench_alloc::allocations.load();
      const double t0 = ThreadCpuSeconds();
      Frame();
      run.frame_ms.push_back((ThreadCpuSeconds() - t0) * 1000.0);
      run.allocating_frames += bench_alloc::allocations.load() != before;
    }
    bench_alloc::counting = false;
    bench_alloc::on_allocation = nullptr;
    if (g_tracing) PrintSites();
    run.allocations = bench_alloc::allocations.load() - allocs;
    run.steps = physics ? physics->StepCount() - steps : 0;
    run.mult = gm.LastScoreMult();
    if (game::Chunk* c = gen.CurrentChunk())
      for (const auto& t : c->smps) run.lit += t && t->isActivated;
    run.ok = run.mult > 0.0f;
    return run;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<app::Host> host_;
  bool ok_ = false;
};

void BM_KickIntoZone(benchmark::State& state) {
  bench_alloc::counting = false;
  KickRun run;
  for (auto _ : state) {
    state.PauseTiming();
    ZoneGame game;
    if (!game.Ok()) {
      state.SkipWithError("the game did not reach its main scene");
      return;
    }
    state.ResumeTiming();
    run = game.Play();
    state.PauseTiming();
    if (!run.ok) {
      state.SkipWithError("the kicked stack never settled on a multiplier");
      return;
    }
    state.ResumeTiming();
  }
  std::vector<double> sorted = run.frame_ms;
  std::sort(sorted.begin(), sorted.end());
  double total = 0.0;
  for (double ms : sorted) total += ms;
  const double frames = static_cast<double>(sorted.size());
  state.counters["frames"] = frames;
  state.counters["steps"] = static_cast<double>(run.steps);
  state.counters["frame_ms"] = frames > 0 ? total / frames : 0.0;
  state.counters["frame_ms_p90"] = frames > 0 ? sorted[static_cast<std::size_t>(frames * 0.9)] : 0.0;
  state.counters["ms_per_step"] = run.steps > 0 ? total / static_cast<double>(run.steps) : 0.0;
  state.counters["allocs_per_frame"] =
      bench_alloc::kAvailable && frames > 0 ? static_cast<double>(run.allocations) / frames : -1.0;
  state.counters["allocating_frames"] = bench_alloc::kAvailable ? run.allocating_frames : -1;
  state.counters["pieces"] = run.pieces;
  state.counters["lit"] = run.lit;
  state.counters["mult"] = run.mult;
}
BENCHMARK(BM_KickIntoZone)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
