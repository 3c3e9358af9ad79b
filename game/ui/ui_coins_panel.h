#pragma once
// The base of the coin reward panels: shows the reward's texts, calls the
// opener back 1.75 s after Init, bursts and flies 30 coins to the balance
// widget and can show a timed video offer. A view of the view framework;
// the panel never closes itself.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/init_callback.h"
#include "game/fabric/view.h"
#include "game/ui/coin_details.h"
#include "game/ui/ui_burst_fx.h"

namespace game {

class UICoinsPanel : public View, public IResetToDefaults {
 public:
  static constexpr float kCallbackDelay = 1.75f;
  static constexpr int kFlyingCoins = 30;

  engine::Ref<engine::Text> ScoreText;
  engine::Ref<engine::Text> CoinsText;
  // The balance widget, where the coins fly to.
  engine::Ref<engine::SceneObject> VCUI;
  engine::Ref<UIBurstFX> CoinsBurstFX;
  engine::Ref<engine::SceneObject> RVObj;
  engine::Ref<engine::Text> RVMsg;
  engine::Ref<engine::Image> RVFiller;
  // Analytics placement name, set by the subclass.
  std::string m_TrackingID;

  // Lays out a panel under root (texts, coin burst, balance widget, video
  // offer) and sets the panel's fields; the subclasses' templates use it.
  static void BuildLayout(engine::SceneObject& root, UICoinsPanel& panel);

  // Hides both texts.
  void ResetToDefaults() override;
  // Keeps the details, shows its texts, hides the video offer and begins
  // the 1.75 s wait.
  virtual void Init(std::shared_ptr<CoinDetails> cd);
  virtual void OnRVComplete() {}
  // The subclass reports the offer it shows.
  virtual void OnRVButtonShowed() = 0;
  // Waits initDelay, bursts, flies 30 coins one by one to the balance
  // widget, waits 1 s and calls OnComplete (scaled time). Started by the
  // subclasses as a routine of the panel.
  engine::Routine ProcessCoinsCollect(float initDelay, std::function<void()> OnComplete);
  // The video offer with its countdown.
  void ShowRewardedVideoOption();
  virtual void OnRVClick() {}
  void OnRVLoaded(bool loaded);

  const std::shared_ptr<CoinDetails>& Details() const { return cd_; }

  void OnDisable() override;

 protected:
  // Keeps the details and shows their texts, the video offer hidden: Init
  // without its timed callback, for a panel whose coins wait for a tap.
  void KeepDetails(std::shared_ptr<CoinDetails> cd);
  void OnInitialization(FabricRetailer&) override { visibility = game::Visibility::Visible; }
  void OnViewModelsReady() override {}
  void DisposeManaged() override {}

 private:
  void OnWaitOver();
  std::shared_ptr<CoinDetails> cd_;
};

}  // namespace game
