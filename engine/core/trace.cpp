/*
 * Writes events as JSON lines to one file shared by the whole process, stamped from the current
 * world's clock. Emit builds, decorates and flushes each line; captured log messages come back in
 * through Emit.
 */
#include "engine/core/trace.h"

#include <fstream>
#include <map>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

struct TraceState {
  std::unique_ptr<std::ofstream> out;
  int log_sink = 0;
  bool emitting = false;
  std::map<std::string, std::function<void(nlohmann::json&)>, std::less<>> decorators;
};

TraceState& State() {
  static TraceState s;
  return s;
}

}  // namespace

bool Trace::Open(const std::filesystem::path& file) {
  // This also removes the log sink, so CaptureLog(true) has to come after Open.
  Close();
  auto out = std::make_unique<std::ofstream>(file, std::ios::trunc);
  if (!*out) {
    Log::ErrorF("Could not open the trace file {}", file.string());
    return false;
  }
  State().out = std::move(out);
  return true;
}

void Trace::Close() {
  CaptureLog(false);
  State().out.reset();
}

bool Trace::Enabled() { return State().out != nullptr; }

void Trace::Emit(const std::string& ev, nlohmann::json fields) {
  TraceState& s = State();
  // A decorator that emits, or logs a warning while capture is on, re-enters here; its event is
  // dropped.
  if (!s.out || s.emitting) return;
  s.emitting = true;
  nlohmann::json line = nlohmann::json::object();
  const World* w = World::CurrentOrNull();
  line["f"] = w ? w->GetTime().frame_count : 0;
  line["t"] = w ? w->GetTime().time : 0.0;
  line["ev"] = ev;
  // Fields go in after the stamps, so one named "t" replaces the time; the decorator then sees the
  // finished line.
  for (auto& [k, v] : fields.items()) line[k] = v;
  if (auto it = s.decorators.find(ev); it != s.decorators.end()) it->second(line);
  *s.out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  s.out->flush();
  s.emitting = false;
}

void Trace::SetDecorator(const std::string& ev, std::function<void(nlohmann::json&)> decorate) {
  if (decorate)
    State().decorators[ev] = std::move(decorate);
  else
    State().decorators.erase(ev);
}

void Trace::CaptureLog(bool on) {
  TraceState& s = State();
  // Turning capture on twice keeps one sink, so a warning is not written twice.
  if (on && s.log_sink == 0) {
    s.log_sink = Log::AddSink([](LogLevel level, const std::string& text) {
      if (level == LogLevel::Info) return;
      Emit("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
  } else if (!on && s.log_sink != 0) {
    Log::RemoveSink(s.log_sink);
    s.log_sink = 0;
  }
}

}  // namespace engine
