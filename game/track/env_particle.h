#pragma once
// A particle effect that shows the runner's colour: it takes the current
// colour when it appears and fades to each new gate's colour.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/render/particle_effect.h"
#include "game/core/color_lane_types.h"

namespace game {

class EnvParticle final : public engine::Component {
 public:
  engine::Ref<engine::ParticleEffect> fx;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnChangeColor(BlockColor color, int section);
  engine::Subscriptions subscriptions_;
};

}  // namespace game
