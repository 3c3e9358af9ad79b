// The finish zone's data: the shipped file, its faults named by field, the
// chunk lists by cohort and the maximum-multiplier upgrade's tile count.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/track/multiplier_chunk_data.h"
#include "support/config_dir.h"

namespace {

using nlohmann::json;

// The lists come back as references into d, so d must outlive base and walls. Names match by exact
// case: "multiplierwall" isn't "MultiplierWall" and gets the base list.
TEST(MultiplierZoneFile, TheShippedFileGivesEveryCohortItsChunks) {
  const game::MultiplierZoneData d = game::MultiplierZoneData::Load();
  const game::MultiplierChunkDatas& base = d.chunks.GetChunkDatas("");
  ASSERT_EQ(base.ChunkCount(), 1);
  EXPECT_NE(dynamic_cast<const game::IncrementalMultiplierChunkData*>(base.GetMultiplierChunkDataByIndex(0)), nullptr);
  EXPECT_EQ(base.GetMultiplierChunkDataByIndex(0)->EndObjectPoolId(), "ScoreMultiplierEnd");
  ASSERT_NE(base.GetBossMultiplierChunkData(), nullptr);
  EXPECT_EQ(base.GetBossMultiplierChunkData()->GetScoreMultDetails().totalMults, 0);
  const game::MultiplierChunkDatas& walls = d.chunks.GetChunkDatas("MultiplierWall");
  // Fatal on a wrong count, since the loop below reads indices 0 to 2.
  ASSERT_EQ(walls.ChunkCount(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto* w = dynamic_cast<const game::MultiplierWallChunkData*>(walls.GetMultiplierChunkDataByIndex(i));
    ASSERT_NE(w, nullptr);
    // A resistance of 0 is one of the faults Load refuses, so 1 is the least a shipped wall can
    // have.
    EXPECT_GE(w->GetBreakableWallData().Resistance(), 1);
  }
  // Each row of the wall cohort starts above the one before.
  EXPECT_GT(walls.GetMultiplierChunkDataByIndex(1)->GetScoreMultDetails().baseMult,
            walls.GetMultiplierChunkDataByIndex(0)->GetScoreMultDetails().baseMult);
  // An unknown cohort and a near miss play the base lists.
  EXPECT_EQ(&d.chunks.GetChunkDatas("multiplierwall"), &d.chunks.baseChunkDatas);
  EXPECT_EQ(d.chunks.GetChunkDatas("Nobody").ChunkCount(), 1);
}

// The lists are put together by hand to reach states such as a cohort with null lists. The checks
// compare addresses, so what the chunks hold doesn't matter.
TEST(MultiplierZoneFile, ACohortWithoutItsOwnListsPlaysTheBaseOnes) {
  game::WallABCohortParent p;
  p.baseChunkDatas.m_MultiplerChunkDatas.push_back(std::make_shared<game::BossChunkData>());
  p.wallAbCohorts.push_back({"Empty", nullptr});
  auto own = std::make_shared<game::MultiplierChunkDatas>();
  // The filled entry has to come before the null one of the same name; the other way round, the
  // first match would lead to the base lists.
  p.wallAbCohorts.push_back({"Own", own});
  p.wallAbCohorts.push_back({"Own", nullptr});  // only the first entry of a name counts
  EXPECT_EQ(&p.GetChunkDatas("Empty"), &p.baseChunkDatas);
  EXPECT_EQ(&p.GetChunkDatas("Own"), own.get());
}

// The count is the base count plus the factors of the levels up to this one. With step 2 the
// factor rises by 1 after each two levels, so level 4 gives 3 + 1 + 1 + 2 + 2 = 9.
TEST(MaxScoreUpgrade, TilesGrowByTheStepFactorPerLevel) {
  game::MultiplierDetailsData d;
  d.baseValue = 1.0f;
  d.incrementValue = 0.5f;
  d.step = 2;
  d.levelFactorIncrement = 1;
  d.scoreMultiplierBaseCount = 3;
  d.platformLength = 4.0f;
  // Factors 1, 1, 2, 2, 3 for levels 1 to 5.
  const int expected[] = {3, 4, 5, 7, 9, 12};
  // Level 0 adds no factor and keeps the base count of 3.
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE(level);
    const game::ScoreMultDetails s = d.GetScoreMultDetails(level);
    EXPECT_EQ(s.totalMults, expected[level]);
    // At level 5 this is 0.5 * 12 + 1 = 7.
    EXPECT_FLOAT_EQ(s.maxMult, 0.5f * static_cast<float>(expected[level]) + 1.0f);
    EXPECT_FLOAT_EQ(s.platformLength, 4.0f);
    EXPECT_FLOAT_EQ(s.baseMult, 1.0f);
  }
}

TEST(MultiplierZoneFile, EachFaultNamesItsField) {
  struct Break {
    const char* what;
    std::function<void(json&)> edit;
    std::string field;
  };
  // The edits rely on the layout of the shipped file, such as a first cohort with a chunk. A json
  // operator[] on a missing key adds it without complaint, so a renamed key would leave the real
  // value unbroken.
  const std::vector<Break> breaks = {
      {"no chunks", [](json& j) { j["chunks"]["base"] = json::array(); }, "chunks.base"},
      {"unknown kind", [](json& j) { j["chunks"]["base"][0]["kind"] = "Spiral"; }, "chunks.base[0].kind"},
      {"a wall end on a chunk without wall values",
       [](json& j) { j["chunks"]["base"][0]["endObject"] = "MultiplierWall"; }, "chunks.base[0].endObject"},
      {"an unknown wall", [](json& j) { j["chunks"]["cohorts"][0]["chunks"][0]["wall"] = "Glass"; },
       "chunks.cohorts[0].chunks[0].wall"},
      {"a wall without resistance", [](json& j) { j["walls"]["WallLight"]["resistance"] = 0; },
       "walls.WallLight.resistance"},
      {"tiles of no length", [](json& j) { j["maxScore"]["platformLength"] = 0; }, "maxScore.platformLength"},
      {"a step of 0", [](json& j) { j["maxScore"]["step"] = 0; }, "maxScore.step"},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.what);
    kesto_test::ConfigDir dir;
    // Read afresh for each case, so the document carries one fault at a time.
    json j = kesto_test::ConfigDir::Shipped("multiplier_zone");
    b.edit(j);
    dir.Write("multiplier_zone", j);
    try {
      game::MultiplierZoneData::Load();
      // Reached only if Load accepts the fault; without this line such a case would pass
      // unnoticed.
      ADD_FAILURE() << "loaded";
    } catch (const game::ConfigError& e) {
      EXPECT_EQ(e.File(), "multiplier_zone");
      EXPECT_EQ(e.Field(), b.field) << e.what();
    }
  }
}

}  // namespace
