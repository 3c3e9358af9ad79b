#include "game/track/platform_type.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace game {
namespace {
// The kinds' names in the enum's order, as data files write them.
constexpr std::array<const char*, kPlatformTypeCount> kNames = {
    "Default",      "Normal",    "ColorChanger",         "Obstacle",    "BigBlock", "Finish",
    "HitStack",     "Deceiving", "SingleLaneMultiColor", "Verticality", "Curvy",    "Bridge",
    "DynamicBridge"};
// A kind without a name would read as "Default"; a name out of place would
// read as another kind.
static_assert(std::ranges::none_of(kNames, [](const char* n) { return n == nullptr; }),
              "every platform kind needs its name in kNames");
constexpr bool NamedAs(PlatformType t, std::string_view name) { return kNames[static_cast<std::size_t>(t)] == name; }
static_assert(NamedAs(PlatformType::Default, "Default") && NamedAs(PlatformType::Finish, "Finish") &&
                  NamedAs(PlatformType::DynamicBridge, "DynamicBridge"),
              "kNames must follow the order of PlatformType");
}  // namespace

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
