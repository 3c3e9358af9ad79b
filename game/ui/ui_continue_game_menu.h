#pragma once
// The revive offer after a lost run ("UI_ContinueGameMenu"): a rewarded
// video brings the runner back; a 7 s countdown (real time) or the decline
// button, shown after 1.5 s, ends the run.
#include <functional>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

class UIContinueGameMenu final : public engine::Component {
 public:
  static constexpr float kCountdown = 7.0f;
  static constexpr float kDeclineDelay = 1.5f;
  static constexpr const char* kVideo = "game_fail_mfzs";

  engine::Ref<engine::Image> FillerImg;
  engine::Ref<engine::SceneObject> NoThanksBtnObj;
  engine::Ref<engine::Button> continueButton;
  engine::Ref<engine::Button> noThanksButton;
  std::function<void()> skipCallback;

  // The revive video was watched.
  static engine::Event<>& onContinueGame();

  void Init(std::function<void()> negCallback);
  void OnContinue();
  void OnSkip();
  void CloseMenu();

  // The watch button waits for the video's answer.
  bool Pending() const { return pending_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void CancelCountdown();
  engine::Tween countdown_;
  engine::Tween decline_;
  bool pending_ = false;
  bool done_ = false;
  engine::Subscriptions subscriptions_;
};

void RegisterContinueGameMenuTemplate(engine::World& world);

}  // namespace game
