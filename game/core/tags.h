/*
 * Turns a GameTags value into its tag text by using the enumerator as an array index.
 */
#pragma once
// The game's object tags and their tag texts.
#include <array>
#include <string>

namespace game::Tags {

enum class GameTags {
  Player = 0,
  UI = 1,
  PersistenObject = 2,
  EnvBlock = 3,
  FX = 4,
  Pickup = 5,
  Misc = 6,
  Alphabet = 7,
  Character = 8,
  Boss = 9,
  Obstacle = 10,
  StackObstacle = 11,
  AI = 12,
};

// The order must match the enumerators: Boss is 9, so its text sits at index 9. A new tag needs
// both entries and a larger array size.
inline const std::array<std::string, 13>& TagValues() {
  static const std::array<std::string, 13> values = {
      "Player",    "UI",   "PersistentObject", "EnvBlock",      "FX", "Pickup", "Misc", "Alphabet",
      "Character", "Boss", "Obstacle",         "StackObstacle", "AI"};
  return values;
}

inline const std::string& GetTagFor(GameTags tag) { return TagValues()[static_cast<std::size_t>(tag)]; }

}  // namespace game::Tags
