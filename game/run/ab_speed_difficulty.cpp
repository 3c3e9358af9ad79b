/*
 * Parses a base speed curve and a list of cohort curves from JSON, and picks one of them by cohort
 * name. ParseABSpeedDifficulty passes each curve through ParseCurve, and the first bad value
 * throws, so a caller gets a fully checked set or none at all. The lookup does no checking of its
 * own.
 */
#include "game/run/ab_speed_difficulty.h"

#include <cmath>

#include "game/core/config.h"

namespace game {

// Returns a reference into this object, so it must not outlive the object or a change to the list.
// In a parsed set an empty cohort gets the base curve, because ParseCurve refuses cohort curves
// with an empty name.
const DifficultySpeedData& ABSpeedDifficulty::GetCorrectDifficultySpeedData(std::string_view cohort) const {
  for (const DifficultySpeedData& data : m_SpeedDifficulties)
    if (data.m_Cohort == cohort) return data;
  return m_BaseDifficultyData;
}

namespace {

// Builds one curve, for the base as well as for a cohort. Only a cohort curve needs a name; the
// base may leave it out and then gets an empty one.
DifficultySpeedData ParseCurve(const nlohmann::json& j, const std::string& file, const std::string& where,
                               bool needsCohort) {
  if (!j.is_object()) throw ConfigError(file, where, "is not an object");
  DifficultySpeedData d;
  d.m_Cohort = needsCohort ? Config::Get<std::string>(j, file, "cohort", where)
                           : Config::GetOr<std::string>(j, file, "cohort", "", where);
  if (needsCohort && d.m_Cohort.empty()) throw ConfigError(file, where + ".cohort", "is empty");
  const auto bands = Config::Get<nlohmann::json>(j, file, "bands", where);
  if (!bands.is_array()) throw ConfigError(file, where + ".bands", "is not a list");
  if (bands.empty()) throw ConfigError(file, where + ".bands", "is empty");
  for (std::size_t i = 0; i < bands.size(); ++i) {
    const std::string at = where + ".bands[" + std::to_string(i) + "]";
    PlayerSpeedData b;
    b.maxDataLevel = Config::Get<int>(bands[i], file, "maxDataLevel", at);
    b.startSpeed = Config::Get<float>(bands[i], file, "startSpeed", at);
    b.maxSpeed = Config::Get<float>(bands[i], file, "maxSpeed", at);
    b.minLevel = Config::Get<int>(bands[i], file, "minLevel", at);
    b.maxLevel = Config::Get<int>(bands[i], file, "maxLevel", at);
    if (b.maxDataLevel < 1) throw ConfigError(file, at + ".maxDataLevel", "is below 1");
    // Upper levels must rise strictly: 5, 10, 10 fails at the third band because 10 <= 10. The
    // first band has nothing to compare with.
    if (!d.m_PlayerSpeedData.empty() && b.maxDataLevel <= d.m_PlayerSpeedData.back().maxDataLevel)
      throw ConfigError(file, at + ".maxDataLevel", "does not come after the band before it");
    // Written as a negated comparison so that NaN fails too; isfinite then catches infinity.
    if (!(b.startSpeed > 0.0f) || !std::isfinite(b.startSpeed))
      throw ConfigError(file, at + ".startSpeed", "is not above 0");
    // Equal speeds pass: 8 to 8 is a band of constant speed.
    if (!(b.maxSpeed >= b.startSpeed) || !std::isfinite(b.maxSpeed))
      throw ConfigError(file, at + ".maxSpeed", "is below startSpeed");
    if (b.minLevel > b.maxLevel) throw ConfigError(file, at + ".maxLevel", "is below minLevel");
    d.m_PlayerSpeedData.push_back(b);
  }
  return d;
}

}  // namespace

ABSpeedDifficulty ParseABSpeedDifficulty(const nlohmann::json& j, const std::string& file) {
  if (!j.is_object()) throw ConfigError(file, "", "does not hold an object");
  ABSpeedDifficulty ab;
  ab.m_BaseDifficultyData = ParseCurve(Config::Get<nlohmann::json>(j, file, "base"), file, "base", false);
  const auto cohorts = Config::Get<nlohmann::json>(j, file, "cohorts");
  if (!cohorts.is_array()) throw ConfigError(file, "cohorts", "is not a list");
  for (std::size_t i = 0; i < cohorts.size(); ++i) {
    const std::string at = "cohorts[" + std::to_string(i) + "]";
    DifficultySpeedData d = ParseCurve(cohorts[i], file, at, true);
    // A second curve for the same cohort could never be chosen.
    for (const DifficultySpeedData& other : ab.m_SpeedDifficulties)
      if (other.m_Cohort == d.m_Cohort) throw ConfigError(file, at + ".cohort", "repeats \"" + d.m_Cohort + "\"");
    ab.m_SpeedDifficulties.push_back(std::move(d));
  }
  return ab;
}

}  // namespace game
