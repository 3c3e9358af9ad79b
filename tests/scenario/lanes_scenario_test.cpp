// The lanes and gates of a real level: the whole game headless, level 1
// and a later level, read from the generator's queue.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "game/core/current_game.h"
#include "game/core/level_loader.h"
#include "game/data/game_data_manager.h"
#include "game/run/color_block.h"
#include "game/track/color_changer.h"
#include "game/track/color_lane_generator.h"
#include "game/track/environment_generator.h"
#include "support/game_host_fixture.h"

namespace {

namespace fs = std::filesystem;

class LanesScenario : public kesto_test::GameHostTest {
 protected:
  // The queued platforms' lane components, in queue order.
  static std::vector<game::ColorLaneGenerator*> QueuedLanes() {
    std::vector<game::ColorLaneGenerator*> out;
    for (const auto& ref : game::EnvironmentGenerator::Instance().Queue())
      if (ref)
        if (auto* l = ref->GetComponent<game::ColorLaneGenerator>()) out.push_back(l);
    return out;
  }
};

TEST_F(LanesScenario, LevelOneStartsWithTheTutorialLaneAndLaysEveryPlatform) {
  ASSERT_EQ(game::CurrentGame::level, 1);
  Step(200);  // later platforms lay one block per frame
  const auto lanes = QueuedLanes();
  ASSERT_GE(lanes.size(), 5u);
  const game::ColorLaneDetails& first = lanes.front()->LaneDetails();
  EXPECT_EQ(first.platformNumber, 1);
  EXPECT_EQ(first.platformType, game::PlatformType::Default);
  const game::BlockColor start = game::EnvironmentGenerator::Instance().CurrentActiveColor;
  ASSERT_EQ(lanes.front()->Pieces().size(), 6u);
  for (const auto& b : lanes.front()->Pieces()) {
    EXPECT_EQ(b->CurrentColor(), start);
    EXPECT_TRUE(b->Details().isHelper);
  }
  for (auto* l : lanes) {
    if (l->LaneDetails().platformType == game::PlatformType::ColorChanger) {
      // A gate row never has more gates than the level has lanes.
      auto* row = l->Object().GetComponentInChildren<game::MultiColorChanger>();
      ASSERT_NE(row, nullptr);
      EXPECT_LE(row->ColorChangerCount(), 2);
    }
    EXPECT_FALSE(l->Pieces().empty()) << "platform " << l->LaneDetails().platformNumber;
    for (const auto& b : l->Pieces()) EXPECT_TRUE(b->Details().isHelper);
  }
}

TEST_F(LanesScenario, ALaterLevelLaysFourLanesWithoutWarnings) {
  LoadLevel(14);
  Step(600);
  log.Clear();
  bool fourLanes = false;
  for (auto* l : QueuedLanes()) {
    if (l->LaneDetails().platformType != game::PlatformType::Normal) continue;
    fourLanes |= l->LaneDetails().columnCount == 4;
    for (const auto& b : l->Pieces()) {
      EXPECT_EQ(b->Platform(), &l->Object());
      EXPECT_FALSE(b->Details().isHelper);
    }
  }
  EXPECT_TRUE(fourLanes);
  Step(60);
  for (const auto& line : log.Lines())
    if (line.level != engine::LogLevel::Info) ADD_FAILURE() << line.text;
}

}  // namespace
