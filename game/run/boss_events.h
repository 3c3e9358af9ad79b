#pragma once
// The boss's static events, in a header of their own so that the game
// controller, the start screen and the track can follow the boss without
// its component's header. BossController derives from this holder, so they
// read as BossController::EventOnEscapeComplete() and so on.
#include <glm/glm.hpp>

#include "engine/core/event.h"

namespace game {

struct BossControllerEvents {
  // The entrance move has ended (the start screen's play becomes possible).
  static engine::Event<>& EventOnApparitionComplete() {
    static engine::Event<> e;
    return e;
  }
  // The escape animation is most of the way through: the level is lost.
  static engine::Event<>& EventOnEscapeComplete() {
    static engine::Event<> e;
    return e;
  }
  // The fall has ended, with where the boss lies (the chest appears there).
  static engine::Event<const glm::vec3&>& EventOnFallComplete() {
    static engine::Event<const glm::vec3&> e;
    return e;
  }
};

}  // namespace game
