#pragma once
// The level being played, as static fields every part of the run reads.
// The stage manager sets the level's kind at each main-scene load.
namespace game {

struct CurrentGame {
  static inline bool isBonusLevel = false;
  static inline bool isBossLevel = false;
};

}  // namespace game
