// An endless run: the boss runs ahead and lays every tile of the track, each
// gate row asks for most of the rows the boss dropped since the last one,
// and a runner that carries enough through a gate spends its stack and runs
// on.
#include <gtest/gtest.h>

#include <vector>

#include "app/autoplay.h"
#include "engine/core/random.h"
#include "game/run/boss_controller.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/track/boss_lane_generator.h"
#include "game/track/color_changer.h"
#include "support/game_host_fixture.h"

namespace {

class EndlessBoss : public kesto_test::GameHostTest {
 protected:
  void TearDown() override {
    game::GameManager::Instance().battleType = game::BattleType::normal;
    kesto_test::GameHostTest::TearDown();
  }
};

struct GatePass {
  int limit = 0;
  int carried = 0;  // the stack as the runner reached the gate
};

TEST_F(EndlessBoss, TheBossLaysTheTilesAndTheBotCarriesEnoughThroughTheFirstGates) {
  engine::Random::Seed(5);
  game::GameManager& gm = game::GameManager::Instance();
  gm.battleType = game::BattleType::endless;
  LoadLevel(3);
  int apparitions = 0, tiles = 0;
  game::BossController::EventOnApparitionComplete().Add(this, [&] { ++apparitions; });
  game::BossLaneGenerator::EventOnColorTileGenerated().Add(this, [&](game::ColorBlockHeight) { ++tiles; });
  std::vector<GatePass> passes;
  int carried = 0, tilesAtFirstGate = -1;
  game::ColorChanger::onTouch().Add(this, [&](int limit) {
    passes.push_back({limit, carried});
    if (tilesAtFirstGate < 0) tilesAtFirstGate = tiles;
  });
  app::AutoPlayer& bot = host->EnableAutoplay();
  for (int i = 0; i < 60 * 60 && passes.size() < 2 && bot.RunsLost() == 0; ++i) {
    if (const game::PlayerController* pc = gm.LocalPlayerController()) carried = pc->stackNumber;
    Step();
  }
  Step(30);
  game::ColorChanger::onTouch().RemoveAll(this);
  game::BossLaneGenerator::EventOnColorTileGenerated().RemoveAll(this);
  game::BossController::EventOnApparitionComplete().RemoveAll(this);

  EXPECT_EQ(apparitions, 1) << "an endless run has its boss";
  EXPECT_EQ(bot.RunsStarted(), 1);
  EXPECT_GT(tilesAtFirstGate, 10) << "the boss laid the tiles up to the first gate";
  ASSERT_EQ(passes.size(), 2u) << "one touch a gate: the runner's children pass no gate of their own";
  for (const GatePass& p : passes) {
    EXPECT_GT(p.limit, 0);
    EXPECT_GE(p.carried, p.limit);
  }
  EXPECT_EQ(bot.RunsLost(), 0);
  EXPECT_TRUE(gm.isGameInProgress);
  const game::PlayerController* pc = gm.LocalPlayerController();
  ASSERT_NE(pc, nullptr);
  EXPECT_TRUE(pc->canMove);
}

}  // namespace
