#pragma once
// The coin that flies to the balance ("UI_CoinDynamic"), borrowed from the
// pool per coin and returned by itself when it arrives.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/core/init_callback.h"

namespace engine {
class World;
}

namespace game {

class UICoinDynamic final : public engine::Component, public IResetToDefaults {
 public:
  static constexpr const char* kPoolName = "UI_CoinDynamic";
  // A coin arrived.
  static engine::Event<>& EventOnUICoinAnim();

  engine::Ref<engine::RectTransform> rt;

  // Flies to an anchored position in the coin's parent over 0.5 to 0.55 s
  // (scaled time, easeInSine), then goes back to the pool.
  void AnimTo(glm::vec2 screenPos);
  // A coin parked with its screen stops flying.
  void ResetToDefaults() override;

  void OnCreate() override;

 private:
  engine::Tween flight_;
};

void RegisterCoinDynamicTemplate(engine::World& world);

}  // namespace game
