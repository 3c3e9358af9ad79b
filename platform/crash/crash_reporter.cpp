/*
 * Keeps the set-up and the custom keys in one process-wide State shared by the static methods;
 * Initialise fills in the set-up only after IsValidAppId accepts the id, while custom keys can be
 * set and read without it.
 */
#include "platform/crash/crash_reporter.h"

#include <map>

#include "engine/core/log.h"

namespace platform::crash {
namespace {
struct State {
  bool initialised = false;
  bool debug = false;
  std::string app_id;
  std::map<std::string, std::string> keys;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool CrashReporterSdk::IsValidAppId(const std::string& app_id) {
  if (app_id.size() != 10) return false;
  for (char c : app_id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool CrashReporterSdk::Initialise(const std::string& app_id, bool debug_mode, bool exception_handler) {
  // Checked before any write to the state, so a refused id leaves an earlier successful set-up in
  // force.
  if (!IsValidAppId(app_id)) {
    engine::Log::Error("Crash reporter not started: its application id must be 10 lower-case hexadecimal characters");
    return false;
  }
  S().initialised = true;
  S().debug = debug_mode;
  S().app_id = app_id;
  engine::Log::InfoF("Crash reporter ready (exception handler {})", exception_handler ? "on" : "off");
  return true;
}

bool CrashReporterSdk::Initialised() { return S().initialised; }

const std::string& CrashReporterSdk::AppId() { return S().app_id; }

void CrashReporterSdk::SetCustomKey(const std::string& key, const std::string& value) { S().keys[key] = value; }

// A key that was not set and a key set to empty text both give an empty string.
std::string CrashReporterSdk::CustomKey(const std::string& key) {
  auto it = S().keys.find(key);
  return it == S().keys.end() ? std::string() : it->second;
}

}  // namespace platform::crash
