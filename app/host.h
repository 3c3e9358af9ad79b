#pragma once
// The game host shared by the headless runner, the window and scenario
// tests: sets up the world, feeds scripted input, runs frames, traces.
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/options.h"
#include "app/script.h"
#include "engine/core/world.h"

namespace app {

class Host {
 public:
  explicit Host(Options options);
  ~Host();

  // Runs right after the world exists, before the game registers itself
  // (the window host adds its renderer and audio backend here).
  std::function<void(engine::World&)> onWorldCreated;

  // Registers the game and loads the start-up scene. False when the game's
  // data is unusable (the reason is logged).
  bool Start();
  // One frame of dt seconds, with this frame's scripted input.
  void Frame(double dt);
  bool ShouldStop() const;
  // Final snapshot, trace closed, settings saved.
  void Finish();
  // Finish, then destroy the world (before the window that drew it).
  void Shutdown();

  engine::World& World() { return *world_; }
  const Options& GetOptions() const { return options_; }

  // The test bot (--autoplay), made on demand; null when it does not play.
  // It needs the world, so enable it after Start.
  AutoPlayer& EnableAutoplay(const AutoPlayer::Settings& settings = {});
  AutoPlayer* Autoplay() { return autoplay_.get(); }

 private:
  // The desktop stand-in for the store application: channel, data folder,
  // advertisement answers (command line, then the script).
  void SetUpDesktopHost();

  Options options_;
  std::unique_ptr<engine::World> world_;
  Script script_;
  std::unique_ptr<AutoPlayer> autoplay_;  // after world_: goes first
  bool finished_ = false;
};

// The data folder exists (made when missing) and takes files; else false
// with the reason.
bool UsableDataFolder(const std::filesystem::path& dir, std::string& why);

// The whole headless run; returns the process exit code.
int RunHeadless(const Options& options);
// The run in a window; returns -1 when no window could be opened (the caller
// then runs headless), else the exit code.
int RunWindowed(const Options& options);

}  // namespace app
