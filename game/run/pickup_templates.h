#pragma once
// The pooled pickups' templates: coins, diamonds, the letters, the
// power-up pickups and the effects a power-up shows on the character. All
// made of primitives, bright against the road.
#include <string>

#include "engine/core/world.h"

namespace game {

void RegisterPickupTemplates(engine::World& world);

// The pool name of letter c's object ("B_Letter": its first character is
// the letter).
std::string LetterPickupName(char c);
// The power-up effect's pool name for a power-up pickup's name.
std::string PowerUpEffectName(const std::string& pickupName);

}  // namespace game
