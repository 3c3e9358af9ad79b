#pragma once
// The whole game headless for scenario tests: started through the splash
// screen into the main scene, with frames to step and levels to load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/host.h"
#include "engine/core/log.h"
#include "game/core/level_loader.h"
#include "game/core/object_pool.h"
#include "game/data/game_data_manager.h"
#include "game/run/boss_manager.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/environment_generator.h"
#include "game/track/stage_manager.h"

namespace kesto_test {

class GameHostTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kesto_game_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    StartGame();
  }
  // Quits the game and starts it again on the same data folder, as a player
  // does, up to the main scene. Call it as ASSERT_NO_FATAL_FAILURE(Restart()).
  void Restart() {
    host->Shutdown();
    StartGame();
  }
  void StartGame() {
    app::Options o;
    o.headless = true;
    o.data_dir = (dir / "data").string();
    o.cohort = cohort;
    o.script = script;
    host = std::make_unique<app::Host>(o);
    ASSERT_TRUE(host->Start());
    for (int i = 0; i < 600 && host->World().ActiveSceneName() != "MainLevel"; ++i) Step();
    ASSERT_EQ(host->World().ActiveSceneName(), "MainLevel");
  }
  void TearDown() override {
    host->Shutdown();
    std::filesystem::remove_all(dir);
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) host->Frame(kFrame);
  }
  // Ends the level and loads the main scene again at the given level, with
  // the stage and sub-level the stages give it (so bonus and boss levels
  // are played as such).
  void LoadLevel(int level) {
    game::EnvironmentGenerator::Instance().EndGame(true);
    auto player = game::GameDataManager::Instance().GetPlayerData();
    player->Level = level;
    const game::StageCollectionData* stages = game::StageManager::Instance().CurrentStageCollection();
    ASSERT_NE(stages, nullptr);
    const game::StageDetails at = stages->GetStageDetailsByTotalLevel(level);
    player->StageLevel = at.stageLevel;
    player->SubLevel = at.subLevel;
    game::LevelLoader::Instance().LoadLevel(game::GameLevels::MainLevel, true, nullptr);
    bool loaded = false;
    host->World().sceneLoaded.Add(
        this, [&](const std::string&) { loaded = true; }, 77);
    for (int i = 0; i < 120 && !loaded; ++i) Step();
    host->World().sceneLoaded.Remove(this, 77);
    ASSERT_TRUE(loaded);
  }
  // Every warning and error but a first start's note on its new save file.
  // Starts the run with a fast runner (60 a second) that nothing slows or
  // stops but a gap: the track must keep up with it.
  void StartFastShieldedRun() {
    game::PlayerController* pc = game::GameManager::Instance().LocalPlayerController();
    ASSERT_NE(pc, nullptr);
    pc->m_shieldActive = true;
    pc->levelZmove = 60.0f;
    pc->SetZMove(60.0f);
    game::GameManager::Instance().StartGame();
  }

  // In an endless run every gate asks for most of the rows the boss dropped
  // since its last gate; the fast runner above collects little of them and
  // would lose at the first gate. A track test holds the boss's row count at
  // 0, so every gate asks for nothing (as one the boss passed without a drop
  // does) and the run goes on for as long as the test looks at the track.
  static void HoldEndlessGateLimitsAtZero() {
    if (game::GameManager::Instance().battleType == game::BattleType::endless) game::BossManager::Instance().blockCount = 0;
  }

  // Copies of a pooled screen that are out of the pool and shown.
  int ShownCopies(const std::string& name) {
    game::ObjectPool& pool = game::ObjectPool::Instance();
    int n = 0;
    for (engine::Transform* t : pool.GetTransform().Children())
      n += t->Object().Name() == name && t->Object().ActiveSelf() && !pool.IsIdle(t->Object());
    return n;
  }

  void ExpectNoWarnings() {
    for (const auto& l : log.Lines())
      if (l.level != engine::LogLevel::Info && l.text.find("SAVE FILE NOT FOUND") == std::string::npos)
        ADD_FAILURE() << l.text;
  }

  // The A/B cohort the game starts in; a fixture may set it before SetUp.
  std::string cohort;
  // A --script file for the run, when a fixture gives one.
  std::string script;
  std::filesystem::path dir;
  std::unique_ptr<app::Host> host;
  engine::LogCapture log;
};

}  // namespace kesto_test
