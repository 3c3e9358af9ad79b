#pragma once
// How the lane component fills a platform's lanes, by level: with which
// chance the lanes use which colour scheme, how many rows the side lanes
// get, how many blocks a row stacks and how tall the primary lane's blocks
// are. Authored in config/row_lanes.json.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "game/core/color_lane_types.h"

namespace game {

struct RowLaneData {
  std::string name;  // the key in the file, for log lines
  ColorLaneColorType colorType = ColorLaneColorType::Default;
  // Rows of the lanes other than the primary one, as a share of the
  // platform's rows.
  float minRowCountFactor = 1.0f;
  float maxRowCountFactor = 1.0f;
  ColorBlockHeight height = ColorBlockHeight::Default;  // of the primary lane's blocks
  // Blocks stacked per row.
  int minTileCount = 1;
  int maxTileCount = 1;
};

using RowLaneDataRef = std::shared_ptr<const RowLaneData>;

struct ChancedRowLaneData {
  RowLaneDataRef rowLaneData;  // none: the group's fallback
  int chance = 0;
};

struct RowLanesGroupData {
  int totalChance = 0;  // sum of the entries' chances
  int startLevel = 1;
  int endLevel = -1;  // -1: no end
  std::vector<ChancedRowLaneData> chancedRowLanes;
  RowLaneDataRef fallbackRowLaneData;

  // A walk over the entries with a roll of 0..100 (a float); the fallback
  // when the walk ends or lands on an entry without data. Once per lane
  // component and platform.
  const RowLaneData& GetRandomRowLaneData() const;
};

struct RowLaneCollectionData {
  std::vector<RowLanesGroupData> rowLaneDatas;
  RowLanesGroupData m_FallbackGroupdata;

  // The first group whose level range holds the level, else the fallback
  // group.
  const RowLanesGroupData& GetRowLanesGroupByLevel(int level) const;
};

// The track's two collections: the one every player gets and the one of
// the "RowBehaviour" cohort.
struct RowLaneCollections {
  static constexpr const char* kRowLanesFile = "row_lanes";

  RowLaneCollectionData defaultCollection;
  RowLaneCollectionData rowBehaviourCollection;

  // config/row_lanes.json; throws ConfigError naming the field.
  static RowLaneCollections Load();
};

// Reads config/row_lanes.json's shape: "rowLaneData" (name -> "colorType",
// "minRowCountFactor", "maxRowCountFactor", "height", "minTileCount",
// "maxTileCount"), then "defaultCollection" and "rowBehaviourCollection",
// each with "rowLaneDatas" (groups) and "fallbackGroupData" (a group
// without a level range); a group holds "chancedRowLanes" [{"rowLaneData":
// name or null, "chance"}] and "fallbackRowLaneData" (a name). Throws
// ConfigError naming `file` and the field for an unknown name, colour type
// or height, an empty list, chances that do not total 100, a factor below 0
// or a minimum above its maximum, and a tile count below 1.
RowLaneCollections ParseRowLaneCollections(const nlohmann::json& j, const std::string& file);

}  // namespace game
