#pragma once
// The main scene's surroundings: sky, fog, water, sun and the camera, as
// config/environment.json describes them.
#include "engine/core/world.h"

namespace game {

struct EnvironmentLook;

// Reads the file once (throws ConfigError); later calls reuse it.
void LoadEnvironmentLook();
// Builds the camera, sun and water into the scene being built.
void BuildEnvironment(engine::World& world);

}  // namespace game
