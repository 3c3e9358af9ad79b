#pragma once
#include "engine/core/world.h"

namespace game {

// The pooled effect templates: "CollectFX", "WaterSurfaceSplashSmall" and
// the floating text "3DText".
void RegisterEffectTemplates(engine::World& world);

}  // namespace game
