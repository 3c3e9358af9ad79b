#pragma once
// The main menu screen ("UI_MainMenu"): for now a title, the music and a tap
// anywhere that starts the run.
#include "engine/core/world.h"

namespace game {

void RegisterMainMenuTemplate(engine::World& world);

}  // namespace game
