#pragma once
// The game's side of crash reporting: its application id is a setting
// ("crashReporterAppId" in config/app.json).
namespace game {

class CrashReporter {
 public:
  static void Setup(bool debug_mode);
};

}  // namespace game
