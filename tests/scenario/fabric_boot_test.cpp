// The view framework boots with the game: its boot component comes with the
// first scene and survives into the main level with the data store read.
#include <gtest/gtest.h>

#include "game/fabric/database.h"
#include "game/fabric/fabric_tailor.h"
#include "game/fabric/time_manager.h"
#include "support/game_host_fixture.h"

namespace {

class FabricBootTest : public kesto_test::GameHostTest {};

TEST_F(FabricBootTest, TailorFromTheFirstSceneLivesInTheMainLevelWithTheStoreRead) {
  auto tailors = host->World().FindObjectsOfType<game::FabricTailor>();
  ASSERT_EQ(tailors.size(), 1u);
  EXPECT_TRUE(tailors[0]->Object().IsPersistent());
  EXPECT_FALSE(tailors[0]->IsDisposed());
  EXPECT_TRUE(game::Database::IsInit());
  Step(10);
  EXPECT_EQ(host->World().FindObjectsOfType<game::FabricTailor>().size(), 1u);
}

}  // namespace
