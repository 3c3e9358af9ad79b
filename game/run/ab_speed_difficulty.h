#pragma once
// Chooses the speed curve for the player's A/B cohort: a cohort-specific one
// when the list has it, else the base curve.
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

}  // namespace game
