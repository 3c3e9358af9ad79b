#pragma once
// How the track pieces reach the parts of the game that own the runner, the
// generator and the power-ups. The game controller and the generator fill
// these in when they start; until then the pieces work on their own (tests
// set them directly).
#include <functional>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace game {

struct TrackLinks {
  // The runner's object: the one handle, the game controller's LocalPlayer()
  // reads it too.
  static inline engine::Ref<engine::SceneObject> localPlayer;
  // The generator's ReturnEnvBlock: a platform went back to the pool.
  static inline std::function<void(engine::SceneObject&)> returnEnvBlock;
};

}  // namespace game
