#pragma once
// The game's facade over the publisher SDK. Only the cohort so far.
#include <string>

namespace game {

class Brindle {
 public:
  static std::string GetPlayerCohort();
};

}  // namespace game
