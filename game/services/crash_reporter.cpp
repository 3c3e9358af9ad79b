/*
 * Starts the platform crash reporter with the configured application id, the caller's debug flag
 * and its exception handler on, and passes custom keys through unchanged.
 */
#include "game/services/crash_reporter.h"

#include "game/core/config.h"
#include "platform/crash/crash_reporter.h"

namespace game {

void CrashReporter::Setup(bool debug_mode) {
  const std::string id = Config::App().crash_reporter_app_id;
  platform::crash::CrashReporterSdk::Initialise(id, debug_mode, /*exception_handler=*/true);
}

}  // namespace game

namespace game {

void CrashReporter::SetKey(const std::string& key, const std::string& value) {
  platform::crash::CrashReporterSdk::SetCustomKey(key, value);
}

}  // namespace game
