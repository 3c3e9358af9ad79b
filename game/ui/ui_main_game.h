#pragma once
// The in-run display ("UI_MainGame"): for now the drag surface that steers.
#include "engine/core/world.h"

namespace game {

void RegisterMainGameTemplate(engine::World& world);

}  // namespace game
