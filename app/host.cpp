#include "app/host.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"
#include "game/core/config.h"
#include "game/core/kesto_utilities.h"
#include "game/core/snapshot.h"
#include "game/game_setup.h"
#include "game/services/ostrel_mgr.h"
#include "platform/sdk/publisher_sdk.h"

namespace app {

// ------------------------------------------------------------------- Script

bool Script::Load(const std::string& path) {
  std::string text;
  if (!engine::ReadFile(path, text)) {
    engine::Log::ErrorF("Script {} could not be read", path);
    return false;
  }
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  std::string error;
  if (j.is_discarded() || !Parse(j, error)) {
    engine::Log::ErrorF("Script {} is malformed: {}", path, j.is_discarded() ? "not JSON" : error);
    return false;
  }
  return true;
}

bool Script::Parse(const nlohmann::json& j, std::string& error) {
  steps_.clear();
  if (!j.is_object() || !j.contains("steps") || !j["steps"].is_array()) {
    error = "\"steps\" must be a list";
    return false;
  }
  auto vec2 = [](const nlohmann::json& v, glm::vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  };
  for (std::size_t i = 0; i < j["steps"].size(); ++i) {
    const auto& s = j["steps"][i];
    const std::string where = "steps[" + std::to_string(i) + "]";
    if (!s.is_object() || !s.contains("frame") || !s["frame"].is_number_integer()) {
      error = where + ".frame must be a whole number";
      return false;
    }
    Step step;
    step.frame = s["frame"].get<long long>();
    if (s.contains("tap")) {
      step.kind = "tap";
      if (!vec2(s["tap"], step.from)) return error = where + ".tap must be [x, y]", false;
    } else if (s.contains("drag")) {
      step.kind = "drag";
      const auto& d = s["drag"];
      if (!d.is_object() || !d.contains("from") || !d.contains("to") || !vec2(d["from"], step.from) ||
          !vec2(d["to"], step.to))
        return error = where + ".drag needs from and to as [x, y]", false;
      step.frames = d.value("frames", 10);
      if (step.frames < 1) return error = where + ".drag.frames must be at least 1", false;
    } else if (s.contains("key")) {
      step.kind = "key";
      if (!s["key"].is_string() || s["key"] != "back") return error = where + ".key must be \"back\"", false;
      step.key = "back";
    } else if (s.contains("focus")) {
      step.kind = "focus";
      if (!s["focus"].is_boolean()) return error = where + ".focus must be true or false", false;
      step.flag = s["focus"].get<bool>();
    } else if (s.contains("snapshot")) {
      step.kind = "snapshot";
    } else {
      error = where + " has no known action";
      return false;
    }
    steps_.push_back(step);
  }
  return true;
}

namespace {
glm::vec2 ToWindow(const engine::Input& in, glm::vec2 canvas_top_left) {
  const glm::vec4 vp = in.Viewport();
  return {vp.x + canvas_top_left.x / engine::Input::kReferenceWidth * vp.z,
          vp.y + canvas_top_left.y / engine::Input::kReferenceHeight * vp.w};
}
}  // namespace

bool Script::Apply(engine::World& world, long long frame) {
  bool snapshot = false;
  engine::Input& in = engine::Input::Of(world);
  using Type = engine::PointerEvent::Type;
  for (const Step& s : steps_) {
    if (s.kind == "tap") {
      if (frame == s.frame) in.PushPointer({Type::Down, ToWindow(in, s.from)});
      if (frame == s.frame + 1) in.PushPointer({Type::Up, ToWindow(in, s.from)});
    } else if (s.kind == "drag") {
      if (frame == s.frame) in.PushPointer({Type::Down, ToWindow(in, s.from)});
      if (frame > s.frame && frame <= s.frame + s.frames) {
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
    }
  }
  return snapshot;
}

// --------------------------------------------------------------------- Host

Host::Host(Options options) : options_(std::move(options)) {}

Host::~Host() {
  if (!finished_ && world_) Finish();
}

bool Host::Start() {
  world_ = std::make_unique<engine::World>();
  if (onWorldCreated) onWorldCreated(*world_);
  if (!options_.asset_dir.empty()) game::Config::SetAssetDir(options_.asset_dir);
  if (!options_.data_dir.empty()) game::Config::SetDataDir(options_.data_dir);
  std::error_code ec;
  std::filesystem::create_directories(game::Config::DataDir(), ec);
  if (ec) engine::Log::ErrorF("Data folder {} could not be made: {}", game::Config::DataDir().string(), ec.message());
  engine::Prefs::Open(game::Config::DataDir() / "settings.json");
  engine::Random::Seed(options_.seed);
  // A given seed replays the run: the shuffles draw from it too.
  if (options_.seed_given) game::KESTO_Utilities::SeedShuffles(options_.seed);
  else game::KESTO_Utilities::UnseedShuffles();
  platform::sdk::PublisherSdk::SetCohort(options_.cohort);
  game::OSTRELMgr::setChannel(game::OSTRELMgr::ChannelFromText(options_.channel));
  if (!options_.trace.empty() && engine::Trace::Open(options_.trace)) engine::Trace::CaptureLog(true);
  if (!options_.script.empty() && !script_.Load(options_.script)) return false;
  engine::Input::Of(*world_);
  engine::UiSystem::Of(*world_);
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

AutoPlayer& Host::EnableAutoplay(const AutoPlayer::Settings& settings) {
  autoplay_ = std::make_unique<AutoPlayer>(*world_, settings);
  return *autoplay_;
}

void Host::Frame(double dt) {
  const long long next = world_->GetTime().frame_count + 1;
  const bool snapshot = script_.Apply(*world_, next);
  // The bot's input joins the script's, before the frame reads it.
  if (autoplay_) autoplay_->BeforeTick();
  world_->Tick(dt);
  if (snapshot) engine::Trace::Emit("snapshot", game::RunSnapshot());
}

bool Host::ShouldStop() const {
  if (world_->QuitRequested()) return true;
  const auto& t = world_->GetTime();
  if (options_.frames && t.frame_count >= *options_.frames) return true;
  if (options_.seconds && t.unscaled_time + 1e-9 >= *options_.seconds) return true;
  return false;
}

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
  host.Finish();
  return 0;
}

}  // namespace app

namespace app {

void Host::Shutdown() {
  Finish();
  autoplay_.reset();
  world_.reset();
}

}  // namespace app
