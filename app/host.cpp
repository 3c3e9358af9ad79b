/*
 * Runs a game session from start-up to exit. Start builds the world, opens the trace and settings,
 * reads the script, registers the game and loads the first scene. Each Frame then pushes the
 * script's input and the bot's input before the world ticks, and Finish takes a last snapshot,
 * saves the settings and closes the trace. Frame and ShouldStop use the world unchecked, so Start
 * must come first. RunHeadless drives the whole sequence and turns its outcome into an exit code.
 */
#include "app/host.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/snapshot.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/game_setup.h"
#include "game/run/power_ups_manager.h"
#include "platform/bridge/desktop_host.h"
#include "platform/sdk/publisher_sdk.h"

namespace app {

// ------------------------------------------------------------------- Script

namespace {
// Scales a canvas position by the reference size into the viewport, then adds the viewport's
// offset. With a viewport starting at x 100 and 540 wide, half the reference width lands at 100 +
// 270 = 370.
glm::vec2 ToWindow(const engine::Input& in, glm::vec2 canvas_top_left) {
  const glm::vec4 vp = in.Viewport();
  return {vp.x + canvas_top_left.x / engine::Input::kReferenceWidth * vp.z,
          vp.y + canvas_top_left.y / engine::Input::kReferenceHeight * vp.w};
}
}  // namespace

namespace {
// A name that is no power-up, or a type without an asset, is dropped silently.
void TakePowerUp(const std::string& kind) {
  game::PowerUpType type;
  if (!game::PowerUpTypeFromName(kind, type)) return;
  const auto& byType = game::PowerUpsManager::Assets().byType;
  if (auto it = byType.find(type); it != byType.end()) game::PowerUp::onPowerUpTaken().Raise(it->second);
}
}  // namespace

// Steps match on exact frame numbers, so this must run once for each frame in turn: a skipped
// number loses its press or release. The result tells the caller to take a snapshot.
bool Script::Apply(engine::World& world, long long frame) {
  bool snapshot = false;
  engine::Input& in = engine::Input::Of(world);
  using Type = engine::PointerEvent::Type;
  for (const Step& s : steps_) {
    if (s.kind == "tap") {
      if (frame == s.frame) in.PushPointer({Type::Down, ToWindow(in, s.from)});
      // The release comes one frame after the press: a tap at 10 is Down on 10 and Up on 11.
      if (frame == s.frame + 1) in.PushPointer({Type::Up, ToWindow(in, s.from)});
    } else if (s.kind == "drag") {
      if (frame == s.frame) in.PushPointer({Type::Down, ToWindow(in, s.from)});
      if (frame > s.frame && frame <= s.frame + s.frames) {
        // Parse keeps s.frames at 1 or more, so the division holds. A drag at frame 20 over 10
        // frames moves on 21 to 30 with t from 0.1 to 1, then lifts on 30, after the move that
        // reached its end.
        const float t = static_cast<float>(frame - s.frame) / static_cast<float>(s.frames);
        in.PushPointer({Type::Move, ToWindow(in, s.from + (s.to - s.from) * t)});
      }
      if (frame == s.frame + s.frames) in.PushPointer({Type::Up, ToWindow(in, s.to)});
    } else if (s.kind == "key") {
      if (frame == s.frame) in.PushKey(engine::Key::Back, true);
      if (frame == s.frame + 1) in.PushKey(engine::Key::Back, false);
    } else if (s.kind == "focus") {
      if (frame == s.frame) world.SetFocus(s.flag);
    } else if (s.kind == "snapshot") {
      if (frame == s.frame) snapshot = true;
    } else if (s.kind == "powerUp") {
      if (frame == s.frame) TakePowerUp(s.key);
    }
  }
  return snapshot;
}

// --------------------------------------------------------------------- Host

bool UsableDataFolder(const std::filesystem::path& dir, std::string& why) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  std::string reason;
  if (engine::KindOf(dir, &reason) != engine::PathKind::Directory) {
    why = reason.empty() ? "it is not a directory" : reason;
    return false;
  }
  // A folder can exist and still refuse files: making entries in it takes both write and search
  // permission.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

Host::Host(Options options) : options_(std::move(options)) {}

// A host dropped without Finish still saves its settings and closes its trace, while its members
// are alive.
Host::~Host() {
  if (!finished_ && world_) Finish();
}

bool Host::Start() {
  world_ = std::make_unique<engine::World>();
  if (onWorldCreated) onWorldCreated(*world_);
  // The trace opens first, so that what start-up finds wrong with the data
  // folder and the settings reaches it.
  // A run asked to leave a trace and leaving none would look like a run in
  // which nothing happened (the trace logs why it failed).
  if (!options_.trace.empty()) {
    if (!engine::Trace::Open(options_.trace)) return false;
    engine::Trace::CaptureLog(true);
  }
  if (!options_.asset_dir.empty()) game::Config::SetAssetDir(options_.asset_dir);
  if (!options_.data_dir.empty()) game::Config::SetDataDir(options_.data_dir);
  std::string why;
  // This switch lives outside the host, so a value left by an earlier host in the same process is
  // cleared first.
  engine::SetWritesOff(false);
  if (UsableDataFolder(game::Config::DataDir(), why)) {
    engine::Prefs::Open(game::Config::DataDir() / "settings.json");
  } else {
    engine::Log::ErrorF("Data folder {} cannot be used ({}); the game plays on without saving anything",
                        game::Config::DataDir().string(), why);
    engine::SetWritesOff(true);
    engine::Prefs::Open({});  // settings in memory only
  }
  engine::Random::Seed(options_.seed);
  engine::Log::InfoF("Random seed {} (--seed {} replays this run)", options_.seed, options_.seed);
  // A given seed replays the run: the shuffles draw from it too.
  if (options_.seed_given)
    game::KESTO_Utilities::SeedShuffles(options_.seed);
  else
    game::KESTO_Utilities::UnseedShuffles();
  platform::sdk::PublisherSdk::SetCohort(options_.cohort);
  // The script is read before the desktop host is set up and the bot is made, as both take
  // settings from it.
  if (!options_.script.empty() && !script_.Load(options_.script)) return false;
  SetUpDesktopHost();
  engine::Input::Of(*world_);
  engine::UiSystem::Of(*world_);
  // Added before the first scene loads, so that scene is traced too.
  world_->sceneLoaded.Add(this, [](const std::string& name) { engine::Trace::Emit("scene", {{"name", name}}); });
  try {
    game::RegisterGame(*world_);
  } catch (const game::ConfigError& e) {
    engine::Log::ErrorF("The game cannot start: {}", e.what());
    return false;
  }
  world_->LoadSceneNow("SplashScreen");
  if (options_.autoplay) EnableAutoplay();
  return true;
}

void Host::SetUpDesktopHost() {
  using platform::bridge::AdAnswer;
  using platform::bridge::DesktopHost;
  DesktopHost::Reset();
  // The store channel is the host's answer; the game asks for it.
  DesktopHost::SetChannel(options_.channel);
  if (!engine::WritesOff()) DesktopHost::SetDataDir(game::Config::DataDir());
  platform::bridge::AdPlan plan;
  plan.ready = options_.ads_ready;
  plan.delayFrames = options_.ads_delay_frames;
  // The answer "player" matches none of these lines and leaves the plan's own default.
  if (options_.ads_answer == "true") plan.answer = AdAnswer::True;
  if (options_.ads_answer == "false") plan.answer = AdAnswer::False;
  if (options_.ads_answer == "none") plan.answer = AdAnswer::Withheld;
  plan = script_.Ads().Over(plan);
  DesktopHost::SetAdDefaults(plan);
  // Each placement is laid over the general plan, so it inherits what it leaves unset. With a
  // general delay of 5, a placement giving only an answer keeps the 5.
  for (const auto& [name, settings] : script_.PlacementAds()) DesktopHost::SetAdPlan(name, settings.Over(plan));
}

AutoPlayer& Host::EnableAutoplay(const AutoPlayer::Settings& settings) {
  // The script's "bot" adds to what the caller asked for.
  AutoPlayer::Settings s = settings;
  if (script_.Bot().loseAt) s.loseAtFrame = *script_.Bot().loseAt;
  if (script_.Bot().buyUpgrades) s.buyUpgrades = true;
  autoplay_ = std::make_unique<AutoPlayer>(*world_, s);
  return *autoplay_;
}

void Host::Frame(double dt) {
  // The script sees the number of the frame about to run: with frame_count at 0 it is asked for
  // frame 1.
  const long long next = world_->GetTime().frame_count + 1;
  const bool snapshot = script_.Apply(*world_, next);
  // The bot's input joins the script's, before the frame reads it.
  if (autoplay_) autoplay_->BeforeTick();
  world_->Tick(dt);
  // Taken after the tick, so it shows the state this frame's input led to.
  if (snapshot) engine::Trace::Emit("snapshot", game::RunSnapshot());
}

bool Host::ShouldStop() const {
  if (world_->QuitRequested()) return true;
  const auto& t = world_->GetTime();
  if (options_.frames && t.frame_count >= *options_.frames) return true;
  // The small margin forgives rounding in the clock: 0.9999999999 counts as a limit of 1 reached,
  // instead of costing another frame.
  if (options_.seconds && t.unscaled_time + 1e-9 >= *options_.seconds) return true;
  return false;
}

// Only the first call does the work, so an explicit Finish, Shutdown and the destructor can follow
// one another. Settings are saved after Quit to include what quitting changes, and the trace
// closes last.
void Host::Finish() {
  if (finished_ || !world_) return;
  finished_ = true;
  engine::Trace::Emit("snapshot", game::RunSnapshot());
  world_->Quit();
  engine::Prefs::Save();
  engine::Trace::Close();
}

int RunHeadless(const Options& options) {
  Host host(options);
  if (!host.Start()) {
    host.Finish();
    return 2;
  }
  if (!options.frames && !options.seconds)
    engine::Log::Info("Headless run without --frames or --seconds: running until the game quits");
  while (!host.ShouldStop()) host.Frame(options.frame_time);
  // Read before Finish asks the world to quit, so it is the code the run itself left.
  const int game_exit = host.World().ExitCode();
  host.Finish();
  if (game_exit != 0) return game_exit;
  // Without a window nothing is drawn, so an asked-for screenshot is missing.
  if (!options.screenshot.empty()) {
    engine::Log::ErrorF("No screenshot {}: a run without a window draws nothing", options.screenshot);
    return 1;
  }
  return 0;
}

}  // namespace app

namespace app {

// The bot was built on a reference to the world, so it goes first. Afterwards World, Frame and
// ShouldStop must not be called, as world_ is null.
void Host::Shutdown() {
  Finish();
  autoplay_.reset();
  world_.reset();
}

}  // namespace app
