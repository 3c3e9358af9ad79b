/*
 * Keeps the timing and eligibility rules for interstitials, although the show call they lead to is
 * empty.
 */
#include "game/services/kesto_ad_manager.h"

#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_statistics.h"

namespace game {

void KESTO_AdManager::Init(std::function<void()> callBack) {
  // A repeated Init adds no second subscription, but the callback runs each time.
  if (subscriptions_.Empty()) subscriptions_.Add(GetWorld().sceneLoaded, this, [](const std::string&) {});
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

void KESTO_AdManager::ShowAd(float delay) {
  // The tween may outlast this object, so the reference is tested before use.
  engine::Ref<KESTO_AdManager> self(this);
  auto show = [self] {
    if (self) self->ShowInterstitialAd();
  };
  engine::Tweens::Of(GetWorld()).DelayedCall(delay > 0.0f ? delay : 0.0f, show).SetLink(*this);
}

bool KESTO_AdManager::CanShowAd() const {
  const GameStatistics* stats = GameStatistics::Existing();
  // Without statistics plays is 0, so the answer is false.
  const int plays = stats ? stats->GetStatValue("STAT_PLAY_COUNT") : 0;
  if (plays < 3) return false;
  if (isFirstTime) return true;
  return engine::Random::Range(1, 3) < plays - lastAdShownGameCount;
}

}  // namespace game
