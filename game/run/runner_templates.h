#pragma once
#include "engine/core/world.h"

namespace game {

// "Player" and "PlayerB": the runner, built from primitives. Until the
// runner's own controller joins, a runner carries its path follower only.
void RegisterRunnerTemplates(engine::World& world);

}  // namespace game
