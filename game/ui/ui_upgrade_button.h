#pragma once
// The start screen's upgrade buttons: one per upgrade, showing its level and
// the price of the next one, lit in the upgrade's colour when the coins
// suffice. A tap buys with coins; without enough coins it offers the level
// for a rewarded video. UIUpgradeFX flashes when its upgrade is bought.
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/upgrade_data.h"

namespace game {

class UIUpgradeButton final : public engine::Component {
 public:
  static constexpr const char* kVideo = "level_up_mfzs";
  static constexpr const char* kNoCoins = "金币不足!";
  static constexpr const char* kVideoQuestion = "通过观看视频来获取免费升级吗?";
  static constexpr float kOtherRefreshDelay = 0.25f;
  static constexpr float kFreeLevelDelay = 0.5f;

  UpgradeType Type = UpgradeType::KickForce;
  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::Text> UpgradeAmtText;
  engine::Ref<engine::Button> UpgradeBtn;
  engine::Ref<engine::Image> UpgradeBtnImg;
  engine::Ref<engine::SceneObject> AvailableFX;
  engine::Ref<engine::SceneObject> TapHint;
  engine::Ref<engine::SceneObject> RVOption;
  engine::Ref<engine::SceneObject> DefaultOption;

  static engine::Event<UpgradeType>& onUpgradeTabSelected();
  // The stored count of coin upgrades since the last video upgrade: one for
  // all, or one per upgrade under the counter cohort.
  static std::string StreakKey(UpgradeType type);

  void Refresh();
  void OnClickUpgrade();
  void OnClickTab();
  void SetActiveTab(bool) {}
  // From the press of buy or video until its answer, taps do nothing.
  bool Pending() const { return pending_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnUpgradeType(UpgradeType type);
  void OfferVideo();
  void OnConfirm(bool yes);
  void OnVideoAnswer(bool watched);
  void Settle();
  bool pending_ = false;
  engine::Subscriptions subscriptions_;
};

class UIUpgradeFX final : public engine::Component {
 public:
  static constexpr float kSeconds = 0.5f;

  UpgradeType type = UpgradeType::KickForce;
  glm::vec3 defScale{1.0f};
  engine::Ref<engine::Image> fxImg;
  glm::vec4 defCol{1.0f};

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Flash(UpgradeType t);
  engine::Subscriptions subscriptions_;
};

// The four buttons in a row under group, each with its flash.
void BuildUpgradeGroup(engine::SceneObject& group);

}  // namespace game
