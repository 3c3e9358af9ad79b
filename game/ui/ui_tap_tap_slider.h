#pragma once
// The end game's tap bar ("UI_TapTapSlider"): every tap charges the kick;
// the bar follows the game's fill until the finish line, then freezes and
// shows how well it was filled. It goes back to the pool at the kick.
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

class UITapTapSlider final : public engine::Component {
 public:
  engine::Ref<engine::Image> FillImg;
  engine::Ref<engine::SceneObject> TapHelper;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Button> tapButton;
  float fillAmt = 0.0f;
  bool isInit = false;
  int tapCount = 0;

  // A tap on the bar, with the fill shown before it.
  static engine::Event<float>& onTapTap();
  // The text that rates a fill at the finish line ("" up to 0.25).
  static std::string RatingText(float fill);

  void Init();
  void Tap();

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void OnFinishLineCrossed();
  void OnStackKicked(int pieces);
  void ShowFill();
  engine::Subscriptions subscriptions_;
};

void RegisterTapTapSliderTemplate(engine::World& world);

}  // namespace game
