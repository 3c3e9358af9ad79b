/*
 * Passes level, event, cohort, cross-promotion and GDPR calls straight to the publisher SDK and
 * keeps no state of its own. A rewarded video takes another path: the ad manager is asked about
 * the placement by name, then either receives the completion or leaves it to be run here with
 * false. Interstitials and the loaded subscription reach neither service and answer inside the
 * call.
 */
#include "game/services/brindle.h"

#include "engine/core/log.h"
#include "game/core/object_pool.h"
#include "game/services/ostrel_managers.h"
#include "game/ui/ui_float_text.h"
#include "platform/sdk/publisher_sdk.h"

namespace game {

using platform::sdk::PublisherSdk;

std::string Brindle::GetPlayerCohort() { return PublisherSdk::Cohort(); }

void Brindle::OnGameStarted(const std::string& level) { PublisherSdk::OnGameStarted(level); }

void Brindle::OnGameFinished(bool levelComplete, float score, const std::string& level,
                             const std::optional<nlohmann::json>& params) {
  PublisherSdk::OnGameFinished(levelComplete, score, level, params);
}

void Brindle::TrackCustomEvent(const std::string& eventName, const nlohmann::json& params,
                               const std::optional<std::string>& type,
                               const std::optional<std::vector<int>>& providers) {
  PublisherSdk::TrackCustomEvent(eventName, params, type, providers);
}

void Brindle::ShowRewardedVideo(std::function<void(bool)> completion, const std::string& rewardedType) {
  // A null instance counts as no video. Readiness is checked here because OpenAd drops the
  // callback of an ad that is not ready, and the caller would then get no answer.
  Ostrel::ADManager* ads = Ostrel::ADManager::Instance();
  if (ads && ads->IsAdReady(rewardedType)) {
    ads->OpenAd(rewardedType, std::move(completion));
    return;
  }
  engine::Log::Info("没有视频 " + rewardedType);
  // No template (which the pool reports) leaves only the log line.
  if (engine::SceneObject* toast = ObjectPool::Instance().GetItemFromPool(Tags::GameTags::UI, "UI_FloatText"))
    if (auto* floating = toast->GetComponent<UIFloatText>()) floating->Init(kNoVideoText);
  if (completion) completion(false);
}

// Both unnamed arguments are ignored, and the completion runs before this returns.
void Brindle::ShowInterstitial(const std::function<void()>& completion, bool, const std::string&) {
  if (completion) completion();
}

// Answers true once, at once, and stores nothing, so unsubscribing has nothing to remove.
void Brindle::SubscribeOnRewardedVideoLoaded(const std::function<void(bool)>& callback) {
  if (callback) callback(true);
}

void Brindle::ShowCrossPromo(const std::function<void()>&, const std::function<void()>&) {
  PublisherSdk::ShowCrossPromo();
}
void Brindle::HideCrossPromo() { PublisherSdk::HideCrossPromo(); }
void Brindle::ShowGDPRBanner() { PublisherSdk::ShowGDPRBanner(); }
void Brindle::ShowGDPRSettings(const std::function<void()>& onClosed) { PublisherSdk::ShowGDPRSettings(onClosed); }
void Brindle::RequestGdprApplicability(const std::function<void(bool)>& answer) {
  PublisherSdk::RequestGdprApplicability(answer);
}
void Brindle::ShowCohortDebugMenu() { PublisherSdk::ShowCohortDebugMenu(); }

}  // namespace game
