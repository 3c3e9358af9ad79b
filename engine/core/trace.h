#pragma once
// The run trace: one JSON object per line with the frame ("f"), scaled
// seconds since start ("t") and the event kind ("ev"). Off unless a host
// opens a file; emitting is then a no-op.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class Trace {
 public:
  static bool Open(const std::filesystem::path& file);
  static void Close();
  static bool Enabled();
  // Adds "f", "t" and "ev" to fields and writes the line.
  static void Emit(const std::string& ev, nlohmann::json fields = nlohmann::json::object());
  // Adds fields to every event of one kind, after the emitter's own (the
  // game stamps its mode on each "run" event this way). One decorator per
  // kind; an empty function removes it.
  static void SetDecorator(const std::string& ev, std::function<void(nlohmann::json&)> decorate);
  // Warnings and errors from the log become "log" events while open.
  static void CaptureLog(bool on);
};

}  // namespace engine
