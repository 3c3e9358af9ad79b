#pragma once
// A second advertising manager that shows nothing: the word screen asks it
// whether a video is ready (never) and a watch-video widget asks it for one
// (which never answers, so the widget waits for its skip button).
#include <functional>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

class KESTO_AdManager final : public KESTO_OSTREL_Singleton<KESTO_AdManager>, public IInitCallBack {
 public:
  bool isFirstTime = true;
  int lastAdShownGameCount = 0;
  static constexpr int AdShowInterval = 2;

  void Init(std::function<void()> callBack) override;
  bool IsRewardedVideoAvailable() const { return false; }
  bool IsInterstitialAvailable() const { return false; }
  void ShowRewardedVideo(const std::function<void(bool)>& /*callback*/) {}
  void ShowInterstitialAd() {}
  void ShowBannerAd() {}
  void HideBannerAd() {}
  void CacheAds() {}
  void CacheInterstitial() {}
  void CacheRewardedVideo() {}
  // ShowInterstitialAd after delay seconds of game time (one frame for 0).
  void ShowAd(float delay);
  bool CanShowAd() const;

  void OnDestroy() override { subscriptions_.Clear(); }

 private:
  engine::Subscriptions subscriptions_;
};

}  // namespace game
