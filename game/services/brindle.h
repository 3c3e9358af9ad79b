#pragma once
// The game's one facade over the publisher's advertising and analytics SDK.
// Rewarded videos go to the bridge's advertisement manager, which shows
// every advertisement of the game; interstitials asked of the facade only
// call back.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace game {

class Brindle {
 public:
  static constexpr const char* kNoVideoText = "视频暂未准备好,请稍后重试";

  static std::string GetPlayerCohort();
  static void OnGameStarted(const std::string& level);
  static void OnGameFinished(bool levelComplete, float score, const std::string& level,
                             const std::optional<nlohmann::json>& params = std::nullopt);
  static void TrackCustomEvent(const std::string& eventName, const nlohmann::json& params,
                               const std::optional<std::string>& type = std::nullopt,
                               const std::optional<std::vector<int>>& providers = std::nullopt);
  static void SetCrashReportKey(const std::string& /*key*/, const std::string& /*value*/) {}

  static bool IsRewardedVideoAvailable() { return true; }
  // The placement's video when the bridge has one ready; otherwise the
  // floating message and completion(false).
  static void ShowRewardedVideo(std::function<void(bool)> completion, const std::string& rewardedType);
  static void ShowInterstitial(const std::function<void()>& completion, bool ignoreConditions = false,
                               const std::string& interstitialType = "");
  static void ShowBanner(const std::function<void(float)>& /*callback*/) {}
  static void SubscribeOnRewardedVideoLoaded(const std::function<void(bool)>& callback);
  static void UnSubscribeOnRewardedVideoLoaded(const std::function<void(bool)>& /*callback*/) {}

  static void ShowCrossPromo(const std::function<void()>& onSuccess = nullptr,
                             const std::function<void()>& onFailure = nullptr);
  static void HideCrossPromo();
  static void ShowGDPRBanner();
  static void ShowGDPRSettings(const std::function<void()>& onClosed = nullptr);
  static void RequestGdprApplicability(const std::function<void(bool)>& answer);
  static void ShowCohortDebugMenu();
};

}  // namespace game
