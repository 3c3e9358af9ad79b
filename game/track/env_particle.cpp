/*
 * Ties a particle effect's start colour to the run's active colour, looked up through
 * EnvironmentGenerator, with a gate subscription that lasts only while the component is enabled.
 */
#include "game/track/env_particle.h"

#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

namespace game {

void EnvParticle::OnCreate() {
  if (!fx) fx = GetComponent<engine::ParticleEffect>();
}

void EnvParticle::OnEnable() {
  if (fx) fx->Settings().start_color = EnvironmentGenerator::Instance().GetCurrentColor();
  subscriptions_.Add(ColorChanger::onChangeColor(), this, &EnvParticle::OnChangeColor);
}

void EnvParticle::OnDisable() { subscriptions_.Clear(); }

void EnvParticle::OnChangeColor(BlockColor color, int) {
  auto& tweens = engine::Tweens::Of(GetWorld());
  // A fade still running from an earlier gate is stopped first, or two tweens would write the same
  // colour.
  tweens.KillTarget(engine::TargetKey(Object()), false);
  if (!fx) return;
  // The callbacks hold their own reference and test it, so they do not depend on this component.
  engine::Ref<engine::ParticleEffect> effect = fx;
  tweens
      .Color([effect] { return effect ? effect->Settings().start_color : glm::vec4(0); },
             [effect](const glm::vec4& c) {
               if (effect) effect->Settings().start_color = c;
             },
             EnvironmentGenerator::Instance().GetColorForBlockColor(color), 1.0f)
      .SetTarget(engine::TargetKey(Object()));
}

}  // namespace game
