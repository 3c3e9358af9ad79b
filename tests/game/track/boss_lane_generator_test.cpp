// The boss's tile lanes: where the lane positions sit, how many rows a drop
// may lay, which colours its lanes take on each kind of level, and what a
// revive or the platform's return does with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/random.h"
#include "game/run/boss_manager.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/boss_lane_generator.h"
#include "game/track/spline_platform_details.h"
#include "game/track/lane_fixture.h"

namespace {

using game::BlockColor;
using game::BossLaneGenerator;

TEST(BossCells, SitSymmetricallyAroundTheCentreOneLanePitchApart) {
  struct Case {
    int lanes;
    float width, gap;
    std::vector<float> offsets;
  };
  for (const Case& c : {Case{2, 3.0f, 1.25f, {2.125f, -2.125f}}, Case{3, 3.0f, 1.25f, {0.0f, -4.25f, 4.25f}},
                        Case{4, 2.25f, 1.25f - 1.25f / 6.0f, {1.6458f, -1.6458f, 4.9375f, -4.9375f}}}) {
    const auto cells = BossLaneGenerator::FillBossCells(c.lanes, c.width, c.gap);
    ASSERT_EQ(cells.size(), c.offsets.size());
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_NEAR(cells[i].GetXOffset(), c.offsets[i], 1e-3f) << c.lanes;
  }
}

TEST(BossRows, DropsNearThePathsEndGetShorter) {
  EXPECT_EQ(BossLaneGenerator::MaxRowsAt(0.0f, 8), 8);
  EXPECT_EQ(BossLaneGenerator::MaxRowsAt(0.75f, 8), 3);
  EXPECT_EQ(BossLaneGenerator::MaxRowsAt(0.3f, 5), 5);
  EXPECT_EQ(BossLaneGenerator::MaxRowsAt(0.0f, 2), 3) << "never fewer than three";
}

class BossLanesTest : public kesto_test::LaneWorldTest {
 protected:
  void SetUp() override {
    LaneWorldTest::SetUp();
    manager = world.CreateObject("bosses").AddComponent<game::BossManager>();
    platform = pool->GetItemFromPool("EnvBlock", "PlatformClassic");
    ASSERT_NE(platform, nullptr);
    platform->GetTransform().SetParent(&generator->GetTransform(), true);
    game::SplinePlatformDetails details;
    details.platformNumber = 1;
    platform->GetComponent<game::PlatformV2>()->Initialize(details);
    lanes = platform->GetComponent<BossLaneGenerator>();
    ASSERT_NE(lanes, nullptr) << "the classic platform carries the boss's lanes";
    BossLaneGenerator::EventOnColorTileGenerated().Add(this, [this](game::ColorBlockHeight) { ++own; });
  }
  void TearDown() override {
    BossLaneGenerator::EventOnColorTileGenerated().RemoveAll(this);
    game::GameManager::Instance().battleType = game::BattleType::normal;
    LaneWorldTest::TearDown();
  }
  // One drop at the platform's start; then the tiles are where they fly to.
  void Drop(BlockColor c, int minLanes, int maxRows) {
    const glm::vec3 bossAt = platform->GetTransform().Position();
    platform->GetComponent<game::PlatformV2>()->OnBossGenerationDelayReached(0.0f, c, bossAt,
                                                                             game::GenerationData{minLanes, maxRows});
    StepSeconds(1.5);
  }
  // The drop's lanes: sideways offset -> colours of its tiles.
  std::map<int, std::set<BlockColor>> Lanes() const {
    std::map<int, std::set<BlockColor>> out;
    for (const auto& r : lanes->m_ColorBlocks)
      if (const game::ColorBlock* b = r.Get())
        out[static_cast<int>(std::lround(b->GetTransform().LocalPosition().x * 1000.0f))].insert(b->GetActiveColor());
    return out;
  }

  game::BossManager* manager = nullptr;
  engine::SceneObject* platform = nullptr;
  BossLaneGenerator* lanes = nullptr;
  int own = 0;
};

// Each level's lanes: one in the boss's colour, the others in colours no
// other lane has and never white, on the level's lane positions.
TEST_F(BossLanesTest, EachLevelGetsItsLanesWithTheBossColourInOneOfThem) {
  struct Case {
    int level;
    bool endless;
    int lanes;
    std::set<int> offsets;  // thousandths
  };
  for (const Case& c : {Case{3, false, 2, {2125, -2125}}, Case{3, true, 3, {-4250, 0, 4250}},
                        Case{8, false, 3, {-4250, 0, 4250}}, Case{12, false, 4, {1646, -1646, 4938, -4938}}}) {
    SCOPED_TRACE(c.level);
    game::CurrentGame::level = c.level;
    game::GameManager::Instance().battleType = c.endless ? game::BattleType::endless : game::BattleType::normal;
    lanes->ResetToDefaults();
    own = 0;
    manager->blockCount = 0;
    Drop(BlockColor::Color2, c.lanes, 6);
    const auto laid = Lanes();
    EXPECT_EQ(static_cast<int>(laid.size()), c.lanes) << "a minimum of all lanes lays all of them";
    std::set<BlockColor> seen;
    int bossLanes = 0;
    for (const auto& [x, colours] : laid) {
      EXPECT_TRUE(std::any_of(c.offsets.begin(), c.offsets.end(), [x](int o) { return std::abs(o - x) <= 1; })) << x;
      ASSERT_EQ(colours.size(), 1u) << "a lane is one colour";
      const BlockColor col = *colours.begin();
      EXPECT_NE(col, BlockColor::Color5);
      EXPECT_TRUE(seen.insert(col).second) << "no two lanes share a colour";
      if (col == BlockColor::Color2) ++bossLanes;
    }
    EXPECT_EQ(bossLanes, 1);
    // The rows of the boss's lane are counted once per drop, whatever the
    // number of lanes, and each of its tiles raises the perch.
    EXPECT_GE(manager->blockCount, 3);
    EXPECT_LE(manager->blockCount, 6);
    EXPECT_EQ(own, manager->blockCount);
    EXPECT_EQ(static_cast<int>(lanes->m_ColorBlocks.size()), c.lanes * manager->blockCount);
  }
}

// The boss data asks for more lanes than the level has: a log line, and the
// drop lays the lanes there are.
TEST_F(BossLanesTest, AskingForMoreLanesThanTheLevelHasLaysTheLanesThereAre) {
  game::CurrentGame::level = 3;
  Drop(BlockColor::Color1, 4, 3);
  EXPECT_EQ(Lanes().size(), 2u);
  EXPECT_TRUE(log.Contains("The boss asks for at least 4 lanes but this level has 2; it lays 2"));
}

// A revive near the platform takes its loose boss tiles away and keeps what
// the runner already stacked; the platform's return takes the rest.
TEST_F(BossLanesTest, AReviveNearbyClearsTheLooseTilesAndKeepsTheStackedOnes) {
  game::CurrentGame::level = 8;
  Drop(BlockColor::Color3, 3, 4);
  ASSERT_FALSE(lanes->m_ColorBlocks.empty());
  game::ColorBlock* stacked = lanes->m_ColorBlocks.front().Get();
  stacked->isStackPiece = true;
  runner->GetTransform().SetPosition(platform->GetTransform().Position());
  game::PlayerController::EventOnPlayerRevive().Raise(nullptr, game::ReviveDetails{});
  ASSERT_EQ(lanes->m_ColorBlocks.size(), 1u);
  EXPECT_EQ(lanes->m_ColorBlocks.front().Get(), stacked);
  EXPECT_FALSE(pool->IsIdle(stacked->Object()));
  stacked->isStackPiece = false;
  Drop(BlockColor::Color3, 3, 4);
  const auto all = lanes->m_ColorBlocks;
  lanes->ResetToDefaults();
  EXPECT_TRUE(lanes->m_ColorBlocks.empty());
  for (const auto& r : all)
    if (r) {
      EXPECT_TRUE(pool->IsIdle(r->Object()));
    }
}

}  // namespace
