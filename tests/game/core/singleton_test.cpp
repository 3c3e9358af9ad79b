// Manager access: Instance() finds or creates the one manager, Existing()
// only finds it.
#include "game/core/singleton.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "support/world_fixture.h"

namespace {

class Manager final : public game::KESTO_OSTREL_Singleton<Manager> {};

using ManagerAccessTest = kesto_test::WorldTest;

TEST_F(ManagerAccessTest, ExistingCreatesNothingAndInstanceCreatesOnce) {
  EXPECT_EQ(Manager::Existing(), nullptr);
  EXPECT_TRUE(world.Objects().empty());

  Manager& first = Manager::Instance();
  Manager& again = Manager::Instance();
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(world.Objects().size(), 1u);
  EXPECT_EQ(Manager::Existing(), &first);

  // Once its object is gone, Existing() reports none and makes none.
  world.Destroy(first.Object());
  Step();
  EXPECT_EQ(Manager::Existing(), nullptr);
  EXPECT_TRUE(world.Objects().empty());
}

TEST_F(ManagerAccessTest, ExistingFindsAManagerPlacedInTheScene) {
  auto& holder = world.CreateObject("holder");
  Manager* placed = holder.AddComponent<Manager>();
  EXPECT_EQ(Manager::Existing(), placed);
  EXPECT_EQ(&Manager::Instance(), placed);
  EXPECT_EQ(world.Objects().size(), 1u);
}

// A manager's bookkeeping belongs to its world: a new world in the same
// process (a benchmark's next repetition) makes its own manager, and that
// one lives.
class CountingManager final : public game::KESTO_OSTREL_Singleton<CountingManager> {};

TEST(SingletonAcrossWorlds, ANewWorldMakesAManagerThatLives) {
  {
    engine::World first;
    CountingManager* a = &CountingManager::Instance();
    first.Tick(1.0 / 60.0);
    EXPECT_TRUE(a->IsAlive());
  }
  engine::World second;
  CountingManager* b = &CountingManager::Instance();
  second.Tick(1.0 / 60.0);  // a duplicate would have removed itself by now
  EXPECT_TRUE(b->IsAlive());
  EXPECT_EQ(CountingManager::Existing(), b);
  EXPECT_EQ(&CountingManager::Instance(), b);
}

}  // namespace
