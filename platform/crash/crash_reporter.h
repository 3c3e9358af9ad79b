#pragma once
// Desktop stand-in for the crash-reporting SDK: it checks and remembers its
// set-up and writes breadcrumbs (custom keys) to the log. There is no upload.
#include <string>

namespace platform::crash {

class CrashReporterSdk {
 public:
  // app_id: 10 lower-case hexadecimal characters. Returns false (and logs)
  // for anything else, leaving the reporter off.
  static bool Initialise(const std::string& app_id, bool debug_mode, bool exception_handler);
  static bool Initialised();
  static const std::string& AppId();
  // Kept with the next report; not logged (they change every few frames).
  static void SetCustomKey(const std::string& key, const std::string& value);
  static std::string CustomKey(const std::string& key);
  static bool IsValidAppId(const std::string& app_id);
};

}  // namespace platform::crash
