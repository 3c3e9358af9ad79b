#pragma once
// The coins earned while the game was closed ("UI_OfflineRewardMenu"): the
// amount, a collect button that flies the coins to the balance, then for a
// few seconds a video that multiplies them, and a no-thanks button. Leaving
// brings the start screen back. UIOfflineGemsRewardMenu is the same offer
// paid in gems; nothing opens it yet.
#include <functional>
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/ui_coins_panel.h"
#include "game/ui/ui_gem_fragments.h"

namespace game {

class UIOfflineRewardMenu final : public UICoinsPanel {
 public:
  static constexpr const char* kPoolName = "UI_OfflineRewardMenu";
  static constexpr float kCreditDelay = 0.5f;
  static constexpr float kCloseDelay = 0.65f;

  engine::Ref<engine::SceneObject> m_NoThanksButton;
  engine::Ref<engine::SceneObject> m_CollectButton;
  engine::Ref<engine::Button> collectButton;
  engine::Ref<engine::Button> noThanksButton;
  engine::Ref<engine::Button> videoButton;

  void Init(std::shared_ptr<CoinDetails> cd) override;
  void Collect();
  void Close();
  void OnRVComplete() override;
  void OnRVButtonShowed() override;
  // The video option: plays "offline_mfzs" and pays its answer.
  void OnRVClick() override;
  bool Pending() const { return pending_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void AfterCoinsFlew();
  void OfferVideo();
  void OnVideoAnswer(bool watched);
  bool collecting_ = false;
  bool pending_ = false;
  bool closing_ = false;
  engine::Subscriptions subscriptions_;
};

class UIOfflineGemsRewardMenu final : public engine::Component {
 public:
  engine::Ref<engine::Text> GemsEarnedText;
  engine::Ref<engine::SceneObject> VCImg;
  engine::Ref<UIGemFragments> GemsFragmentsScript;
  engine::Ref<engine::Text> AfterCollectAmtDisplayText;
  engine::Ref<engine::SceneObject> CollectObj;
  engine::Ref<engine::SceneObject> AfterAmtObj;
  engine::Ref<engine::Button> collectButton;
  int rewardAmt = 0;
  std::function<void()> onCollect;

  void Initialize(int gemsEarned, std::function<void()> callbackOnCollect);
  // Opens the gem reward pop-up, which pays; then calls back and closes.
  void CollectReward();
  void CloseMenu();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool collecting_ = false;
  engine::Subscriptions subscriptions_;
};

void RegisterOfflineRewardTemplates(engine::World& world);

}  // namespace game
