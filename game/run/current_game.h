#pragma once
// The level being played, for the whole process.
namespace game {

struct CurrentGame {
  // Number of the platform under the runner.
  static inline int currPlatformNumber = 0;
};

}  // namespace game
