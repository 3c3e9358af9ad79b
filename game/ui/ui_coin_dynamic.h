#pragma once
// A coin that flies to the coin balance and goes back to the pool
// ("UI_CoinDynamic").
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

namespace game {

class UICoinDynamic final : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rt;

  // Raised as a coin arrives.
  static engine::Event<>& EventOnUICoinAnim();

  // Flies to an anchored position in the coin's parent, then returns.
  void AnimTo(glm::vec2 screenPos);
  void OnCreate() override;
  // Parked mid-flight (its screen went): the flight must not return the
  // coin's next use.
  void OnDisable() override;
};

void RegisterCoinDynamicTemplate(engine::World& world);

}  // namespace game
