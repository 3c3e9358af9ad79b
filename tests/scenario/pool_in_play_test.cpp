// The pool's start-up fill covers what a level lays: a level played by the
// bot from its load to its end trigger makes no copy of any template.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "app/autoplay.h"
#include "engine/core/random.h"
#include "game/core/object_pool.h"
#include "support/game_host_fixture.h"

namespace {

struct PoolLevel {
  int level;
  std::uint64_t seed;
};

class PoolInPlay : public kesto_test::GameHostTest, public ::testing::WithParamInterface<PoolLevel> {};

// Level 1 made two single-gate rows in play before their start-up count was
// raised, level 3 a gate row of two, a big block and a second letter B.
TEST_P(PoolInPlay, AWholeLevelMakesNoCopyOfAnyTemplate) {
  const PoolLevel p = GetParam();
  game::ObjectPool& pool = game::ObjectPool::Instance();
  // Blocks past the start-up count come a few a frame once the main scene
  // is up; a level that starts before they are all made makes the rest as
  // it goes, so they are waited for here.
  for (int i = 0; i < 600 && pool.CopyCount("ColorBlock", "ColorBlock") < 800; ++i) Step();
  // The level is loaded from a run under way, as a level after a run is: a
  // load from the start screen finds its menu still shown and makes another.
  app::AutoPlayer& bot = host->EnableAutoplay();
  for (int i = 0; i < 600 && bot.RunsStarted() == 0; ++i) Step();
  ASSERT_EQ(bot.RunsStarted(), 1);
  Step(60);
  const std::map<std::string, int> before = pool.MadeOnDemand();
  engine::Random::Seed(p.seed);
  ASSERT_NO_FATAL_FAILURE(LoadLevel(p.level));
  const int lost = bot.RunsLost();
  for (int i = 0; i < 60 * 180 && bot.EndsReached() == 0 && bot.RunsLost() == lost; ++i) Step();
  ASSERT_EQ(bot.EndsReached(), 1) << "level " << p.level;
  EXPECT_EQ(bot.RunsStarted(), 2);
  for (const auto& [item, made] : pool.MadeOnDemand()) {
    const auto was = before.find(item);
    EXPECT_EQ(made, was == before.end() ? 0 : was->second) << item << " was copied in level " << p.level;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, PoolInPlay, ::testing::Values(PoolLevel{1, 1}, PoolLevel{3, 7003}),
                         [](const ::testing::TestParamInfo<PoolLevel>& i) {
                           return "Level" + std::to_string(i.param.level);
                         });

}  // namespace
