#pragma once
// The game's side of crash reporting: its application id is a setting
// ("crashReporterAppId" in config/app.json).
#include <string>

namespace game {

class CrashReporter {
 public:
  static void Setup(bool debug_mode);
  // A breadcrumb kept with the next crash report.
  static void SetKey(const std::string& key, const std::string& value);
};

}  // namespace game
