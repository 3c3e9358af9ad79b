#pragma once
// The pooled boss ("Prefabs/Boss/Boss") and its hit effect.
#include "engine/core/world.h"

namespace game {

void RegisterBossTemplates(engine::World& world);

}  // namespace game
