#include "game/track/platform_type.h"

#include <array>

namespace game {
namespace {
constexpr std::array<const char*, 13> kNames = {"Default",  "Normal",    "ColorChanger",         "Obstacle",
                                                "BigBlock", "Finish",    "HitStack",             "Deceiving",
                                                "SingleLaneMultiColor", "Verticality", "Curvy", "Bridge",
                                                "DynamicBridge"};
}

const char* PlatformTypeName(PlatformType t) {
  const auto i = static_cast<std::size_t>(t);
  return i < kNames.size() ? kNames[i] : "Default";
}

bool PlatformTypeFromName(const std::string& name, PlatformType& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (name == kNames[i]) {
      out = static_cast<PlatformType>(i);
      return true;
    }
  return false;
}

}  // namespace game
