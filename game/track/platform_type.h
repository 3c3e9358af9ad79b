#pragma once
#include <string>

namespace game {

// Kinds of track platform.
enum class PlatformType {
  Default = 0,
  Normal = 1,
  ColorChanger = 2,
  Obstacle = 3,
  BigBlock = 4,
  Finish = 5,
  HitStack = 6,
  Deceiving = 7,
  SingleLaneMultiColor = 8,
  Verticality = 9,
  Curvy = 10,
  Bridge = 11,
  DynamicBridge = 12,
};

const char* PlatformTypeName(PlatformType t);
// False when the text names no kind.
bool PlatformTypeFromName(const std::string& name, PlatformType& out);

}  // namespace game
