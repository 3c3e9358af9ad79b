#pragma once
// The gem reward pop-up ("UI_VirtualCurrencyReward"): a big gem enters,
// bursts into gems that fly to the balance, the gems are granted and the
// pop-up closes itself.
#include <functional>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/ui/ui_burst_fx.h"
#include "game/ui/ui_gem_fragments.h"

namespace engine {
class World;
}

namespace game {

class UIVirtualCurrencyReward final : public engine::Component {
 public:
  static constexpr const char* kPoolName = "UI_VirtualCurrencyReward";
  static constexpr float kGrantDelay = 1.5f;

  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::SceneObject> GemsGainedObj;
  engine::Ref<engine::Text> GemsGainedText;
  engine::Ref<engine::SceneObject> GemFragmentsObj;
  engine::Ref<UIGemFragments> gemFragmentsScript;
  // Carries the enter animator whose end starts the burst.
  engine::Ref<engine::SceneObject> BigGem;
  engine::Ref<engine::SceneObject> TargetTweenObj;
  engine::Ref<UIBurstFX> BurstFX;
  int amt = 0;
  std::function<void()> onCompleteCallback;

  // Shows the pop-up for a gem reward; onComplete runs once it has closed.
  void Initialize(int rewardAmt, std::function<void()> onComplete);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnEnterAnimComplete(engine::SceneObject* element);
  engine::Subscriptions subscriptions_;
};

void RegisterVirtualCurrencyRewardTemplate(engine::World& world);

}  // namespace game
