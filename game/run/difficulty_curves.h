#pragma once
// The per-level curves that shape a level's track, as authored in
// config/difficulty.json: straight lines over the level number and step
// tables. The member defaults are the shipped tuning, so a manager that
// never got its file still plays the designed game.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game {

// The line through (x1, y1) and (x2, y2) over the level; with limitMax it
// stops at y2 beyond x2 (below x1 it goes on).
struct DifficultyLine {
  float x1 = 0.0f;
  float y1 = 0.0f;
  float x2 = 1.0f;
  float y2 = 0.0f;
  bool limitMax = true;

  float At(int level) const;
  bool operator==(const DifficultyLine&) const = default;
};

// A value that changes at given levels: `base` below the first step, then
// the value of the last step whose fromLevel the level has reached.
template <typename T>
struct LevelSteps {
  struct Step {
    int fromLevel = 0;
    T value{};
    bool operator==(const Step&) const = default;
  };
  T base{};
  std::vector<Step> steps;

  T At(int level) const {
    T v = base;
    for (const Step& s : steps) {
      if (level < s.fromLevel) break;
      v = s.value;
    }
    return v;
  }
  bool operator==(const LevelSteps&) const = default;
};

// A platform count pinned for one level (the first level is a short,
// hand-paced run; another one is kept short on purpose).
struct FixedBlockCount {
  int level = 0;
  int blocks = 0;
  bool operator==(const FixedBlockCount&) const = default;
};

// Lower and upper bound of a platform-count draw; the upper end is
// excluded, as the engine's integer range is.
struct BlockRange {
  DifficultyLine min;
  DifficultyLine max;
  bool operator==(const BlockRange&) const = default;
};

struct DifficultyCurves {
  // Platforms before the finish.
  std::vector<FixedBlockCount> fixedBlockCounts{{1, 14}, {11, 8}};
  BlockRange normalBlocks{{1, 14, 20, 18}, {1, 17, 20, 22}};
  BlockRange bonusBlocks{{5, 10, 30, 15}, {5, 12, 30, 20}};

  // Free stretch before each platform's first row; the first level uses
  // one fixed value for both ends.
  float firstLevelBlockDistance = 15.0f;
  DifficultyLine minBlockDistance{1, 23, 50, 16.5f};
  DifficultyLine maxBlockDistance{1, 30, 50, 22.5f};

  // Platforms between colour gates (rounded up).
  int firstLevelColorChangeInterval = 3;
  DifficultyLine minColorChangeInterval{1, 5, 30, 1};
  DifficultyLine maxColorChangeInterval{1, 8, 30, 5};

  // Single-lane multicolour platforms: right tiles before a wrong run
  // (truncated), the length of a wrong run and the chance to open with one.
  DifficultyLine minCountToWrongColor{2, 8, 20, 5};
  DifficultyLine maxCountToWrongColor{2, 13, 20, 8};
  int minWrongColorCount = 2;
  LevelSteps<int> maxWrongColorCount{4, {{6, 6}}};
  LevelSteps<int> wrongColorAtStartChance{0, {{5, 25}, {10, 40}, {20, 60}}};

  // The game-speed ladder; bonus levels take their own value.
  float bonusGameSpeed = 1.5f;
  LevelSteps<float> gameSpeed{1.15f,
                              {{6, 1.2f}, {10, 1.25f}, {15, 1.3f}, {25, 1.35f}, {35, 1.4f}, {50, 1.5f}, {100, 1.6f}}};

  bool operator==(const DifficultyCurves&) const = default;
};

// Reads and checks the curves; every field is required. Throws ConfigError
// naming `file` and the field for a line with x1 == x2, steps out of level
// order, bounds that cross or leave their range over the levels a player
// can reach, and chances outside 0..100.
DifficultyCurves ParseDifficultyCurves(const nlohmann::json& j, const std::string& file);

}  // namespace game
