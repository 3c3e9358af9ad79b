#pragma once
// A gate row colours its first gate with the row's primary colour and each
// other gate with one of the lanes' other colours, of which a level has one
// less than its lanes. A row wider than the level's lanes would repeat
// colours, so the platform file may not let any level draw one.
#include <map>
#include <string>

#include "game/track/platform_data.h"

namespace game {

// Throws ConfigError naming `file` and the field of the first gate entry (or
// gate fallback) some level could draw with more gates than it has lanes.
// `gatesByTemplate` holds the row size of every gate template; templates
// not in it carry no row. Boss levels check no level flags, so every entry
// of a group must fit the lanes of the group's first level; an entry
// allowed on bonus levels must fit their single lane; a fallback may be
// drawn on any level of its collection.
void CheckGateRowsFitLanes(const PlatformCollections& collections, const std::map<std::string, int>& gatesByTemplate,
                           const std::string& file);

}  // namespace game
