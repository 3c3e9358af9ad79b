#pragma once
// A power-up's badge on the in-run display ("UI_PowerUp"): its icon and a
// ring that drains over the power-up's time, then the badge goes.
#include <functional>

#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/run/power_ups.h"

namespace game {

class UIPowerUp final : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Image> Filler;
  // A short name under the icon, for power-ups whose sprite is plain.
  engine::Ref<engine::Text> Label;

  void Init(const PowerUpData& data, std::function<void()> oncompleteCB);
  // Ends the badge now (its completion runs).
  void Finish();
  void OnDisable() override;
};

void RegisterPowerUpTemplate(engine::World& world);

}  // namespace game
