#pragma once
// The track pieces as templates: segments, gate platforms, obstacle
// platforms, bridges, dynamic bridges and the finish block, shaped by
// config/track_pieces.json.
#include <map>
#include <string>

#include "engine/core/world.h"

namespace game {

// Throws ConfigError for a bad config/track_pieces.json.
void RegisterTrackTemplates(engine::World& world);

// The gates in the row of each gate platform of config/track_pieces.json,
// by template name; throws ConfigError as the registration does.
std::map<std::string, int> GateRowSizes();

}  // namespace game
