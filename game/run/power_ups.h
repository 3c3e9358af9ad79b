#pragma once
// The power-up types and the configuration record of one power-up.
#include <string>

namespace game {

enum class PowerUpType { Magnet = 0, X2 = 1, SizeUp = 2, Shield = 3 };

// The kinds' names as the data files, scripts and the trace write them.
const char* PowerUpTypeName(PowerUpType t);
// False for a name that is no kind.
bool PowerUpTypeFromName(const std::string& name, PowerUpType& out);

struct PowerUpData {
  PowerUpType type = PowerUpType::Magnet;
  // Seconds at the base running speed; a faster runner has shorter ones.
  float duration = 0.0f;
  // The pickup's object template, pooled by its tag and name.
  std::string pickupTemplate;
  // The badge of the in-run display.
  std::string sprite;
  // The object template of the effect shown on the character.
  std::string effectTemplate;
  // Radius within which the lanes recolour blocks while SizeUp is on.
  float sizeUpDistance = 0.0f;
};

}  // namespace game
