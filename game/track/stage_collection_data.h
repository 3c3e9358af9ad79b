#pragma once
// Stages: levels grouped into stages of sub-levels, each sub-level marked
// normal, boss or bonus. A collection plays its start stages once, in
// order, then its pool of stages in order, cycled for ever. Authored in
// config/stages.json.
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace game {

// One kind of level. isNormalLevel is authored but nothing reads it.
struct StageLevelData {
  bool isNormalLevel = true;
  bool isBossLevel = false;
  bool isBonusLevel = false;
};

// One stage: its sub-levels in order.
struct StageGroupData {
  int id = 0;
  std::string name;  // the key in the file, for log lines
  std::vector<StageLevelData> stageGroup;

  int SubLevelCount() const { return static_cast<int>(stageGroup.size()); }
  int MaxSubLevel() const { return SubLevelCount() - 1; }
  // The entry at a 0-based index, held to the last entry (and to the first
  // below 0). A stage without entries gives a normal level.
  const StageLevelData& GetStageLevelDataBySubLevel(int index) const;
};

using StageGroupRef = std::shared_ptr<const StageGroupData>;

// Where a total level falls.
struct StageDetails {
  int subLevel = 1;    // 1-based
  int stageLevel = 1;  // 1-based
  StageGroupRef stageGroup;
  int poolIndex = 0;
};

struct StageStartGroupData {
  std::vector<StageGroupRef> startGroup;

  int TotalLevels() const;
  // L below 1 + the levels of all start stages.
  bool IsOnStartGroup(int level) const;
  // Only for a level of the start stages.
  StageDetails GetStageDetailsBylevel(int level) const;
  // The start stage that holds the level; the last one when none does.
  StageGroupRef GetStartGroupByLevel(int level) const;
};

struct StagePoolData {
  std::vector<StageGroupRef> stageGroups;

  int TotalLevels() const;
  // For a level past `startLevels` levels held by `startCount` start
  // stages; the pool repeats, and a level that ends a cycle belongs to the
  // cycle's last stage.
  StageDetails GetStageDetailsByLevel(int level, int startLevels, int startCount) const;
};

struct StageCollectionData {
  StageStartGroupData startGroup;
  StagePoolData stagePool;

  // Total levels below 1 are read as 1 (logged): the mapping starts there.
  StageDetails GetStageDetailsByTotalLevel(int level) const;
};

// The two collections of the file: the one every player gets and the one
// of the "Stages" cohort.
struct StageCollections {
  StageCollectionData control;
  StageCollectionData stages;
};

// Reads config/stages.json's shape: "levelKinds" (name -> flags),
// "stageGroups" (name -> id and the kind names of its levels) and
// "collections" with "control" and "stages" (each "startGroup" and
// "stagePool", lists of stage names). Throws ConfigError naming `file` and
// the field for an empty stage or pool, unknown or repeated names and ids,
// and a kind that is both boss and bonus (the boss lays the lanes that a
// bonus level would replace).
StageCollections ParseStageCollections(const nlohmann::json& j, const std::string& file);

}  // namespace game
