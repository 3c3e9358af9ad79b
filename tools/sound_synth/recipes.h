#pragma once
// The game's sounds, one recipe each. The names are the clip names the game
// asks for ("Audio/" + name).
#include <string>
#include <vector>

#include "synth.h"

namespace synth {

struct Recipe {
  std::string name;
  Buffer (*make)();
};

const std::vector<Recipe>& Recipes();

}  // namespace synth
