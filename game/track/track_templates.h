#pragma once
// The track pieces as templates: segments, gate platforms, obstacle
// platforms, bridges, dynamic bridges and the finish block, shaped by
// config/track_pieces.json.
#include "engine/core/world.h"

namespace game {

// Throws ConfigError for a bad config/track_pieces.json.
void RegisterTrackTemplates(engine::World& world);

}  // namespace game
