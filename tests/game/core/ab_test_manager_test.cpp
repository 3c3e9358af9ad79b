/*
 * Checks how a cohort name turns into experiment flags: a name the manager knows sets one flag,
 * and an unknown or empty name sets none. The flag tests follow one path: the cohort is given to
 * the SDK, a manager is then added to a world, and its flags are read at once, with no frame
 * stepped in between. The cohort must therefore be set before the component is added. One test
 * reads flags through Get by index, another through the named accessors, using a table kept in the
 * order of CohortNames.
 */
#include "game/services/ab_test_manager.h"

#include <gtest/gtest.h>

#include "platform/sdk/publisher_sdk.h"
#include "support/world_fixture.h"

namespace {

using Flag = game::ABTestManager::Flag;

struct CohortCase {
  const char* cohort;
  int flag;  // -1: none
};

class CohortTest : public kesto_test::WorldTest, public ::testing::WithParamInterface<CohortCase> {};

TEST_P(CohortTest, ExactlyOneFlagOrNone) {
  platform::sdk::PublisherSdk::SetCohort(GetParam().cohort);
  auto* ab = world.CreateObject("ab").AddComponent<game::ABTestManager>();
  // With flag -1 no index matches, so every Get must return false.
  for (int i = 0; i < game::ABTestManager::kFlagCount; ++i)
    EXPECT_EQ(ab->Get(static_cast<Flag>(i)), i == GetParam().flag) << GetParam().cohort << " flag " << i;
}

// Near misses matter here: "bosslevel" shows that case counts, and "SpiralRollControl" that the
// enumerator's name is not the cohort's.
INSTANTIATE_TEST_SUITE_P(
    Cohorts, CohortTest,
    ::testing::Values(CohortCase{"SpiralRollControl3Lanes", static_cast<int>(Flag::SpiralRollControl)},
                      CohortCase{"SpiralRollControl", -1}, CohortCase{"bosslevel", -1},
                      CohortCase{"BossLevel", static_cast<int>(Flag::BossLevel)},
                      CohortCase{"Stages", static_cast<int>(Flag::Stages)},
                      CohortCase{"VerticalityV2", static_cast<int>(Flag::VerticalityV2)},
                      CohortCase{"IncrementalOfflineEarnings", 0}, CohortCase{"", -1}, CohortCase{"Control", -1}),
    [](const auto& info) {
      // gtest needs non-empty, unique test names, so the empty cohort becomes "Empty_7", with its
      // index in the list as the suffix.
      std::string n = info.param.cohort;
      return (n.empty() ? std::string("Empty") : n) + "_" + std::to_string(info.index);
    });

TEST(CohortNames, EveryFlagHasItsOwnName) {
  const auto& names = game::ABTestManager::CohortNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
}

// Every cohort name, byte for byte, sets the flag its accessor reads, and
// only that one.
TEST(CohortNames, EachOfTheTwentyFourNamesSetsItsOwnFlag) {
  using M = game::ABTestManager;
  struct Row {
    const char* cohort;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    bool (*flag)(const M&);
  };
  const Row rows[] = {
      {"IncrementalOfflineEarnings", [](const M& m) { return m.IncrementalOfflineEarnings(); }},
      {"SpiralRollControl3Lanes", [](const M& m) { return m.SpiralRollControl(); }},
      {"MultiplierWall", [](const M& m) { return m.MultiplierWall(); }},
      {"DeathOnWrongColor", [](const M& m) { return m.DeathOnWrongColor(); }},
      {"CounterVersion", [](const M& m) { return m.CounterVersion(); }},
      {"CounterVersion2", [](const M& m) { return m.CounterVersion2(); }},
      {"CurvedPath", [](const M& m) { return m.CurvedPath(); }},
      {"StackRVAtStart", [](const M& m) { return m.StackRVAtStart(); }},
      {"Bridge", [](const M& m) { return m.Bridge(); }},
      {"BossLevel", [](const M& m) { return m.BossLevel(); }},
      {"LandscapeColorChange", [](const M& m) { return m.LandscapeColorChange(); }},
      {"HeightObstacle", [](const M& m) { return m.HeightObstacle(); }},
      {"UnlockablePlatforms", [](const M& m) { return m.UnlockablePlatforms(); }},
      {"BackgroundArt", [](const M& m) { return m.BackgroundArt(); }},
      {"ComboScore", [](const M& m) { return m.ComboScore(); }},
      {"DynamicBridge", [](const M& m) { return m.DynamicBridge(); }},
      {"MultiColorChanger", [](const M& m) { return m.MultiColorChanger(); }},
      {"Stages", [](const M& m) { return m.Stages(); }},
      {"ColorPaletteV2", [](const M& m) { return m.ColorPaletteV2(); }},
      {"CoherentObstacles", [](const M& m) { return m.CoherentObstacles(); }},
      {"Shop", [](const M& m) { return m.Shop(); }},
      {"RowBehaviour", [](const M& m) { return m.RowBehaviour(); }},
      {"PowerUps", [](const M& m) { return m.PowerUps(); }},
      {"VerticalityV2", [](const M& m) { return m.VerticalityV2(); }},
  };
  // A flag added to the manager without a row here stops the build.
  static_assert(std::size(rows) == M::kFlagCount);
  engine::World world;
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].cohort);
    EXPECT_EQ(M::CohortNames()[i], rows[i].cohort);  // in the table's order
    platform::sdk::PublisherSdk::SetCohort(rows[i].cohort);
    auto* ab = world.CreateObject(rows[i].cohort).AddComponent<M>();
    // Reading all the accessors for each cohort catches partial matches: "CounterVersion" begins
    // "CounterVersion2", and "Bridge" ends "DynamicBridge".
    for (std::size_t j = 0; j < std::size(rows); ++j) EXPECT_EQ(rows[j].flag(*ab), i == j) << rows[j].cohort;
  }
}

}  // namespace
