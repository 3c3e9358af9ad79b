#pragma once
#include "engine/core/world.h"

namespace game {

// The pooled scenery: the drifting clouds ("Cloud_1", "Cloud_2") and the
// art sets laid beside the platforms (rocks, islands, a lighthouse), all
// under the tag "Misc". The art's main parts wear the zone's colour.
void RegisterSceneryTemplates(engine::World& world);

}  // namespace game
