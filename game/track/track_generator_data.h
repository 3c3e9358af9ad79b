#pragma once
// The track generator's authored data: tile palettes, scenery sets, the
// spiral-roll settings, the row-lane groups and the obstacle names, from
// config/track_generator.json (and the files it names).
#include <string>
#include <vector>

#include "game/track/color_lane_details.h"
#include "game/track/environment_generator.h"
#include "game/track/row_lane_data.h"
#include "game/track/zoning_art_data.h"

namespace game {

struct TrackGeneratorData {
  TileThemeSetData themeSet;
  TileThemeSetData colorCorrectionThemeSet;
  std::vector<ZoningArtData> artData;
  PlatformsDataSpiralRoll spiralRoll;
  RowLaneCollections rowLanes;
  std::string obstaclesXml;  // the text of the obstacle file

  // Throws ConfigError naming the file and field.
  static TrackGeneratorData Load();
  // Loaded once (start-up loads it first, so a bad file stops start-up).
  static const TrackGeneratorData& Get();
};

}  // namespace game
