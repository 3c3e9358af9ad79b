#pragma once
// A speed curve for one A/B cohort: bands of PlayerSpeedData in level order.
#include <string>
#include <vector>

#include "game/run/player_speed_data.h"

namespace game {

struct DifficultySpeedData {
  std::string m_Cohort;
  std::vector<PlayerSpeedData> m_PlayerSpeedData;

  const std::string& Cohort() const { return m_Cohort; }

  // The first band whose maxDataLevel reaches _Level, or none. The pointer
  // lives as long as this record's list is unchanged.
  const PlayerSpeedData* GetPlayerSpeedDataByLevel(int _Level) const {
    for (const PlayerSpeedData& band : m_PlayerSpeedData)
      if (band.maxDataLevel >= _Level) return &band;
    return nullptr;
  }
};

}  // namespace game
