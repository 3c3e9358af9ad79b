// Level 1 played headless by the --autoplay bot: simulated frames per CPU
// second including the bot, heap allocations per frame while the level runs
// (from its 120th frame to its end trigger; target: 0) and per level load
// before that (allocs_per_level_restart: the load, the start screen, the
// first frames), counted by the replaced global operator new
// (bench/alloc_counter.h), and the cost of a frame by the size of the stack
// (a tall stack must cost about what a short one does); the bot's own share
// of a frame (bot_us_per_frame) is timed apart from the world's tick.
// BM_RunnerStopped: a frame once the runner stands still with a tall stack. BM_StartUp: the CPU
// from a new game to its main scene and the worst frame on the way.
//
// Every repetition plays in a new game (a new world, which starts clean).
//
// KESTO_ALLOC_TRACE=1 also records where the counted allocations come from
// (call stacks as offsets into the program; feed them to addr2line -f -C -e
// bench_level_bot) and prints the most frequent ones.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "app/autoplay.h"
#include "app/host.h"
#include "bench/alloc_counter.h"
#include "bench/alloc_trace.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/spline/spline_follower.h"
#include "game/core/game_levels.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/environment_generator.h"

namespace {

using bench_alloc_trace::g_tracing;
using bench_alloc_trace::PrintSites;

constexpr double kFrame = 1.0 / 60.0;
// Frames after the run starts before counting: first-use buffers fill then.
constexpr int kWarmFrames = 120;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Reading a CPU clock is a system call (about 1.3 us here, as much as a
// good share of the bot's frame), so the timed loops read the process's CPU
// only at their ends, and the parts of a frame (the bot, the world's tick by
// stack size) are timed on the main thread's CPU clock in one frame of every
// kSampleEvery only: three reads in that many frames.
constexpr long long kSampleEvery = 8;

// The calling thread's alone: a frame's cost without the workers beside it.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The game from its splash screen to a running level 1 with the bot playing.
class BotGame {
 public:
  BotGame() {
    dir_ = std::filesystem::temp_directory_path() / ("kesto_bench_bot_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    app::Options o;
    o.headless = true;
    // The bot is driven here rather than by the host, so its own share of
    // each frame can be timed.
    o.autoplay = false;
    o.seed = 1;
    o.data_dir = (dir_ / "data").string();
    host_ = std::make_unique<app::Host>(o);
    ok_ = host_->Start();
    if (ok_) bot_ = std::make_unique<app::AutoPlayer>(host_->World());
    if (ok_) ok_ = ToRunningLevel();
  }
  ~BotGame() {
    bot_.reset();
    host_->Shutdown();
    std::filesystem::remove_all(dir_);
  }
  bool Ok() const { return ok_; }
  app::Host& Host() { return *host_; }
  app::AutoPlayer& Bot() { return *bot_; }
  // One frame as the host runs it with --autoplay: the bot's input, then the
  // world's tick.
  void Frame() {
    bot_->BeforeTick();
    host_->Frame(kFrame);
  }

  // A level (1 unless told) again with the same seed, into its run.
  bool Restart(int level = 1) {
    game::EnvironmentGenerator::Instance().EndGame(true);
    game::GameDataManager::Instance().GetPlayerData()->Level = level;
    engine::Random::Seed(1);
    game::LevelLoader::Instance().LoadLevel(game::GameLevels::MainLevel, true, nullptr);
    return ToRunningLevel();
  }
  // Pieces held on the runner's stack now.
  static int Stacked() {
    game::GameManager* gm = game::GameManager::Existing();
    const game::PlayerController* pc = gm ? gm->LocalPlayerController() : nullptr;
    if (!pc) return 0;
    int n = 0;
    for (const auto& p : pc->piecesList)
      if (const game::ColorBlock* b = p.Get(); b && b->IsStackPiece()) ++n;
    return n;
  }
  // Whether this level's run is still on (not ended, not lost).
  bool Running() const {
    const app::AutoPlayer* bot = bot_.get();
    return bot->InRun() && bot->EndsReached() == ends_ && bot->RunsLost() == lost_;
  }

 private:
  bool ToRunningLevel() {
    app::AutoPlayer* bot = bot_.get();
    const int runs = bot->RunsStarted();
    for (int i = 0; i < 2000 && bot->RunsStarted() == runs; ++i) Frame();
    if (bot->RunsStarted() == runs) {
      engine::Log::Error("The bot started no run");
      return false;
    }
    ends_ = bot->EndsReached();
    lost_ = bot->RunsLost();
    for (int i = 0; i < kWarmFrames; ++i) Frame();
    return true;
  }

  std::filesystem::path dir_;
  std::unique_ptr<app::Host> host_;
  std::unique_ptr<app::AutoPlayer> bot_;
  bool ok_ = false;
  int ends_ = 0, lost_ = 0;
};

void BM_LevelBot(benchmark::State& state) {
  // Counting (and tracing) only while a measured frame runs.
  bench_alloc::counting = false;
  bench_alloc_trace::StartFromEnvironment();
  BotGame game;
  if (!game.Ok()) {
    state.SkipWithError("the level did not start");
    return;
  }
  long long frames = 0, running = 0, levels = 0, quiet = 0;
  // The loop's CPU, read at the ends of each stretch between restarts, and
  // the sampled frames' own CPU: whole, the bot's part.
  double loopCpu = 0.0, sampledCpu = 0.0, sampledBotCpu = 0.0;
  long long sampled = 0;
  // Sampled frames by stack size: short (5 to 15 pieces) and tall (300 or more).
  double shortCpu = 0.0, tallCpu = 0.0;
  long long shortFrames = 0, tallFrames = 0;
  long long botAllocations = 0, frameAllocations = 0;
  // After the first level: lists that grow once per process (the first
  // zone's tiles subscribing, the first letters) have their room by then.
  long long laterAllocations = 0, laterRunning = 0;
  // Allocations of each level again (not timed): its load, its start screen
  // and its run's first frames, the warm frames the counted ones follow.
  long long restartAllocations = 0;
  // Copies the pool had to make while a level ran: its start-up fill fell
  // short of what the levels lay.
  long long copiesMade = 0;
  bench_alloc::allocations = 0;
  double stretchCpu = CpuSeconds();
  for (auto _ : state) {
    const std::size_t copiesBefore = game::ObjectPool::Instance().CopyCount();
    const bool counted = game.Running();
    const int stacked = counted ? BotGame::Stacked() : 0;
    const bool sample = frames % kSampleEvery == 0;
    const double t0 = sample ? ThreadCpuSeconds() : 0.0;
    bench_alloc::counting.store(counted, std::memory_order_relaxed);
    const long long before = bench_alloc::allocations.load(std::memory_order_relaxed);
    game.Bot().BeforeTick();
    const long long afterBot = bench_alloc::allocations.load(std::memory_order_relaxed);
    botAllocations += bench_alloc::allocations.load(std::memory_order_relaxed) - before;
    const double t1 = sample ? ThreadCpuSeconds() : 0.0;
    game.Host().Frame(kFrame);
    bench_alloc::counting.store(false, std::memory_order_relaxed);
    const long long frameAllocs = bench_alloc::allocations.load(std::memory_order_relaxed) - before;
    frameAllocations += frameAllocs;
    if (counted && levels > 0) {
      laterAllocations += frameAllocs;
      ++laterRunning;
    }
    const double t2 = sample ? ThreadCpuSeconds() : 0.0;
    if (counted)
      copiesMade += std::max(
          0LL, static_cast<long long>(game::ObjectPool::Instance().CopyCount()) - static_cast<long long>(copiesBefore));
    // Frames without a single allocation: the allocations left come in
    // bursts at events (a block taken from the pool, a gate), not every frame.
    if (counted && bench_alloc::allocations.load(std::memory_order_relaxed) == afterBot) ++quiet;
    if (sample) {
      ++sampled;
      sampledBotCpu += t1 - t0;
      sampledCpu += t2 - t0;
      if (counted && stacked >= 5 && stacked <= 15) {
        shortCpu += t2 - t1;
        ++shortFrames;
      } else if (counted && stacked >= 300) {
        tallCpu += t2 - t1;
        ++tallFrames;
      }
    }
    ++frames;
    if (counted) ++running;
    // A level's end game and results are not part of the steady run: once
    // the end trigger is reached, play the level again.
    if (!game.Running()) {
      loopCpu += CpuSeconds() - stretchCpu;
      state.PauseTiming();
      ++levels;
      const long long beforeRestart = bench_alloc::allocations.load();
      // Counted, but not traced: the sites printed are the running frames'.
      void (*tracer)() = bench_alloc::on_allocation;
      bench_alloc::on_allocation = nullptr;
      bench_alloc::counting = true;
      const bool again = game.Restart();
      bench_alloc::counting = false;
      bench_alloc::on_allocation = tracer;
      restartAllocations += bench_alloc::allocations.load() - beforeRestart;
      state.ResumeTiming();
      stretchCpu = CpuSeconds();
      if (!again) {
        state.SkipWithError("the level did not start again");
        break;
      }
    }
  }
  loopCpu += CpuSeconds() - stretchCpu;
  // The whole loop's CPU counts, this benchmark's own bookkeeping (stack
  // counts, pool counts, the sampled clock reads) included.
  state.counters["frames_per_cpu_s"] = loopCpu > 0.0 ? static_cast<double>(frames) / loopCpu : 0.0;
  // The bot's own CPU in the sampled frames, and its share of them.
  state.counters["bot_share_of_frame"] = sampledCpu > 0.0 ? sampledBotCpu / sampledCpu : 0.0;
  state.counters["allocs_per_frame"] =
      running > 0 ? static_cast<double>(frameAllocations) / static_cast<double>(running) : 0.0;
  state.counters["allocs_per_frame_after_level_1"] =
      laterRunning > 0 ? static_cast<double>(laterAllocations) / static_cast<double>(laterRunning) : 0.0;
  state.counters["allocs_per_level_restart"] =
      levels > 0 ? static_cast<double>(restartAllocations) / static_cast<double>(levels) : 0.0;
  state.counters["bot_allocs_per_frame"] =
      running > 0 ? static_cast<double>(botAllocations) / static_cast<double>(running) : 0.0;
  state.counters["bot_us_per_frame"] = sampled > 0 ? sampledBotCpu * 1e6 / static_cast<double>(sampled) : 0.0;
  state.counters["running_frames"] = static_cast<double>(running);
  state.counters["frames_without_allocs"] =
      running > 0 ? static_cast<double>(quiet) / static_cast<double>(running) : 0.0;
  state.counters["pool_copies_made_in_play"] = static_cast<double>(copiesMade);
  state.counters["levels_ended"] = static_cast<double>(levels);
  const double shortUs = shortFrames > 0 ? shortCpu * 1e6 / static_cast<double>(shortFrames) : 0.0;
  const double tallUs = tallFrames > 0 ? tallCpu * 1e6 / static_cast<double>(tallFrames) : 0.0;
  state.counters["us_frame_short_stack"] = shortUs;
  state.counters["us_frame_tall_stack"] = tallUs;
  state.counters["tall_over_short"] = shortUs > 0.0 ? tallUs / shortUs : 0.0;
  state.counters["bot_wrong_hits"] = game.Bot().WrongHits();
  if (g_tracing) PrintSites();
}
// A level is about 1,700 frames: this plays three and a half of them.
BENCHMARK(BM_LevelBot)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Blocks out of the pool at once (laid ahead and held on the stack) while
// the bot plays levels 1 to 40, the most of any level: the pool's start-up
// fill of blocks must cover it, or the level makes copies mid-run.
void BM_BlocksOutByLevel(benchmark::State& state) {
  bench_alloc::counting = false;
  BotGame game;
  if (!game.Ok()) {
    state.SkipWithError("the level did not start");
    return;
  }
  game::ObjectPool& pool = game::ObjectPool::Instance();
  const std::string tag = game::ColorBlock::kPoolTag, name = game::ColorBlock::kPoolName;
  const std::size_t filled = pool.CopyCount(tag, name);
  const std::map<std::string, int> madeBefore = pool.MadeOnDemand();
  std::size_t most = 0;
  int mostLevel = 1, levels = 0;
  for (auto _ : state) {
    for (int level = 1; level <= 40; ++level) {
      if (level > 1 && !game.Restart(level)) {
        state.SkipWithError("a level did not start");
        return;
      }
      for (int i = 0; i < 4000 && game.Running(); ++i) {
        game.Frame();
        const std::size_t out = pool.CopyCount(tag, name) - pool.IdleCount(tag, name);
        if (out > most) {
          most = out;
          mostLevel = level;
        }
      }
      ++levels;
    }
  }
  // Copies made because none was idle, from the first level's start (its
  // warm frames are past) to the last level's end: the templates the
  // start-up fill must cover.
  int onDemand = 0;
  for (const auto& [item, made] : pool.MadeOnDemand()) {
    const auto before = madeBefore.find(item);
    const int n = made - (before == madeBefore.end() ? 0 : before->second);
    if (n <= 0) continue;
    onDemand += n;
    std::fprintf(stderr, "Made in play: %d of %s\n", n, item.c_str());
  }
  state.counters["levels"] = levels;
  state.counters["copies_made_in_play"] = onDemand;
  state.counters["most_blocks_out"] = static_cast<double>(most);
  state.counters["at_level"] = mostLevel;
  state.counters["start_up_blocks"] = static_cast<double>(filled);
}
BENCHMARK(BM_BlocksOutByLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

// The runner stopped on the track with the stack it had gathered (up to 300
// pieces): nothing moves, so a frame should cost next to nothing.
void BM_RunnerStopped(benchmark::State& state) {
  bench_alloc::counting = false;
  BotGame game;
  if (!game.Ok()) {
    state.SkipWithError("the level did not start");
    return;
  }
  for (int i = 0; i < 5000 && game.Running() && BotGame::Stacked() < 300; ++i) game.Frame();
  const int stacked = BotGame::Stacked();
  game::GameManager* gm = game::GameManager::Existing();
  engine::SceneObject* runner = gm ? gm->LocalPlayer() : nullptr;
  auto* follower = runner ? runner->GetComponent<engine::SplineFollower>() : nullptr;
  if (!follower || !game.Running()) {
    state.SkipWithError("the run ended before the runner could be stopped");
    return;
  }
  follower->SetFollow(false);
  // Long enough for the pieces to arrive and the bodies to fall asleep.
  for (int i = 0; i < 300; ++i) game.Host().Frame(kFrame);
  long long frames = 0;
  // Nothing but frames in the loop: its CPU is read at its ends.
  const double t0 = CpuSeconds();
  for (auto _ : state) {
    game.Host().Frame(kFrame);
    ++frames;
  }
  const double cpu = CpuSeconds() - t0;
  state.counters["stacked"] = stacked;
  state.counters["us_per_frame"] = frames > 0 ? cpu * 1e6 / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_RunnerStopped)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Start-up headless, from a new host to the main scene: the CPU it takes
// (every thread) and its worst frame (the main thread's own: the music
// decodes on a worker, off the frames).
void BM_StartUp(benchmark::State& state) {
  bench_alloc::counting = false;
  double total = 0.0, worst = 0.0;
  long long runs = 0;
  for (auto _ : state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kesto_bench_start_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::Options o;
    o.headless = true;
    o.data_dir = (dir / "data").string();
    const double t0 = CpuSeconds();
    {
      app::Host host(o);
      if (!host.Start()) {
        state.SkipWithError("the game did not start");
        break;
      }
      for (int i = 0; i < 2000 && host.World().ActiveSceneName() != "MainLevel"; ++i) {
        const double f0 = ThreadCpuSeconds();
        host.Frame(kFrame);
        worst = std::max(worst, ThreadCpuSeconds() - f0);
      }
      total += CpuSeconds() - t0;
      state.PauseTiming();
      host.Shutdown();
    }
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
    ++runs;
  }
  state.counters["ms_to_main_scene"] = runs > 0 ? total * 1e3 / static_cast<double>(runs) : 0.0;
  state.counters["worst_frame_ms"] = worst * 1e3;
}
BENCHMARK(BM_StartUp)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
