/*
 * Checks the platform tables against the lane counts, so that a row of gates wider than the track
 * is reported as a ConfigError. For each platform it takes the widest row among its templates and
 * compares it with the fewest lanes that platform can meet. The first misfit throws and ends the
 * check.
 */
#include "game/track/gate_row_check.h"

#include <algorithm>

#include "game/core/config.h"
#include "game/track/environment_generator.h"

namespace game {
namespace {

int WidestRow(const PlatformData& d, const std::map<std::string, int>& gatesByTemplate) {
  int widest = 0;
  for (const ChancedTemplate& t : d.templates) {
    // A template missing from the map adds nothing, so a platform with no known template gets 0
    // and passes.
    const auto it = gatesByTemplate.find(t.templateName);
    if (it != gatesByTemplate.end()) widest = std::max(widest, it->second);
  }
  return widest;
}

void Fits(const PlatformData& d, int lanes, const std::string& levels, const std::map<std::string, int>& gates,
          const std::string& file, const std::string& field) {
  const int widest = WidestRow(d, gates);
  // A row as wide as the track fits: on 3 lanes, 3 gates pass and 4 throw.
  if (widest > lanes)
    throw ConfigError(file, field,
                      "names \"" + d.name + "\", whose rows of up to " + std::to_string(widest) +
                          " gates are wider than the " + std::to_string(lanes) + " lanes of " + levels);
}

void CheckCollection(const PlatformCollectionData& c, bool endless, const std::map<std::string, int>& gates,
                     const std::string& file, const std::string& name) {
  const std::string where = name + ".colorChangerPlatformCollection";
  const auto& groups = c.colorChangerPlatformCollection.colorChangerPlatformGroups;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // A group starting at level 5 is held to 2 lanes, or 3 in endless runs, even if it also serves
    // wider levels.
    const PlatformGroupData& group = groups[g];
    // Lanes never shrink as levels go up: the group's first level is its
    // narrowest.
    const int lanes = EnvironmentGenerator::ColumnCountFor(group.startLevel, false, endless);
    for (std::size_t i = 0; i < group.platforms.size(); ++i) {
      const PlatformDataRef& d = group.platforms[i].platformData;
      // An unset reference names no platform and is skipped before the dereferences below.
      if (!d) continue;
      const std::string field = where + ".colorChangerPlatformGroups[" + std::to_string(g) + "].platforms[" +
                                std::to_string(i) + "].platformData";
      Fits(*d, lanes, "level " + std::to_string(group.startLevel), gates, file, field);
      // Endless runs have no bonus levels.
      if (!endless && d->bonusLevel) Fits(*d, 1, "a bonus level", gates, file, field);
    }
  }
  if (const PlatformDataRef& fallback = c.colorChangerPlatformCollection.fallbackPlatformData) {
    // The fallback has no start level of its own, so it is measured against the narrowest track of
    // its mode: a single lane where bonus levels exist.
    const int lanes = endless ? EnvironmentGenerator::ColumnCountFor(1, false, true) : 1;
    Fits(*fallback, lanes, endless ? "an endless run's first levels" : "a bonus level", gates, file,
         where + ".fallbackPlatformData");
  }
}

}  // namespace

void CheckGateRowsFitLanes(const PlatformCollections& collections, const std::map<std::string, int>& gatesByTemplate,
                           const std::string& file) {
  CheckCollection(collections.taptap, false, gatesByTemplate, file, "taptapCollection");
  CheckCollection(collections.endless, true, gatesByTemplate, file, "endlessCollection");
}

}  // namespace game
