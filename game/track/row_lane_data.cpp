/*
 * Parses the lane tables and, during play, picks lane data by level and chance. Parsing first
 * builds a table from name to shared lane data; the groups of both collections then look their
 * names up in it, so groups naming the same entry share one object. A lookup first finds the group
 * for the level and then rolls within it, and each step has a fallback, so a reference comes back
 * in every case. Bad values end parsing with a ConfigError rather than a partly filled result.
 */
#include "game/track/row_lane_data.h"

#include <array>
#include <map>

#include "engine/core/random.h"
#include "game/core/config.h"
#include "game/track/track_data_checks.h"

namespace game {

// The result refers to data held by the group's shared pointers or to the static below, so a
// caller must not keep it beyond the group.
const RowLaneData& RowLanesGroupData::GetRandomRowLaneData() const {
  // A group built without a fallback still answers with plain lanes.
  static const RowLaneData kPlain{};
  const RowLaneData& fallback = fallbackRowLaneData ? *fallbackRowLaneData : kPlain;
  float v = engine::Random::Value() * 100.0f;
  // Each entry that is passed takes its chance off the roll. With chances 30, 50 and 20, a roll of
  // 62 passes the first, leaving 32, and lands on the second; a roll of exactly 30 still takes the
  // first.
  for (const ChancedRowLaneData& entry : chancedRowLanes) {
    if (v <= static_cast<float>(entry.chance)) return entry.rowLaneData ? *entry.rowLaneData : fallback;
    v -= static_cast<float>(entry.chance);
  }
  return fallback;
}

// The group returned lives inside this collection, so the reference lasts only as long as the
// collection does.
const RowLanesGroupData& RowLaneCollectionData::GetRowLanesGroupByLevel(int level) const {
  const RowLanesGroupData* group = GroupForLevel(rowLaneDatas, level);
  return group ? *group : m_FallbackGroupdata;
}

RowLaneCollections RowLaneCollections::Load() {
  return ParseRowLaneCollections(Config::Load(kRowLanesFile), kRowLanesFile);
}

namespace {

using Table = std::map<std::string, RowLaneDataRef>;

// The position in these lists is cast straight to the enum value, so their order must follow the
// enums: "Large" at index 1 becomes ColorBlockHeight 1.
constexpr std::array<const char*, 4> kColorTypes = {"Default", "OnlyPrimaryColor", "OnlyWrongColor",
                                                    "MultipleMandatoryColor"};
constexpr std::array<const char*, 2> kHeights = {"Default", "Large"};

// The match is exact, including case, and text that is not in the list throws with the full path
// of the field.
template <typename Enum, std::size_t N>
Enum ReadName(const nlohmann::json& j, const std::string& file, const std::string& field, const std::string& where,
              const std::array<const char*, N>& names) {
  const auto text = Config::Get<std::string>(j, file, field, where);
  for (std::size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<Enum>(i);
  throw ConfigError(file, where + "." + field, "names no such value \"" + text + "\"");
}

RowLaneData ReadRowLaneData(const nlohmann::json& j, const std::string& file, const std::string& name) {
  const std::string where = "rowLaneData." + name;
  RowLaneData d;
  d.name = name;
  d.colorType = ReadName<ColorLaneColorType>(j, file, "colorType", where, kColorTypes);
  d.height = ReadName<ColorBlockHeight>(j, file, "height", where, kHeights);
  // Shares of the platform's rows, and tiles stacked per block.
  d.minRowCountFactor = Config::GetIn<float>(j, file, "minRowCountFactor", 0.0f, 1.0f, where);
  d.maxRowCountFactor = Config::GetIn<float>(j, file, "maxRowCountFactor", 0.0f, 1.0f, where);
  d.minTileCount = Config::GetIn<int>(j, file, "minTileCount", 1, 16, where);
  d.maxTileCount = Config::GetIn<int>(j, file, "maxTileCount", 1, 16, where);
  // The negated comparisons are also true for NaN, so a NaN factor ends in the error too. Equal
  // minimum and maximum pass and give a fixed value.
  if (!(d.minRowCountFactor >= 0.0f)) throw ConfigError(file, where + ".minRowCountFactor", "must not be negative");
  if (!(d.maxRowCountFactor >= d.minRowCountFactor))
    throw ConfigError(file, where + ".maxRowCountFactor", "must be at least minRowCountFactor");
  if (d.minTileCount < 1) throw ConfigError(file, where + ".minTileCount", "must be at least 1");
  if (d.maxTileCount < d.minTileCount)
    throw ConfigError(file, where + ".maxTileCount", "must be at least minTileCount");
  return d;
}

// Without a range, as for a collection's fallback group, the level fields keep their defaults of 1
// and -1.
RowLanesGroupData ReadGroup(const Table& table, const nlohmann::json& j, const std::string& file,
                            const std::string& where, bool hasRange) {
  RowLanesGroupData g;
  if (hasRange) track_data::ReadLevelRange(j, file, where, g.startLevel, g.endLevel);
  const auto& entries = track_data::NonEmptyList(j, file, "chancedRowLanes", where);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Gives errors an exact place, such as "defaultCollection.rowLaneDatas[0].chancedRowLanes[2]".
    const std::string ew = where + ".chancedRowLanes[" + std::to_string(i) + "]";
    ChancedRowLaneData entry;
    // An explicit null hands that share to the group's fallback.
    if (!entries[i].is_object() || !entries[i].contains("rowLaneData") || !entries[i]["rowLaneData"].is_null())
      entry.rowLaneData = track_data::Lookup(table, entries[i], file, "rowLaneData", ew);
    entry.chance = track_data::ReadChance(entries[i], file, ew);
    g.totalChance += entry.chance;
    g.chancedRowLanes.push_back(std::move(entry));
  }
  // The total can only be judged once every entry has been added; shares given to the fallback by
  // a null count as well.
  track_data::CheckChanceTotal(file, where + ".chancedRowLanes", g.totalChance);
  g.fallbackRowLaneData = track_data::Lookup(table, j, file, "fallbackRowLaneData", where);
  return g;
}

RowLaneCollectionData ReadCollection(const Table& table, const nlohmann::json& root, const std::string& file,
                                     const std::string& name) {
  const auto j = Config::Get<nlohmann::json>(root, file, name);
  RowLaneCollectionData c;
  const auto& groups = track_data::NonEmptyList(j, file, "rowLaneDatas", name);
  for (std::size_t i = 0; i < groups.size(); ++i)
    c.rowLaneDatas.push_back(
        ReadGroup(table, groups[i], file, name + ".rowLaneDatas[" + std::to_string(i) + "]", true));
  const auto fallback = Config::Get<nlohmann::json>(j, file, "fallbackGroupData", name);
  c.m_FallbackGroupdata = ReadGroup(table, fallback, file, name + ".fallbackGroupData", false);
  return c;
}

}  // namespace

RowLaneCollections ParseRowLaneCollections(const nlohmann::json& j, const std::string& file) {
  const auto defs = Config::Get<nlohmann::json>(j, file, "rowLaneData");
  // The object test matters because items() on a JSON array would hand out the indexes as names.
  if (!defs.is_object() || defs.empty()) throw ConfigError(file, "rowLaneData", "must name at least one entry");
  Table table;
  // The table ends with this function. Entries that a group refers to live on through their shared
  // pointers, and the others are freed.
  for (const auto& [name, value] : defs.items())
    table[name] = std::make_shared<const RowLaneData>(ReadRowLaneData(value, file, name));
  RowLaneCollections c;
  c.defaultCollection = ReadCollection(table, j, file, "defaultCollection");
  c.rowBehaviourCollection = ReadCollection(table, j, file, "rowBehaviourCollection");
  return c;
}

}  // namespace game
