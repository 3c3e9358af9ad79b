#pragma once
// The settle screen ("UI_Settle") that closes every run: the coins, the
// choice of a rewarded video that multiplies them, and the way on to the
// next level (or the same one again after a lost run). It shares the coin
// panel's flight of coins to the balance.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/ui_coins_panel.h"

namespace game {

class UISettle final : public UICoinsPanel {
 public:
  static constexpr const char* kVideoCaption = "立即领取";
  static constexpr const char* kContinueCaption = "点击继续";

  engine::Ref<engine::SceneObject> normalObj;
  engine::Ref<engine::SceneObject> endlessObj;
  engine::Ref<engine::SceneObject> MoreGameBtn;
  engine::Ref<engine::SceneObject> ChooseGiftBtn;
  engine::Ref<engine::SceneObject> Choose;
  engine::Ref<engine::Text> btnTxt;
  engine::Ref<engine::Text> endlessNowScore;
  engine::Ref<engine::Text> endlessTodayHight;
  engine::Ref<engine::RectTransform> loadmsg;
  engine::Ref<engine::Button> mainButton;
  engine::Ref<engine::Button> chooseButton;
  engine::Ref<engine::Button> moreGameButton;
  bool success = true;
  bool ifVideo = true;
  std::string adID;

  void Init(bool result, std::shared_ptr<CoinDetails> scd);
  void Init(std::shared_ptr<CoinDetails> cd) override { Init(true, std::move(cd)); }
  void OnRVClick() override;
  void OnChooseClick();
  void MoreGameClick();
  void ClickContinue() {}
  void OnRVButtonShowed() override {}

  // A video or the way on is under way: the main button takes no tap until
  // its answer (or the scene load).
  bool Pending() const { return pending_; }

  void OnEnable() override;
  void OnDisable() override;
  void ResetToDefaults() override;

 private:
  void ShowChoice(bool video);
  void OnVideoAnswer(bool watched);
  void IntoNextLv();
  std::shared_ptr<CoinDetails> scd_;
  bool pending_ = false;
  bool leaving_ = false;
  engine::Subscriptions subscriptions_;
};

void RegisterSettleTemplate(engine::World& world);

}  // namespace game
