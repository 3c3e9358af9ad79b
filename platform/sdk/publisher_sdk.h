#pragma once
// Desktop stand-in for the publisher's advertising and analytics SDK. The
// cohort comes from the command line (--cohort); no cohort is an empty name.
// Events go to the event log in the data folder and to the trace as
// "analytics" events; the cross-promotion is a log line, and the SDK's own
// screens (privacy settings, the cohort debug screen) are the desktop host's
// screens.
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::sdk {

class PublisherSdk {
 public:
  static const std::string& Cohort();
  static void SetCohort(std::string cohort);

  static void OnGameStarted(const std::string& level);
  static void OnGameFinished(bool levelComplete, float score, const std::string& level,
                             const std::optional<nlohmann::json>& params);
  static void TrackCustomEvent(const std::string& name, const nlohmann::json& params,
                               const std::optional<std::string>& type,
                               const std::optional<std::vector<int>>& providers);

  static void ShowCrossPromo();
  static void HideCrossPromo();
  static void ShowGDPRBanner();
  static void ShowGDPRSettings(const std::function<void()>& onClosed);
  // Privacy rules do not apply on the desktop unless set (tests, tools).
  static void RequestGdprApplicability(const std::function<void(bool)>& answer);
  static void SetGdprApplies(bool applies);
  static void ShowCohortDebugMenu();

 private:
  static void Event(const std::string& name, nlohmann::json params, nlohmann::json extra = nlohmann::json::object());
};

}  // namespace platform::sdk
