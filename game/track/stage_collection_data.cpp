/*
 * Maps a running total level to a stage and a sub-level, and builds the stage tables from JSON. A
 * lookup enters through the collection, which holds the level to 1 or more and then asks either
 * the start stages or the pool; both walk their stages with a running first level number. Parsing
 * goes in dependency order, level kinds, then stages, then collections, because each step resolves
 * names against the map built by the one before. Both collections share the same read-only stage
 * objects through shared pointers.
 */
#include "game/track/stage_collection_data.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "game/core/config.h"

namespace game {

const StageLevelData& StageGroupData::GetStageLevelDataBySubLevel(int index) const {
  static const StageLevelData kNormal{};
  // Has to come before the clamp: with no entries MaxSubLevel() is -1, and std::clamp is undefined
  // when its upper bound is below its lower one. The static entry keeps the returned reference
  // valid after the call.
  if (stageGroup.empty()) return kNormal;
  return stageGroup[static_cast<std::size_t>(std::clamp(index, 0, MaxSubLevel()))];
}

namespace {

// Each reference is dereferenced unchecked, so a list must never hold a null stage.
int CountLevels(const std::vector<StageGroupRef>& groups) {
  int total = 0;
  for (const StageGroupRef& g : groups) total += g->SubLevelCount();
  return total;
}

}  // namespace

int StageStartGroupData::TotalLevels() const { return CountLevels(startGroup); }

// There is no lower bound, so 0 and negative levels count as start levels too. With start stages
// of 3 and 2 levels, 5 is still inside and 6 is the first pool level.
bool StageStartGroupData::IsOnStartGroup(int level) const { return level < 1 + TotalLevels(); }

StageDetails StageStartGroupData::GetStageDetailsBylevel(int level) const {
  int first = 1;
  for (std::size_t i = 0; i < startGroup.size(); ++i) {
    const int count = startGroup[i]->SubLevelCount();
    // `first` is the total level at which stage i begins. With stages of 3 and 2 levels, level 4
    // fails 1..3, then matches 4..5 and gives sub-level 1 of stage 2.
    if (first <= level && level < first + count) return {level - first + 1, static_cast<int>(i) + 1, startGroup[i], 0};
    first += count;
  }
  // Only reached for a level outside the start stages, which callers test
  // first; the first level of the first stage is the least surprising.
  engine::Log::WarningF("Stages: level {} is not in the start stages", level);
  // The stage is null when there are no start stages, so callers have to allow for that.
  return {1, 1, startGroup.empty() ? nullptr : startGroup.front(), 0};
}

StageGroupRef StageStartGroupData::GetStartGroupByLevel(int level) const {
  int first = 1;
  for (const StageGroupRef& g : startGroup) {
    if (first <= level && level < first + g->SubLevelCount()) return g;
    first += g->SubLevelCount();
  }
  return startGroup.empty() ? nullptr : startGroup.back();
}

int StagePoolData::TotalLevels() const { return CountLevels(stageGroups); }

StageDetails StagePoolData::GetStageDetailsByLevel(int level, int startLevels, int startCount) const {
  const int total = TotalLevels();
  // Also guards the division and remainder by `total` below.
  if (total <= 0) {
    engine::Log::Error("Stages: the stage pool holds no level");
    return {1, startCount + 1, nullptr, 0};
  }
  int inPool = level - startLevels;
  if (inPool < 1) {
    engine::Log::WarningF("Stages: level {} lies in the start stages, not the pool; using the pool's first level",
                          level);
    inPool = 1;
  }
  // A multiple of `total` is the last level of its cycle, not the first of the next, hence the
  // minus 1. With 5 pool levels, inPool 10 gives cycle 1 and place 5; a plain division would give
  // cycle 2 and place 0, which no stage holds.
  const int cycle = inPool % total != 0 ? inPool / total : inPool / total - 1;
  const int place = inPool - cycle * total;  // 1..total
  const int poolCount = static_cast<int>(stageGroups.size());
  int first = 1;
  for (int j = 0; j < poolCount; ++j) {
    // The stage number keeps counting over cycles while poolIndex stays the position in the list.
    // With 2 start stages and pool stages of 3 and 2 levels, cycle 1 and place 5 give sub-level 2,
    // stage 1 + 1 * 2 + 1 + 2 = 6 and poolIndex 1.
    const int count = stageGroups[static_cast<std::size_t>(j)]->SubLevelCount();
    if (first <= place && place < first + count)
      return {place - first + 1, j + cycle * poolCount + 1 + startCount, stageGroups[static_cast<std::size_t>(j)], j};
    first += count;
  }
  // place is always within 1..total, so the walk above finds it.
  return {1, startCount + 1, stageGroups.front(), 0};
}

StageDetails StageCollectionData::GetStageDetailsByTotalLevel(int level) const {
  // Must run before the start-stage test, which would accept 0 or a negative level and then find
  // no stage for it.
  if (level < 1) {
    engine::Log::WarningF("Stages: total level {} is below 1; using level 1", level);
    level = 1;
  }
  if (startGroup.IsOnStartGroup(level)) return startGroup.GetStageDetailsBylevel(level);
  return stagePool.GetStageDetailsByLevel(level, startGroup.TotalLevels(),
                                          static_cast<int>(startGroup.startGroup.size()));
}

// ---- Loading -------------------------------------------------------------

namespace {

using nlohmann::json;

json Member(const json& parent, const std::string& file, const std::string& field, const std::string& where,
            json::value_t type) {
  json j = Config::Get<json>(parent, file, field, where);
  // Top-level fields pass an empty `where`, so their path in the error has no leading dot.
  const std::string at = where.empty() ? field : where + "." + field;
  if (j.type() != type)
    throw ConfigError(file, at, type == json::value_t::array ? "is not a list" : "is not an object");
  return j;
}

// Keeps the order of the file, which is the order of play. An empty list is accepted here, so a
// collection may go without start stages, and a stage may be listed more than once because entries
// are only shared pointers.
std::vector<StageGroupRef> GroupList(const json& collection, const std::string& file, const std::string& where,
                                     const std::string& field, const std::map<std::string, StageGroupRef>& groups) {
  const json names = Member(collection, file, field, where, json::value_t::array);
  std::vector<StageGroupRef> out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string at = where + "." + field + "[" + std::to_string(i) + "]";
    if (!names[i].is_string()) throw ConfigError(file, at, "is not a stage name");
    const auto it = groups.find(names[i].get<std::string>());
    if (it == groups.end())
      throw ConfigError(file, at, "names an unknown stage \"" + names[i].get<std::string>() + "\"");
    out.push_back(it->second);
  }
  return out;
}

StageCollectionData Collection(const json& collections, const std::string& file, const std::string& name,
                               const std::map<std::string, StageGroupRef>& groups) {
  const json c = Member(collections, file, name, "collections", json::value_t::object);
  const std::string where = "collections." + name;
  StageCollectionData out;
  out.startGroup.startGroup = GroupList(c, file, where, "startGroup", groups);
  out.stagePool.stageGroups = GroupList(c, file, where, "stagePool", groups);
  // Past the start stages every level comes from the pool.
  if (out.stagePool.stageGroups.empty()) throw ConfigError(file, where + ".stagePool", "is empty");
  return out;
}

}  // namespace

StageCollections ParseStageCollections(const json& j, const std::string& file) {
  if (!j.is_object()) throw ConfigError(file, "", "does not hold an object");

  // Needed only while parsing: each stage copies the flags of its kinds.
  std::map<std::string, StageLevelData> kinds;
  const json kindsJson = Member(j, file, "levelKinds", "", json::value_t::object);
  if (kindsJson.empty()) throw ConfigError(file, "levelKinds", "is empty");
  for (const auto& [name, k] : kindsJson.items()) {
    const std::string at = "levelKinds." + name;
    if (!k.is_object()) throw ConfigError(file, at, "is not an object");
    StageLevelData d;
    d.isBossLevel = Config::Get<bool>(k, file, "isBossLevel", at);
    d.isBonusLevel = Config::Get<bool>(k, file, "isBonusLevel", at);
    // When the field is left out, a kind is normal exactly if it is neither boss nor bonus; a
    // value in the file wins over that.
    d.isNormalLevel = Config::GetOr<bool>(k, file, "isNormalLevel", !d.isBossLevel && !d.isBonusLevel, at);
    if (d.isBossLevel && d.isBonusLevel) throw ConfigError(file, at, "is both a boss and a bonus level");
    kinds.emplace(name, d);
  }

  std::map<std::string, StageGroupRef> groups;
  const json groupsJson = Member(j, file, "stageGroups", "", json::value_t::object);
  if (groupsJson.empty()) throw ConfigError(file, "stageGroups", "is empty");
  // Maps each id to the stage that used it first, so that the error for a repeat can name that
  // stage.
  std::map<int, std::string> ids;
  for (const auto& [name, g] : groupsJson.items()) {
    const std::string at = "stageGroups." + name;
    if (!g.is_object()) throw ConfigError(file, at, "is not an object");
    auto group = std::make_shared<StageGroupData>();
    group->name = name;
    group->id = Config::Get<int>(g, file, "id", at);
    if (const auto seen = ids.find(group->id); seen != ids.end())
      throw ConfigError(file, at + ".id", "repeats the id of stage \"" + seen->second + "\"");
    ids.emplace(group->id, name);
    const json levels = Member(g, file, "levels", at, json::value_t::array);
    // A stage without levels could never be completed.
    if (levels.empty()) throw ConfigError(file, at + ".levels", "is empty");
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const std::string lat = at + ".levels[" + std::to_string(i) + "]";
      if (!levels[i].is_string()) throw ConfigError(file, lat, "is not a level kind name");
      const auto kind = kinds.find(levels[i].get<std::string>());
      if (kind == kinds.end())
        throw ConfigError(file, lat, "names an unknown level kind \"" + levels[i].get<std::string>() + "\"");
      group->stageGroup.push_back(kind->second);
    }
    // From here on the stage is held as a pointer to const and can no longer be changed through
    // the map. Stages that no collection lists are freed when the map goes away on return.
    groups.emplace(name, std::move(group));
  }

  const json collections = Member(j, file, "collections", "", json::value_t::object);
  StageCollections out;
  out.control = Collection(collections, file, "control", groups);
  out.stages = Collection(collections, file, "stages", groups);
  return out;
}

}  // namespace game
