#include "game/run/ab_speed_difficulty.h"

namespace game {

const DifficultySpeedData& ABSpeedDifficulty::GetCorrectDifficultySpeedData(std::string_view cohort) const {
  for (const DifficultySpeedData& data : m_SpeedDifficulties)
    if (data.m_Cohort == cohort) return data;
  return m_BaseDifficultyData;
}

}  // namespace game
