// A manager's bookkeeping belongs to its world: a new world in the same
// process (a benchmark's next repetition) makes its own manager, and that
// one lives.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/core/singleton.h"

namespace {

class CountingManager final : public game::KESTO_OSTREL_Singleton<CountingManager> {};

TEST(SingletonAcrossWorlds, ANewWorldMakesAManagerThatLives) {
  {
    engine::World first;
    CountingManager* a = CountingManager::Instance();
    ASSERT_NE(a, nullptr);
    first.Tick(1.0 / 60.0);
    EXPECT_TRUE(a->IsAlive());
  }
  engine::World second;
  CountingManager* b = CountingManager::Instance();
  ASSERT_NE(b, nullptr);
  second.Tick(1.0 / 60.0);  // a duplicate would have removed itself by now
  EXPECT_TRUE(b->IsAlive());
  EXPECT_TRUE(CountingManager::WasCreated());
  EXPECT_EQ(CountingManager::Instance(), b);
}

}  // namespace
