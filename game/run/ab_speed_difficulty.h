#pragma once
// Chooses the speed curve for the player's A/B cohort: a cohort-specific one
// when the list has it, else the base curve.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "game/run/difficulty_speed_data.h"

namespace game {

struct ABSpeedDifficulty {
  DifficultySpeedData m_BaseDifficultyData;
  std::vector<DifficultySpeedData> m_SpeedDifficulties;

  // The first entry, in list order, whose cohort equals `cohort` exactly
  // (case-sensitive); otherwise the base data.
  const DifficultySpeedData& GetCorrectDifficultySpeedData(std::string_view cohort) const;
};

// Reads config/speed_difficulty.json's shape: "base" and "cohorts", each
// curve with "cohort" and its "bands" (maxDataLevel, startSpeed, maxSpeed,
// minLevel, maxLevel). Throws ConfigError naming `file` and the field for
// an empty band list, bands out of level order, speeds not above 0 or
// falling within a band, a level range upside down, and a cohort curve
// without a name or with the name of an earlier one.
ABSpeedDifficulty ParseABSpeedDifficulty(const nlohmann::json& j, const std::string& file);

}  // namespace game
