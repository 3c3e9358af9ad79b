// The difficulty curves as shipped, the platform-count draw, the cohort
// speed curve chosen at start-up, and the checks on the two data files.
#include "game/run/game_difficulty_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "platform/sdk/publisher_sdk.h"
#include "support/config_dir.h"
#include "support/world_fixture.h"

namespace {

using game::GameDifficultyManager;

// Every test starts with a manager holding the shipped tuning. The asset directory is set before
// LoadData so that the load finds the shipped files, and the result goes in through SetData, so
// the getters can be asked for values without calling Init.
class DifficultyTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    game::Config::SetAssetDir(kesto_test::ShippedAssetDir());
    manager = world.CreateObject("difficulty").AddComponent<GameDifficultyManager>();
    manager->SetData(GameDifficultyManager::LoadData());
  }
  GameDifficultyManager* manager = nullptr;
};

// Outside level 1 the distances follow straight lines that reach 16.5 and 22.5 at level 50.
// Extended back to level 1 they would start at 23 and 30, so the minimum at level 10 is 23 - 9 x
// 6.5 / 49 = 21.806. Level 1 does not use that line: its spacing is pinned to 15 for both ends.
// The intervals and counts come back as whole numbers, which is why neighbouring levels often
// share a value.
TEST_F(DifficultyTest, ShippedCurvesAtChosenLevels) {
  struct Row {
    int level;
    float minDistance, maxDistance;
    int gateMin, gateMax;
    int rightMin, rightMax;  // right tiles before a wrong run
  };
  const Row rows[] = {
      {1, 15, 15, 3, 3, 8, 13},  // the first level: fixed spacing, gates every 3
      {2, 22.867f, 29.847f, 5, 8, 8, 13},
      {5, 22.469f, 29.388f, 5, 8, 7, 12},
      {10, 21.806f, 28.622f, 4, 8, 6, 10},
      {11, 21.673f, 28.469f, 4, 7, 6, 10},  // 10.5 truncates to 10
      {15, 21.143f, 27.857f, 4, 7, 5, 9},
      {20, 20.480f, 27.092f, 3, 7, 5, 8},
      {30, 19.153f, 25.561f, 1, 5, 5, 8},
      {50, 16.5f, 22.5f, 1, 5, 5, 8},
      {51, 16.5f, 22.5f, 1, 5, 5, 8},  // falling lines stop at their end value
      {400, 16.5f, 22.5f, 1, 5, 5, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    // The tolerance covers the three decimals the expected values are rounded to; the whole
    // numbers below are compared exactly.
    EXPECT_NEAR(manager->GetMinBlockDistance(r.level), r.minDistance, 0.01f);
    EXPECT_NEAR(manager->GetMaxBlockDistance(r.level), r.maxDistance, 0.01f);
    EXPECT_EQ(manager->GetColorChangeMinInterval(r.level), r.gateMin);
    EXPECT_EQ(manager->GetColorChangeMaxInterval(r.level), r.gateMax);
    EXPECT_EQ(manager->GetMinCountToWrongColor(r.level), r.rightMin);
    EXPECT_EQ(manager->GetMaxCountToWrongColor(r.level), r.rightMax);
  }
}

// These values jump at set levels instead of sliding along a line, so the rows sit on both sides
// of each jump: the longest wrong run goes from 4 to 6 between levels 5 and 6, and the start
// chance goes 0, 25, 40, 60 at levels 5, 10 and 20. The shortest wrong run stays at 2 throughout.
TEST_F(DifficultyTest, WrongColourRunsAndStartChanceStepUpWithTheLevel) {
  struct Row {
    int level;
    int maxWrong;
    int startChance;
  };
  for (const Row r : {Row{1, 4, 0}, Row{4, 4, 0}, Row{5, 4, 25}, Row{6, 6, 25}, Row{9, 6, 25}, Row{10, 6, 40},
                      Row{19, 6, 40}, Row{20, 6, 60}, Row{300, 6, 60}}) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(manager->GetMinWrongColorCount(r.level), 2);
    EXPECT_EQ(manager->GetMaxWrongColorCount(r.level), r.maxWrong);
    EXPECT_EQ(manager->GetWrongColorAtStartChance(r.level), r.startChance);
  }
}

// The count is drawn at random, so each row takes 400 draws and compares the smallest and largest
// seen with the range. The widest range here has five values, so missing an end in 400 even draws
// is practically impossible. Values between the ends are not checked one by one.
TEST_F(DifficultyTest, PlatformCountDrawsCoverTheirWholeRangeAndNoMore) {
  struct Row {
    int level;
    bool bonus;
    int lo, hi;  // inclusive
  };
  const Row rows[] = {
      {1, false, 14, 14},  {11, false, 8, 8},  // pinned whatever the generator gives
      {2, false, 14, 16},                      // [14, 17): never 17
      {5, false, 14, 17},  {10, false, 15, 18}, {15, false, 16, 19}, {20, false, 18, 21},
      {90, false, 18, 21}, {10, true, 11, 12},  {20, true, 13, 15},  {30, true, 15, 19},
      {70, true, 15, 19},  {11, true, 11, 12},  {1, true, 9, 9},  // the bonus rule comes before the pinned levels
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "level " << r.level << (r.bonus ? " bonus" : ""));
    // A seed of its own for each row keeps the draws repeatable and independent of the row order:
    // level 10 uses 70, its bonus version 71.
    engine::Random::Seed(static_cast<std::uint64_t>(r.level * 7 + r.bonus));
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(manager->GetTotalBlocksForLevel(r.level, r.bonus));
    // A std::set is sorted, so its first and last elements are the extremes of the draws.
    EXPECT_EQ(*seen.begin(), r.lo);
    EXPECT_EQ(*seen.rbegin(), r.hi);
  }
}

// Pairs such as 24 and 25, or 99 and 100, stand on either side of a step: the new speed applies
// from the step's own level on. A bonus level gets 1.5 whatever its number, so level 3 is faster
// than the ladder allows and level 120 slower. Both getters have to agree on every row.
TEST_F(DifficultyTest, GameSpeedLadder) {
  struct Row {
    int level;
    bool bonus;
    float speed;
  };
  for (const Row r :
       {Row{1, false, 1.15f}, Row{5, false, 1.15f}, Row{6, false, 1.2f}, Row{9, false, 1.2f}, Row{10, false, 1.25f},
        Row{14, false, 1.25f}, Row{15, false, 1.3f}, Row{24, false, 1.3f}, Row{25, false, 1.35f}, Row{35, false, 1.4f},
        Row{49, false, 1.4f}, Row{50, false, 1.5f}, Row{99, false, 1.5f}, Row{100, false, 1.6f}, Row{1000, false, 1.6f},
        Row{3, true, 1.5f}, Row{120, true, 1.5f}}) {
    SCOPED_TRACE(r.level);
    EXPECT_FLOAT_EQ(manager->GetFinalGameSpeedForLevel(r.level, r.bonus), r.speed);
    EXPECT_FLOAT_EQ(manager->GetGameSpeedForFasterProgression(r.level, r.bonus), r.speed);
  }
}

// A change to the shipped difficulty tuning has to be made in the defaults of DifficultyCurves as
// well, or this comparison fails.
TEST_F(DifficultyTest, BuiltInTuningIsTheShippedFile) {
  // The fallback for a bad file plays the same game as the file.
  EXPECT_TRUE(game::DifficultyCurves{} == manager->Curves());
}

// Builds a speed curve in memory, so the cohort test has round numbers that do not move when the
// shipped speeds are retuned.
game::DifficultySpeedData Curve(std::string cohort, std::vector<game::PlayerSpeedData> bands) {
  game::DifficultySpeedData d;
  d.m_Cohort = std::move(cohort);
  d.m_PlayerSpeedData = std::move(bands);
  return d;
}

TEST_F(DifficultyTest, StartUpChoosesTheCohortSpeedCurve) {
  game::GameDifficultyData data = GameDifficultyManager::LoadData();
  // A band reads as last data level, start speed, top speed, then the levels between which the
  // speed climbs. Level 17 falls in the second Control band, halfway from 11 to 23, which gives 33
  // + 0.5 x 6 = 36. Level 30 is past 23 and holds at 39.
  data.speeds.m_BaseDifficultyData = Curve("Control", {{10, 30, 33, 1, 10}, {30, 33, 39, 11, 23}});
  data.speeds.m_SpeedDifficulties = {Curve("Stages", {{20, 20, 25, 5, 15}})};

  struct Row {
    const char* cohort;
    const char* chosen;
    int level;
    float speed;
  };
  // The cohort name has to match exactly: lower-case "stages" and an empty name both end up on the
  // base curve.
  const Row rows[] = {
      {"Stages", "Stages", 5, 20},    {"Stages", "Stages", 10, 22.5f}, {"Stages", "Stages", 1, 20},  // before minLevel
      {"Stages", "Stages", 15, 25},   {"Stages", "Stages", 40, 25},  // past the last band: its top speed
      {"Control", "Control", 1, 30},  {"Control", "Control", 10, 33},  {"Control", "Control", 17, 36},
      {"Control", "Control", 30, 39}, {"", "Control", 11, 33},         {"stages", "Control", 11, 33},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << '"' << r.cohort << "\" level " << r.level);
    // The cohort is set before Init, because Init picks the curve that the speed getter then
    // reads.
    platform::sdk::PublisherSdk::SetCohort(r.cohort);
    manager->SetData(data);
    int calls = 0;
    manager->Init([&] { ++calls; });
    // Init must call back exactly once, and before it returns, since no frame is stepped here.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager->m_CurrentSpeedDifficulty.m_Cohort, r.chosen);
    EXPECT_FLOAT_EQ(manager->GetPlayerSpeedForLevel(r.level), r.speed);
  }
}

TEST_F(DifficultyTest, ShippedSpeedFileHasABaseCurveAndNamedCohorts) {
  const game::ABSpeedDifficulty speeds = GameDifficultyManager::LoadData().speeds;
  ASSERT_FALSE(speeds.m_BaseDifficultyData.m_PlayerSpeedData.empty());
  // A cohort missing from the file gets the base curve, and Init accepts a null callback.
  platform::sdk::PublisherSdk::SetCohort("NoSuchCohort");
  manager->Init(nullptr);
  EXPECT_EQ(manager->m_CurrentSpeedDifficulty.m_Cohort, speeds.m_BaseDifficultyData.m_Cohort);
  // The curve never slows down as levels go up.
  float previous = 0;
  for (int level = 1; level <= 150; ++level) {
    const float speed = manager->GetPlayerSpeedForLevel(level);
    // Equal speeds pass, so flat stretches and the hold after the last band are allowed; only a
    // drop fails.
    EXPECT_GE(speed, previous) << level;
    previous = speed;
  }
}

// ---- Bad files ------------------------------------------------------------

struct BadFile {
  const char* file;
  const char* pointer;   // JSON pointer of the value to change
  nlohmann::json value;  // null: the value is removed
  const char* field;     // the field the error must name
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in a
// failure. Without it the struct would be shown as raw bytes.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.file << b.pointer << " = " << b.value.dump(); }

class BadDifficultyFile : public kesto_test::WorldTest, public ::testing::WithParamInterface<BadFile> {};

// Each case damages one value of an otherwise shipped file, so the error can only come from that
// value and the ones it is checked against. LoadData has to throw a ConfigError carrying both the
// file and the field.
TEST_P(BadDifficultyFile, LoadingNamesTheFileAndField) {
  const BadFile& b = GetParam();
  kesto_test::ConfigDir dir;
  nlohmann::json j = kesto_test::ConfigDir::Shipped(b.file);
  const nlohmann::json::json_pointer ptr(b.pointer);
  // A null value removes the key from its parent object, which tests a missing field; anything
  // else is written at the pointer.
  if (b.value.is_null())
    j[ptr.parent_pointer()].erase(ptr.back());
  else
    j[ptr] = b.value;
  dir.Write(b.file, j);
  try {
    GameDifficultyManager::LoadData();
    FAIL() << "no error for " << b.pointer;
  } catch (const game::ConfigError& e) {
    EXPECT_EQ(e.File(), b.file);
    EXPECT_EQ(e.Field(), b.field) << e.what();
  }
}

// The pointer and the expected field differ in form: index /1/ is reported as [1]. They can also
// differ in place. A fault between several numbers names the whole line, as with normalBlocks.min,
// and a minLevel raised to 50 is reported on maxLevel. The cases lean on the shipped values around
// the changed one, so retuning a file may require new numbers here.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDifficultyFile,
    ::testing::Values(
        BadFile{"difficulty", "/minBlockDistance/x2", 1, "minBlockDistance.x2"},      // no line
        BadFile{"difficulty", "/maxBlockDistance/y1", "far", "maxBlockDistance.y1"},  // wrong type
        BadFile{"difficulty", "/firstLevelBlockDistance", nullptr, "firstLevelBlockDistance"},
        BadFile{"difficulty", "/firstLevelBlockDistance", 0, "firstLevelBlockDistance"},
        BadFile{"difficulty", "/normalBlocks/min/y2", 30, "normalBlocks.min"},  // crosses the maximum
        BadFile{"difficulty", "/bonusBlocks/min/y1", -40, "bonusBlocks.min"},   // no platforms early on
        BadFile{"difficulty", "/minBlockDistance/y2", 40, "minBlockDistance"},  // min passes max late
        BadFile{"difficulty", "/minColorChangeInterval/y2", -2, "minColorChangeInterval"},
        BadFile{"difficulty", "/fixedBlockCounts/1/level", 1, "fixedBlockCounts[1].level"},
        BadFile{"difficulty", "/fixedBlockCounts/0/blocks", 0, "fixedBlockCounts[0].blocks"},
        BadFile{"difficulty", "/maxWrongColorCount/base", 1, "maxWrongColorCount.base"},
        BadFile{"difficulty", "/wrongColorAtStartChance/steps/1/value", 140, "wrongColorAtStartChance.steps[1].value"},
        BadFile{"difficulty", "/gameSpeed/steps/2/fromLevel", 8, "gameSpeed.steps[2].fromLevel"},
        BadFile{"difficulty", "/gameSpeed/steps", "none", "gameSpeed.steps"},
        BadFile{"speed_difficulty", "/base/bands", nlohmann::json::array(), "base.bands"},
        BadFile{"speed_difficulty", "/base/bands/0/maxSpeed", 10, "base.bands[0].maxSpeed"},
        BadFile{"speed_difficulty", "/base/bands/1/maxDataLevel", 5, "base.bands[1].maxDataLevel"},
        BadFile{"speed_difficulty", "/cohorts/0/cohort", "", "cohorts[0].cohort"},
        BadFile{"speed_difficulty", "/cohorts/0/bands/0/minLevel", 50, "cohorts[0].bands[0].maxLevel"},
        BadFile{
            "speed_difficulty",
            "/cohorts/1",
            {{"cohort", "Stages"},
             {"bands", {{{"maxDataLevel", 5}, {"startSpeed", 1}, {"maxSpeed", 2}, {"minLevel", 1}, {"maxLevel", 5}}}}},
            "cohorts[1].cohort"}));

// The first file is cut off in the middle of an array and the second is absent. Only the file name
// is checked, as no single field is at fault.
TEST(DifficultyFiles, UnreadableFilesNameTheFile) {
  kesto_test::ConfigDir dir;
  dir.WriteText("difficulty", "{ \"fixedBlockCounts\": [ ");
  try {
    GameDifficultyManager::LoadData();
    FAIL();
  } catch (const game::ConfigError& e) {
    EXPECT_EQ(e.File(), "difficulty");
  }
  // The first file is made whole again before the second is removed; otherwise the error could
  // still be about the first.
  dir.Write("difficulty", kesto_test::ConfigDir::Shipped("difficulty"));
  dir.Remove("speed_difficulty");
  try {
    GameDifficultyManager::LoadData();
    FAIL();
  } catch (const game::ConfigError& e) {
    EXPECT_EQ(e.File(), "speed_difficulty");
  }
}

using FreshDifficulty = kesto_test::WorldTest;

// No SetData here, so the manager has to get its data by itself. The file is valid JSON but an
// array instead of an object. The values 14 and 5 are the same in the shipped file and in the
// built-in tuning, so it is the logged error that shows the file was read and refused.
TEST_F(FreshDifficulty, ManagerWithoutDataReadsTheFilesAndFallsBackOnABadOne) {
  kesto_test::ConfigDir dir;
  dir.WriteText("difficulty", "[]");
  auto* fresh = world.CreateObject("fresh").AddComponent<GameDifficultyManager>();
  EXPECT_EQ(fresh->GetTotalBlocksForLevel(1, false), 14);
  EXPECT_EQ(fresh->GetColorChangeMaxInterval(30), 5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "config/difficulty.json"));
}

}  // namespace
