/*
 * Plays the phone host's part from one block of static state. Setters fill in plans, channel, data
 * folder and rumble; the bridge's calls read them back or leave traces, log lines and events in a
 * file. Nothing here locks, so callers have to keep to one thread. The screen presenter is held
 * apart from the rest of the state because it outlives Reset.
 */
#include "platform/bridge/desktop_host.h"

#include <fstream>

#include "engine/core/file_io.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace platform::bridge {
namespace {

struct State {
  AdPlan defaults;
  std::map<std::string, AdPlan> plans;
  std::string channel;
  std::filesystem::path dataDir;
  std::function<void()> rumble;
  int vibrations = 0;
  bool logFailed = false;
};

// Built at first use, so it is ready even for a caller that runs during static initialisation.
State& S() {
  static State s;
  return s;
}

// Installed once by the game; Reset keeps it, as it keeps the game's screens.
DesktopHost::ScreenPresenter& Presenter() {
  static DesktopHost::ScreenPresenter p;
  return p;
}

// The push list is small text; a larger file is not one.
constexpr std::size_t kMaxPushListBytes = 1 << 20;

}  // namespace

void DesktopHost::Reset() { S() = State{}; }

void DesktopHost::SetAdDefaults(const AdPlan& plan) { S().defaults = plan; }
const AdPlan& DesktopHost::AdDefaults() { return S().defaults; }
void DesktopHost::SetAdPlan(const std::string& placement, const AdPlan& plan) { S().plans[placement] = plan; }
AdPlan DesktopHost::PlanFor(const std::string& placement) {
  auto it = S().plans.find(placement);
  // The fallback is looked up at each call, so a later SetAdDefaults also reaches every placement
  // without a plan of its own.
  return it == S().plans.end() ? S().defaults : it->second;
}

void DesktopHost::SetChannel(std::string channel) { S().channel = std::move(channel); }
const std::string& DesktopHost::Channel() { return S().channel; }
bool DesktopHost::SupportsExit() { return S().channel == "oppo" || S().channel == "vivo"; }

void DesktopHost::SetDataDir(std::filesystem::path dir) { S().dataDir = std::move(dir); }
const std::filesystem::path& DesktopHost::DataDir() { return S().dataDir; }

std::string DesktopHost::PushListText() {
  if (S().dataDir.empty()) return "";
  const std::filesystem::path file = S().dataDir / kPushListFile;
  std::string text, error;
  switch (engine::ReadRegularFile(file, text, kMaxPushListBytes, error)) {
    case engine::ReadOutcome::Read: return text;
    // A missing list is an ordinary case and stays silent; the other failures, such as a file over
    // the size limit, are logged and give the same empty text.
    case engine::ReadOutcome::Missing: return "";
    default:
      engine::Log::WarningF("Push list {} is not usable ({}); no cross-promotion", file.string(), error);
      return "";
  }
}

void DesktopHost::Record(const std::string& service, const std::string& call, const std::vector<std::string>& args) {
  // Without a trace the fields are not even built: a gate's haptic pulse
  // must not cost the frame a JSON object.
  if (!engine::Trace::Enabled()) return;
  engine::Trace::Emit("bridge", {{"service", service}, {"call", call}, {"args", args}});
}

void DesktopHost::AppendEventLog(const nlohmann::json& line) {
  State& s = S();
  if (s.dataDir.empty() || engine::WritesOff()) return;
  const std::filesystem::path file = s.dataDir / kEventLogFile;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  // The indent of -1 keeps the object on one line, as the format needs. The replace handler
  // substitutes invalid UTF-8, where the default one would throw.
  out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Flushed before the test, so that a write error still waiting in the buffer shows in the
  // stream's state.
  out.flush();
  if (!out) {
    // Said once: a full disk would otherwise say it on every event.
    if (!s.logFailed) engine::Log::WarningF("Event log {} cannot be written; events are not kept", file.string());
    s.logFailed = true;
  }
}

void DesktopHost::Vibrate() {
  // Counted whether or not a trace or a rumble is present.
  ++S().vibrations;
  if (engine::Trace::Enabled()) engine::Trace::Emit("haptic");
  if (S().rumble) S().rumble();
}
void DesktopHost::SetRumble(std::function<void()> rumble) { S().rumble = std::move(rumble); }
int DesktopHost::VibrationCount() { return S().vibrations; }

void DesktopHost::SetScreenPresenter(ScreenPresenter presenter) { Presenter() = std::move(presenter); }
void DesktopHost::ShowScreen(const std::string& title, const std::string& body, std::function<void()> onClosed) {
  engine::Trace::Emit("screen", {{"title", title}});
  if (Presenter()) {
    // The presenter takes over onClosed and has to call it; without a presenter it runs at once
    // below, so the caller's flow goes on.
    Presenter()(title, body, std::move(onClosed));
    return;
  }
  engine::Log::Info("Host screen: " + title);
  if (onClosed) onClosed();
}

}  // namespace platform::bridge
