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
  for (int i = 0; i < game::ABTestManager::kFlagCount; ++i)
    EXPECT_EQ(ab->Get(static_cast<Flag>(i)), i == GetParam().flag) << GetParam().cohort << " flag " << i;
}

INSTANTIATE_TEST_SUITE_P(Cohorts, CohortTest,
                         ::testing::Values(CohortCase{"SpiralRollControl3Lanes", static_cast<int>(Flag::SpiralRollControl)},
                                           CohortCase{"SpiralRollControl", -1}, CohortCase{"bosslevel", -1},
                                           CohortCase{"BossLevel", static_cast<int>(Flag::BossLevel)},
                                           CohortCase{"Stages", static_cast<int>(Flag::Stages)},
                                           CohortCase{"VerticalityV2", static_cast<int>(Flag::VerticalityV2)},
                                           CohortCase{"IncrementalOfflineEarnings", 0}, CohortCase{"", -1},
                                           CohortCase{"Control", -1}),
                         [](const auto& info) {
                           std::string n = info.param.cohort;
                           return (n.empty() ? std::string("Empty") : n) + "_" + std::to_string(info.index);
                         });

TEST(CohortNames, EveryFlagHasItsOwnName) {
  const auto& names = game::ABTestManager::CohortNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    for (std::size_t j = i + 1; j < names.size(); ++j) EXPECT_NE(names[i], names[j]);
}


}  // namespace
