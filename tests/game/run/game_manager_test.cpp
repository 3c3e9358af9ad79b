/*
 * Checks how levels map to colour zones and the default numbers of the fever and revive records,
 * using static calls and plain structs without a world.
 */
#include "game/run/game_manager.h"

#include <gtest/gtest.h>

namespace {

TEST(GameManagerZones, FiveLevelsAZoneCyclingThroughSeven) {
  const auto zones = game::GameManager::DefaultZoneColors();
  ASSERT_EQ(zones.size(), 7u);
  EXPECT_EQ(zones[0].skyColor, "75D8FF");
  EXPECT_EQ(zones[6].waterColor, glm::u8vec4(113, 142, 65, 255));
  // Levels count from 1: level 36 gives (36 - 1) / 5 = 7, which wraps to zone 0.
  for (auto [level, zone] : {std::pair{1, 0}, {5, 0}, {6, 1}, {10, 1}, {31, 6}, {35, 6}, {36, 0}, {71, 0}})
    EXPECT_EQ(game::GameManager::ZoneIndexForLevel(level, 7), zone) << "level " << level;
  EXPECT_EQ(game::GameManager::ZoneIndexForLevel(12, 0), 0);  // no zones: no crash
}

// Other tests place objects just inside and outside these distances.
TEST(GameManagerRecords, DefaultsOfTheRecords) {
  const game::FeverModeParams f = game::GameManager::GetFeverModeParams();
  EXPECT_EQ(f.totalPiecesRequired, 85);
  EXPECT_EQ(f.totalDistancetoBeInvolved, 350);
  const game::ReviveDetails r;
  EXPECT_FLOAT_EQ(r.distanceInvolved, 150.0f);
  EXPECT_FLOAT_EQ(r.bufferTime, 1.65f);
}

}  // namespace
