/*
 * Checks which obstacles fold away and when, and that one-shot triggers fire once until they are
 * enabled again. Fever and revive reach obstacles through static events and are measured from the
 * runner in TrackLinks::localPlayer, so the fixture sets that link before a test and clears it
 * afterwards. Trigger entries are made by calling OnTriggerEnter directly, so no test depends on
 * bodies actually overlapping.
 */
#include "game/run/obstacle.h"

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "game/core/track_links.h"
#include "game/run/game_manager.h"
#include "support/world_fixture.h"

namespace {

class ObstacleTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    world.AddSystem(std::make_unique<engine::PhysicsWorld>(world));
    runner = &world.CreateObject("runner");
    runner->SetTag("Player");
    runner_col = runner->AddComponent<engine::SphereCollider>();
    game::TrackLinks::localPlayer = runner;
  }
  // The link is static and outlives the world, so it must not keep pointing at this test's runner.
  void TearDown() override { game::TrackLinks::localPlayer.Reset(); }
  game::Obstacle* MakeObstacle(float z) {
    auto& o = world.CreateObject("obstacle");
    o.SetTag("Obstacle");
    o.GetTransform().SetPosition({0, 0, z});
    o.AddComponent<engine::BoxCollider>();
    return o.AddComponent<game::Obstacle>();
  }
  engine::SceneObject* runner = nullptr;
  engine::SphereCollider* runner_col = nullptr;
};

// The two obstacles stand one unit either side of the fever distance of 350. The collider goes off
// as soon as the event is raised, while the flattening to a tenth of the height takes time and is
// checked after 0.6 s.
TEST_F(ObstacleTest, FeverFoldsObstaclesWithinItsReachOnly) {
  auto* near = MakeObstacle(349);
  auto* far = MakeObstacle(351);
  game::GameManager::onFeverMode().Raise(true);
  EXPECT_FALSE(near->ColliderOn());
  EXPECT_TRUE(far->ColliderOn());
  StepSeconds(0.6);
  EXPECT_NEAR(near->GetTransform().LocalScale().y, 0.1f, 1e-4);
  game::GameManager::onFeverMode().Raise(false);  // never undone
  EXPECT_FALSE(near->ColliderOn());
}

// A default ReviveDetails reaches 150, measured without regard to direction: 120 behind and 140
// ahead fold, 160 does not.
TEST_F(ObstacleTest, ARevivefoldsObstaclesAroundTheRunnerBothWays) {
  auto* behind = MakeObstacle(-120);
  auto* ahead = MakeObstacle(140);
  auto* far = MakeObstacle(160);
  game::GameManager::onRevive().Raise(game::ReviveDetails{});
  EXPECT_FALSE(behind->ColliderOn());
  EXPECT_FALSE(ahead->ColliderOn());
  EXPECT_TRUE(far->ColliderOn());
  // A new enable stands it up again.
  behind->Object().SetActive(false);
  behind->Object().SetActive(true);
  // No frame has run since the enable, so the collider has to come back on within it.
  EXPECT_TRUE(behind->ColliderOn());
  EXPECT_EQ(behind->GetTransform().LocalScale(), glm::vec3(1.0f));
}

// Both obstacles get the same entry, so OnTriggerClose alone makes the difference.
TEST_F(ObstacleTest, OnlyObstaclesThatAskFoldWhenTheRunnerEntersTheirTrigger) {
  auto* folding = MakeObstacle(10);
  folding->OnTriggerClose = true;
  auto* standing = MakeObstacle(20);
  folding->OnTriggerEnter(*runner_col);
  standing->OnTriggerEnter(*runner_col);
  EXPECT_TRUE(folding->Entered());
  EXPECT_FALSE(folding->ColliderOn());
  EXPECT_TRUE(standing->ColliderOn());
}

// The entry by the block comes first and must not use up the trigger, and the runner's second
// entry must not count. Switching the object off and on arms it again.
TEST_F(ObstacleTest, TriggersFireOncePerEnable) {
  auto& end = world.CreateObject("end");
  auto* end_game = end.AddComponent<game::EndGameInit>();
  auto& bridge = world.CreateObject("bridge");
  auto* bridge_trigger = bridge.AddComponent<game::DynamicBridgeTrigger>();
  bridge_trigger->Type = game::DynamicBridgeTrigger::TriggerType::Exit;
  int starts = 0;
  std::vector<game::DynamicBridgeTrigger::TriggerType> bridge_events;
  game::EndGameInit::onEndGameStart().Add(this, [&] { ++starts; });
  game::DynamicBridgeTrigger::onTrigger().Add(this, [&](auto t) { bridge_events.push_back(t); });
  auto& other = world.CreateObject("block");
  auto* other_col = other.AddComponent<engine::BoxCollider>();
  end_game->OnTriggerEnter(*other_col);
  end_game->OnTriggerEnter(*runner_col);
  end_game->OnTriggerEnter(*runner_col);
  bridge_trigger->OnTriggerEnter(*runner_col);
  bridge_trigger->OnTriggerEnter(*runner_col);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(bridge_events, (std::vector{game::DynamicBridgeTrigger::TriggerType::Exit}));
  end.SetActive(false);
  end.SetActive(true);
  end_game->OnTriggerEnter(*runner_col);
  EXPECT_EQ(starts, 2);
  // The events are static and the handlers hold references to local variables, so they have to be
  // removed before the test returns.
  game::EndGameInit::onEndGameStart().RemoveAll(this);
  game::DynamicBridgeTrigger::onTrigger().RemoveAll(this);
}

}  // namespace
