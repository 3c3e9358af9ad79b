#pragma once
// One band of a speed curve: the levels up to maxDataLevel use it.

namespace game {

struct PlayerSpeedData {
  int maxDataLevel = 0;
  float startSpeed = 0.0f;
  float maxSpeed = 0.0f;
  int minLevel = 0;
  int maxLevel = 0;
};

}  // namespace game
