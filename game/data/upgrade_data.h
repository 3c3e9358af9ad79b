#pragma once
// The coin upgrades' assets: what each upgrade level is worth in the run and
// what the next level costs, from config/upgrades.json (the maximum
// multiplier's tile layout comes with the finish zone's own file).
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "game/track/multiplier_chunk_data.h"

namespace game {

enum class UpgradeType : std::int32_t { KickForce = 0, MaxScore = 1, Offline = 2, Speed = 3 };

inline constexpr UpgradeType kUpgradeTypes[] = {UpgradeType::KickForce, UpgradeType::MaxScore, UpgradeType::Offline,
                                                UpgradeType::Speed};
// The member name ("KickForce" ...), as analytics and the stored counters
// spell it.
const char* UpgradeTypeName(UpgradeType type);

struct UpgradeCostMultiplier {
  float minCost = 0.0f;
  float upgradeCostMultiplier = 0.0f;
  bool operator<(const UpgradeCostMultiplier& o) const {
    return minCost != o.minCost ? minCost < o.minCost : upgradeCostMultiplier < o.upgradeCostMultiplier;
  }
};

struct UpgradeCostData {
  std::int32_t m_BaseCost = 100;
  std::vector<UpgradeCostMultiplier> m_UpgradeCostMultipliers;

  // The growth of a cost of x: the bracket x falls in.
  float GetUpgradeCostMultiplier(float x) const;
  // The price of the level after `level`. Each level adds a share of the
  // last cost, so the price grows geometrically and passes the int range
  // after a few hundred levels: it is summed in 64 bits and held at the int
  // maximum, never wrapping to a negative price that would pay the buyer.
  std::int32_t GetNextLevelUpgradeCost(std::int32_t level) const;
};

// The factor of level i (1-based) for the step upgrades: 1, growing by
// levelFactorIncrement after every `step` levels.
std::vector<int> StepFactors(int levels, int step, int levelFactorIncrement);

struct UpgradeData {
  UpgradeType type = UpgradeType::KickForce;
  float baseValue = 0.0f;
  float incrementValue = 0.0f;
  UpgradeCostData upgradeCostData;
  std::string m_ColorHex;
  glm::vec4 color{1.0f};

  // Sets the colour from m_ColorHex.
  void Init();
  glm::vec4 HexToColor() const;
  std::int32_t GetNextUpgradeCost(std::int32_t level) const { return upgradeCostData.GetNextLevelUpgradeCost(level); }
};

struct KickForceData : UpgradeData {
  int step = 10;
  int levelFactorIncrement = 0;
  // The force at a level; level 0 or below is the base value.
  float GetKickForce(int level) const;
};

struct MaxScoreData : UpgradeData {
  // The tiles of the finish zone, from the zone's file.
  MultiplierDetailsData details;
  // "0.0" of the maximum multiplier at the level, then "倍".
  std::string Label(int level) const;
};

struct OfflineEarningsData : UpgradeData {
  int rvTimer = 5;
  int rvMultiplier = 3;
  int m_MaxOfflineRewardsTime = 8 * 3600;

  float ClampOfflineRewards(float seconds) const;
  // Coins for `seconds` away at the level (logs the hourly rate).
  int GetCurrentOfflineRewardsPerHour(int level, float seconds) const;
  int HourlyRate(int level) const;
};

struct SpeedData : UpgradeData {
  float maxSpeed = 1.5f;
  float BaseSpeed() const { return baseValue; }
  // On the line from (1, baseValue) to (50, maxSpeed), never past maxSpeed.
  float GetCurrentSpeed(int level) const;
};

struct UpgradeAssets {
  KickForceData kickForce;
  MaxScoreData maxScore;
  OfflineEarningsData offline;
  SpeedData speed;
  MaxScoreData bonusMultiplier;

  // config/upgrades.json with the zone's tiles; throws ConfigError.
  static UpgradeAssets Load();
};

}  // namespace game
