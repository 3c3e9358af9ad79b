#pragma once
// Reading helpers shared by the track's weighted data files: level ranges,
// chances and named entries, each failing with the file and the field.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/config.h"

namespace game {

// The first group in list order whose range holds the level (endLevel -1
// has no end), or none.
template <typename Group>
const Group* GroupForLevel(const std::vector<Group>& groups, int level) {
  for (const Group& g : groups)
    if (g.startLevel <= level && (g.endLevel == -1 || g.endLevel >= level)) return &g;
  return nullptr;
}

namespace track_data {

// "startLevel" (at least 1) and "endLevel" (-1 or at least startLevel).
void ReadLevelRange(const nlohmann::json& j, const std::string& file, const std::string& where, int& startLevel,
                    int& endLevel);
// "chance", a whole number of at least `least`.
int ReadChance(const nlohmann::json& j, const std::string& file, const std::string& where, int least = 0);
// The weighted draws read a list as shares of 100: a total short of 100
// leaves draws without an entry, a total above it leaves entries never drawn.
void CheckChanceTotal(const std::string& file, const std::string& field, int total);
// A list field that must hold at least one entry.
const nlohmann::json& NonEmptyList(const nlohmann::json& j, const std::string& file, const std::string& field,
                                   const std::string& where);

// A reference by name into a table read earlier.
template <typename T>
std::shared_ptr<const T> Lookup(const std::map<std::string, std::shared_ptr<const T>>& table, const nlohmann::json& j,
                                const std::string& file, const std::string& field, const std::string& where) {
  const auto name = Config::Get<std::string>(j, file, field, where);
  const auto it = table.find(name);
  if (it == table.end())
    throw ConfigError(file, where.empty() ? field : where + "." + field, "names no entry \"" + name + "\"");
  return it->second;
}

}  // namespace track_data
}  // namespace game
