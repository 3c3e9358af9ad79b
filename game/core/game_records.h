#pragma once
// Small records the game controller hands around.
#include <glm/glm.hpp>

#include <string>

namespace game {

// A zone's sky (hexadecimal colour text) and water colour.
struct ZoneColor {
  std::string skyColor;
  glm::u8vec4 waterColor{0, 0, 0, 255};
  ZoneColor() = default;
  ZoneColor(std::string sky, glm::u8vec4 water) : skyColor(std::move(sky)), waterColor(water) {}
};

struct FeverModeParams {
  float TotalTime = 5.5f;
  int totalPiecesRequired = 85;
  int totalDistancetoBeInvolved = 350;
};

struct ReviveDetails {
  float distanceInvolved = 150.0f;
  float bufferTime = 1.65f;
  double splinePercent = 0.0;
};

// Whether the game is being played for a score or a level (the generator
// does not read it).
enum class GameType { Highscore = 0, Level = 1 };

}  // namespace game
