#pragma once
// Registers every screen's template; each screen lives in its own file.
#include "engine/core/world.h"

namespace game {

void RegisterUiTemplates(engine::World& world);

}  // namespace game
