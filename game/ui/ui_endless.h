#pragma once
// The endless challenge ("UI_Endless"), opened over the start screen: the
// day's two attempts, the countdown to the next reset (5 s past local
// midnight), the best endless score since the last claimed reward and the
// reward it unlocks (the next challenge skin, else coins). Play spends an
// attempt, or a rewarded video when none is left, and enters endless mode.
// The reward pop-up ("UI_Reward") pays the reward.
#include <string>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class UIBurstFX;

class UIEndless final : public engine::Component {
 public:
  static constexpr int kAttemptsADay = 2;
  static constexpr const char* kVideo = "dj_mfzs";
  static constexpr const char* kNoAttemptsText = "挑战次数已耗尽，请等待恢复!";

  engine::Ref<engine::Text> requireTxt;
  engine::Ref<engine::Text> todayHight;
  engine::Ref<engine::Text> getTxt;
  engine::Ref<engine::Text> timesTxt;
  engine::Ref<engine::Text> reTimesTxt;
  engine::Ref<engine::SceneObject> getBtn;
  engine::Ref<engine::SceneObject> normalImg;
  engine::Ref<engine::SceneObject> grayImg;
  engine::Ref<engine::SceneObject> normalImg2;
  engine::Ref<engine::SceneObject> grayImg2;
  engine::Ref<engine::SceneObject> videoObj;
  engine::Ref<engine::SceneObject> skinIcon;
  engine::Ref<engine::SceneObject> coinIcon;
  engine::Ref<engine::SceneObject> playBtn;
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Button> closeButton;
  std::string rewardID;
  int leftTime = 0;

  // The score the reward needs: 5 and 7 for the first two challenge skins,
  // 10 for any other reward (coins included).
  static int GetRequireLv(const std::string& rewardID);
  // Seconds from this local time to 5 s past the next local midnight.
  static int SecondsToReset(const engine::LocalDateTime& now);
  // "hh:mm:ss", each at least two digits.
  static std::string TimeText(int seconds);

  void init();
  void BeginPlay();
  void GetReward();
  void CloseView();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnFocus(bool has_focus) override;

 private:
  void ShowPlayLook(int attempts);
  void ShowCountdown();
  bool counting_ = false;
  bool videoPending_ = false;
  // The reset instant the countdown runs to, on the wall clock.
  engine::SystemTime resetAt_{};
  int shown_ = -1;
  engine::Subscriptions subscriptions_;
};

class UIRewardView final : public engine::Component {
 public:
  static constexpr const char* kSkinUnlocked = "解锁新皮肤!";

  engine::Ref<engine::SceneObject> coinObj;
  engine::Ref<engine::SceneObject> skinObj;
  engine::Ref<engine::SceneObject> getBtn;
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<UIBurstFX> CoinsBurstFX;
  engine::Ref<engine::Text> coinCount;
  engine::Ref<engine::Image> skinIcon;
  int gainCount = 1000;
  std::string rewardID;

  void init(const std::string& reward);
  void GetReward();
  void CloseView();

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool claimed_ = false;
  engine::Subscriptions subscriptions_;
};

void RegisterEndlessTemplates(engine::World& world);

}  // namespace game
