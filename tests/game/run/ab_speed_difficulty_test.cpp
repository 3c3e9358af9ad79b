/*
 * Checks two lookups: from a cohort name to its speed data, and from a level to a speed band
 * within that data. Both hand out the stored element itself, so the tests compare addresses as
 * well as values.
 */
#include "game/run/ab_speed_difficulty.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// One band is enough here: its start speed serves as the mark by which a test tells which entry
// was picked.
DifficultySpeedData Curve(std::string cohort, float start_speed) {
  DifficultySpeedData d;
  d.m_Cohort = std::move(cohort);
  d.m_PlayerSpeedData = {{10, start_speed, start_speed + 5, 1, 10}};
  return d;
}

TEST(ABSpeedDifficulty, PicksTheFirstExactCohortMatchElseTheBase) {
  ABSpeedDifficulty ab;
  ab.m_BaseDifficultyData = Curve("", 1);
  ab.m_SpeedDifficulties = {Curve("Fast", 2), Curve("Slow", 3), Curve("Fast", 4)};

  struct Case {
    const char* cohort;
    float start_speed;
  };
  const Case cases[] = {
      {"Fast", 2},                  // the first of two entries
      {"Slow", 3},  {"fast", 1},    // case matters
      {"Fast ", 1}, {"Stages", 1},  // no entry
      {"", 1},
  };
  for (const Case& c : cases) {
    const DifficultySpeedData& got = ab.GetCorrectDifficultySpeedData(c.cohort);
    EXPECT_EQ(got.m_PlayerSpeedData.at(0).startSpeed, c.start_speed) << '"' << c.cohort << '"';
  }
  EXPECT_EQ(&ab.GetCorrectDifficultySpeedData("Fast"), &ab.m_SpeedDifficulties[0]);
  EXPECT_EQ(&ab.GetCorrectDifficultySpeedData("None"), &ab.m_BaseDifficultyData);
}

TEST(ABSpeedDifficulty, EmptyListGivesTheBase) {
  ABSpeedDifficulty ab;
  // The base is returned because the list is empty, not because its cohort has the name asked for.
  ab.m_BaseDifficultyData = Curve("Base", 7);
  EXPECT_EQ(&ab.GetCorrectDifficultySpeedData("Base"), &ab.m_BaseDifficultyData);
}

TEST(DifficultySpeedData, SpeedBandByLevelIsTheFirstThatReachesIt) {
  DifficultySpeedData d;
  d.m_Cohort = "Control";
  // The first number is a band's inclusive upper level, and the first band whose bound is not
  // below the level wins. Level 20 gives index 1, so index 2 with the same bound is never reached,
  // and 21 goes on to index 3. The last two numbers play no part: -3 still gets index 0.
  d.m_PlayerSpeedData = {{5, 10, 12, 1, 5}, {20, 12, 15, 6, 20}, {20, 99, 99, 0, 0}, {50, 15, 18, 21, 50}};
  EXPECT_EQ(d.Cohort(), "Control");
  struct Case {
    int level;
    int band;  // -1 for none
  };
  for (const Case c :
       {Case{-3, 0}, Case{1, 0}, Case{5, 0}, Case{6, 1}, Case{20, 1}, Case{21, 3}, Case{50, 3}, Case{51, -1}}) {
    const PlayerSpeedData* band = d.GetPlayerSpeedDataByLevel(c.level);
    // Level 51 lies above the last bound of 50, and the result is null, not the last band.
    if (c.band < 0) {
      EXPECT_EQ(band, nullptr) << c.level;
    } else {
      EXPECT_EQ(band, &d.m_PlayerSpeedData[static_cast<std::size_t>(c.band)]) << c.level;
    }
  }
  EXPECT_EQ(DifficultySpeedData{}.GetPlayerSpeedDataByLevel(1), nullptr);
}

}  // namespace
}  // namespace game
