/*
 * Sends each log line to stderr, subject to a level and a switch, and to every registered sink,
 * which gets lines of all levels. The settings and the sink list sit in one process-wide LogState
 * guarded by its mutex. LogCapture is a sink that stores lines from construction to destruction
 * for later searching.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Sink>> sinks;
  int next_id = 1;
  LogLevel console_level = LogLevel::Info;
  bool console = true;
};

LogState& State() {
  // Built on first use, so code that logs during static initialisation finds it ready.
  static LogState s;
  return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string text) {
  LogState& s = State();
  std::vector<std::pair<int, Sink>> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (s.console && level >= s.console_level) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), text.c_str());
    // The copy also means that a sink removed during delivery still gets the current line.
    sinks = s.sinks;
  }
  // Sinks run outside the lock so one may log (or remove itself) safely.
  for (auto& [id, sink] : sinks) sink(level, text);
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not reused, so removing an old id twice cannot hit a newer sink.
  const int id = s.next_id++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

void Log::SetConsoleLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().console_level = level;
}

void Log::SetConsoleEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().console = enabled;
}

LogCapture::LogCapture() {
  // The sink holds this, so the object must stay at its address until the destructor removes it.
  id_ = Log::AddSink([this](LogLevel level, const std::string& text) { lines_.push_back({level, text}); });
}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (const auto& l : lines_)
    if (l.level == level) ++n;
  return n;
}

}  // namespace engine
