#pragma once
#include <cstddef>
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

// How many kinds there are: a new kind goes after the last one above, moves
// this to itself and gets its name in platform_type.cpp (checked there).
inline constexpr std::size_t kPlatformTypeCount = static_cast<std::size_t>(PlatformType::DynamicBridge) + 1;

const char* PlatformTypeName(PlatformType t);
// False when the text names no kind.
bool PlatformTypeFromName(const std::string& name, PlatformType& out);

}  // namespace game
