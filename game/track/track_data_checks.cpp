/*
 * Reads level ranges, chances and lists out of parsed JSON and throws a ConfigError at the first
 * value that breaks a rule, naming the file and the dotted path of the field. ReadChance judges
 * one entry at a time, so the caller must add up the chances and pass the sum to CheckChanceTotal.
 */
#include "game/track/track_data_checks.h"

namespace game::track_data {

namespace {
// An empty where means a top-level field; "groups[2]" with "chance" gives "groups[2].chance".
std::string Label(const std::string& where, const std::string& field) {
  return where.empty() ? field : where + "." + field;
}
}  // namespace

void ReadLevelRange(const nlohmann::json& j, const std::string& file, const std::string& where, int& startLevel,
                    int& endLevel) {
  startLevel = Config::Get<int>(j, file, "startLevel", where);
  endLevel = Config::Get<int>(j, file, "endLevel", where);
  if (startLevel < 1) throw ConfigError(file, Label(where, "startLevel"), "must be at least 1");
  // With startLevel 5, an endLevel of 5 (a single level) or -1 passes, while 4 and 0 throw.
  if (endLevel != -1 && endLevel < startLevel)
    throw ConfigError(file, Label(where, "endLevel"), "must be -1 (no end) or at least startLevel");
}

int ReadChance(const nlohmann::json& j, const std::string& file, const std::string& where, int least) {
  const int chance = Config::Get<int>(j, file, "chance", where);
  if (chance < least) throw ConfigError(file, Label(where, "chance"), "must be at least " + std::to_string(least));
  if (chance > 100) throw ConfigError(file, Label(where, "chance"), "must be at most 100");
  return chance;
}

void CheckChanceTotal(const std::string& file, const std::string& field, int total) {
  if (total != 100) throw ConfigError(file, field, "chances total " + std::to_string(total) + ", not 100");
}

// The result refers into j, so j must outlive it.
const nlohmann::json& NonEmptyList(const nlohmann::json& j, const std::string& file, const std::string& field,
                                   const std::string& where) {
  const std::string label = Label(where, field);
  if (!j.is_object() || !j.contains(field)) throw ConfigError(file, label, "is missing");
  const nlohmann::json& list = j.at(field);
  if (!list.is_array()) throw ConfigError(file, label, "is not a list");
  if (list.empty()) throw ConfigError(file, label, "is empty");
  return list;
}

}  // namespace game::track_data
