#pragma once
// The boss's configuration records (config/boss.json) and the drop record
// it hands a platform: shared by the boss, which reads them, and the
// platforms' boss lanes, which lay the drops.
#include <string>
#include <vector>

namespace game {

// What a boss drop may lay: the fewest lanes and the most rows.
struct GenerationData {
  int minColumnCount = 2;
  int maxRowCount = 3;
};

// The chest that appears where the boss fell.
struct BossChestData {
  float multiplier = 1.0f;
};

struct BossData {
  int level = 0;  // not read
  float generationDistance = 30.0f;
  int maxRowCount = 8;
  int minColumnCount = 2;
  float heightDifficultyValue = 1.0f;
  float forceDifficultyValue = 1.0f;
  BossChestData chestData;
  // The boss's skin: a material of the library (its colour is the
  // fallback when the library has none by that name).
  std::string material = "Materials/Boss";
};

struct BossBaseData {
  float yOffset = 0.0f;    // height above the path the boss runs at
  float distance = 40.0f;  // how far ahead of the start it is placed
};

struct BossDatas {
  BossBaseData m_BossBaseData;
  std::vector<BossData> m_BossDatas;
  // The last entry, whatever the level (null when there is none).
  const BossData* GetBossDataByLevel(int) const { return m_BossDatas.empty() ? nullptr : &m_BossDatas.back(); }
};

}  // namespace game
