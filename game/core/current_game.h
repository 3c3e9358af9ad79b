#pragma once
// The level being played, as static fields every part of the run reads,
// for the whole process.
namespace game {

struct CurrentGame {
  // The player's level number, set at each main-scene load.
  static inline int level = 1;
  // Platforms before the finish.
  static inline int totalBlks = 0;
  // Number of the platform under the runner.
  static inline int currPlatformNumber = 0;
  // The level's kind, set by the stage manager at each main-scene load.
  static inline bool isBonusLevel = false;
  static inline bool isBossLevel = false;
};

}  // namespace game
