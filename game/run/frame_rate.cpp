/*
 * Passes the constant 60 to the engine once, in OnStart.
 */
#include "game/run/frame_rate.h"

#include "engine/core/frame_rate.h"

namespace game {

void FrameRate::OnStart() { engine::Application::SetTargetFrameRate(kTargetFrameRate); }

}  // namespace game
