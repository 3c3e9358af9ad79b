// Building a level's track: the first pass of ten platforms with their
// blocks (StartEnvironmentGen), and the cost of a frame while the lanes lay
// their blocks one per frame, in a fresh game and after many level builds in
// the same process (a long session: the pool's churn must not wear the heap).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/host.h"
#include "engine/core/log.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/track/environment_generator.h"

namespace {

namespace fs = std::filesystem;

// A new game at the main scene. Each benchmark makes its own, so none
// measures what the one before it left behind.
class Game {
 public:
  Game() {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    app::Options o;
    o.headless = true;
    dir_ = (fs::temp_directory_path() / "kesto_bench_track").string();
    o.data_dir = dir_;
    fs::remove_all(dir_);
    host_ = std::make_unique<app::Host>(o);
    host_->Start();
    for (int i = 0; i < 2000 && host_->World().ActiveSceneName() != "MainLevel"; ++i) host_->Frame(1.0 / 60.0);
    host_->Frame(1.0 / 60.0);
  }
  ~Game() {
    host_->Shutdown();
    host_.reset();
    fs::remove_all(dir_);
  }
  app::Host& Host() { return *host_; }

  // Ends the level on screen and builds the next one's first platforms.
  void Build(int level) {
    auto& gen = game::EnvironmentGenerator::Instance();
    game::GameDataManager::Instance().GetPlayerData()->Level = level;
    gen.EndGame(true);
    host_->World().Tick(0.0);  // take the last level's pieces back
    game::ObjectPool::Instance().DisablePoolItems();
    gen.StartEnvironmentGen(game::GameType::Highscore);
  }

 private:
  std::string dir_;
  std::unique_ptr<app::Host> host_;
};

void BM_StartEnvironmentGen(benchmark::State& state) {
  Game game;
  auto& gen = game::EnvironmentGenerator::Instance();
  game::GameDataManager::Instance().GetPlayerData()->Level = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    gen.EndGame(true);
    game.Host().World().Tick(0.0);
    game::ObjectPool::Instance().DisablePoolItems();
    state.ResumeTiming();
    gen.StartEnvironmentGen(game::GameType::Highscore);
    benchmark::DoNotOptimize(gen.QueuedCount());
  }
  state.counters["platforms"] = static_cast<double>(gen.QueuedCount());
}
BENCHMARK(BM_StartEnvironmentGen)->Arg(1)->Arg(30)->Unit(benchmark::kMicrosecond);

// The argument is the number of level builds before the measured one; each
// build plays a few frames of laying, as a level's start does.
void BM_FrameWhileLayingBlocks(benchmark::State& state) {
  Game game;
  for (int i = 0; i < state.range(0); ++i) {
    game.Build(1 + i % 30);
    for (int f = 0; f < 4; ++f) game.Host().Frame(1.0 / 60.0);
  }
  game.Build(30);
  for (auto _ : state) game.Host().Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWhileLayingBlocks)->Arg(0)->Arg(10)->Arg(2000)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
