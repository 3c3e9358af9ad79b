// Building a level's track: the first pass of ten platforms with their
// blocks (StartEnvironmentGen), and the cost of a frame while the lanes lay
// their blocks one per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/host.h"
#include "engine/core/log.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/track/environment_generator.h"

namespace {

namespace fs = std::filesystem;

// One game, started once, at the main scene.
app::Host& Game() {
  static std::unique_ptr<app::Host> host = [] {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    app::Options o;
    o.headless = true;
    o.data_dir = (fs::temp_directory_path() / "kesto_bench_track").string();
    fs::remove_all(o.data_dir);
    auto h = std::make_unique<app::Host>(o);
    h->Start();
    for (int i = 0; i < 2000 && h->World().ActiveSceneName() != "MainLevel"; ++i) h->Frame(1.0 / 60.0);
    h->Frame(1.0 / 60.0);
    return h;
  }();
  return *host;
}

void BM_StartEnvironmentGen(benchmark::State& state) {
  app::Host& host = Game();
  auto& gen = game::EnvironmentGenerator::Instance();
  game::GameDataManager::Instance().GetPlayerData()->Level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    gen.EndGame(true);
    host.World().Tick(0.0);  // take the last level's pieces back
    game::ObjectPool::Instance().DisablePoolItems();
    state.ResumeTiming();
    gen.StartEnvironmentGen(game::GameType::Highscore);
    benchmark::DoNotOptimize(gen.QueuedCount());
  }
  state.counters["platforms"] = static_cast<double>(gen.QueuedCount());
}
BENCHMARK(BM_StartEnvironmentGen)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_FrameWhileLayingBlocks(benchmark::State& state) {
  app::Host& host = Game();
  auto& gen = game::EnvironmentGenerator::Instance();
  game::GameDataManager::Instance().GetPlayerData()->Level = 30;
  gen.EndGame(true);
  game::ObjectPool::Instance().DisablePoolItems();
  gen.StartEnvironmentGen(game::GameType::Highscore);
  for (auto _ : state) host.Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWhileLayingBlocks)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
