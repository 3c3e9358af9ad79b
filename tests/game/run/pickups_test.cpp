// Coins, diamonds and letters on the track: how a generator lays its grid,
// what draws a pickup in, who collects it, and a letter that comes round
// again.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "game/run/alphabet_pickup.h"
#include "game/run/pickup.h"
#include "game/run/pickup_generator.h"
#include "game/run/power_ups_manager.h"
#include "runner_fixture.h"

namespace {

using game::PickupGenerator;

class PickupsTest : public kesto_test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    game::Pickup::onPickup().Add(this, [this](game::PickupType t, int amount, glm::vec3) {
      kinds.push_back(t);
      total += amount;
    });
    game::PickupEvents::onAlphabetPickup().Add(this, [this](char c) { letters.push_back(c); });
  }
  void TearDown() override {
    game::Pickup::onPickup().RemoveAll(this);
    game::PickupEvents::onAlphabetPickup().RemoveAll(this);
    RunnerTest::TearDown();
  }

  PickupGenerator* Generator(glm::vec3 at, int rows, int columns, int layers, int probability = 100) {
    auto& o = world.CreateObject("Pickups");
    o.GetTransform().SetPosition(at);
    auto* g = o.AddComponent<PickupGenerator>();
    g->minCount = g->maxCount = rows;
    g->HorizontalRows = columns;
    g->VerticalRows = layers;
    g->spawnProbability = probability;
    g->KeepAsDefaults();
    return g;
  }
  // The pickups of a laid grid, after the frames it takes.
  std::vector<game::Pickup*> Lay(PickupGenerator& g) {
    g.Init();
    Step(40);
    std::vector<game::Pickup*> out;
    for (auto& r : g.pickupList)
      if (r) out.push_back(r->GetComponent<game::Pickup>());
    return out;
  }
  engine::Collider& RunnerBody() { return *runnerObj->GetComponent<engine::CapsuleCollider>(); }

  std::vector<game::PickupType> kinds;
  int total = 0;
  std::vector<char> letters;
};

// Columns spread alternately to either side of the centre line, rows
// behind and ahead, layers upward; an even count sits half a step off the
// line. Four columns must not put two coins on one spot.
TEST(PickupGridTest, ColumnsRowsAndLayersSpreadAroundTheGenerator) {
  struct Case {
    int rows, columns;
    std::vector<glm::vec2> xz;  // in laying order, first layer
  };
  const Case cases[] = {
      {1, 1, {{0, 0}}},
      {1, 2, {{1.25f, 0}, {-1.25f, 0}}},
      {1, 3, {{0, 0}, {-2.5f, 0}, {2.5f, 0}}},
      {1, 4, {{1.25f, 0}, {-1.25f, 0}, {3.75f, 0}, {-3.75f, 0}}},
      {3, 1, {{0, 0}, {0, -4}, {0, 4}}},
      {2, 1, {{0, 2}, {0, -2}}},
      {4, 1, {{0, 2}, {0, -2}, {0, 6}, {0, -6}}},
  };
  for (const Case& c : cases) {
    std::size_t n = 0;
    for (int i = 0; i < c.rows; ++i)
      for (int r = 0; r < c.columns; ++r, ++n) {
        const glm::vec3 p = PickupGenerator::GridPosition(i, r, 1, c.rows, c.columns);
        EXPECT_FLOAT_EQ(p.x, c.xz[n].x) << c.rows << " rows, " << c.columns << " columns, pickup " << n;
        EXPECT_FLOAT_EQ(p.z, c.xz[n].y) << c.rows << " rows, " << c.columns << " columns, pickup " << n;
        EXPECT_FLOAT_EQ(p.y, 2.5f);
      }
  }
  EXPECT_FLOAT_EQ(PickupGenerator::GridPosition(0, 0, 3, 1, 1).y, 7.5f);
}

TEST_F(PickupsTest, AGridIsLaidByItsChanceWithRowsFromTheRange) {
  PickupGenerator* never = Generator({0, 0, 200}, 2, 2, 1, 0);
  PickupGenerator* always = Generator({0, 0, 300}, 2, 3, 2, 100);
  for (int seed = 0; seed < 10; ++seed) {
    engine::Random::Seed(static_cast<std::uint64_t>(seed));
    EXPECT_TRUE(Lay(*never).empty());
    EXPECT_EQ(Lay(*always).size(), 2u * 3u * 2u);
  }
  // 2 to 4 rows: each count comes up, nothing outside.
  PickupGenerator* ranged = Generator({0, 0, 400}, 2, 1, 1);
  ranged->maxCount = 4;
  std::set<std::size_t> seen;
  for (int seed = 0; seed < 40; ++seed) {
    engine::Random::Seed(static_cast<std::uint64_t>(seed));
    seen.insert(Lay(*ranged).size());
  }
  EXPECT_EQ(seen, (std::set<std::size_t>{2, 3, 4}));
  // A new grid takes the old one's pickups back first.
  const std::size_t idleBefore = pool->IdleCount("Pickup", "CoinPickup");
  ranged->ReturnPickupsToPool();
  EXPECT_GT(pool->IdleCount("Pickup", "CoinPickup"), idleBefore);
  EXPECT_TRUE(ranged->pickupList.empty());
}

// The runner runs into a coin above its lane and a diamond beside it: it
// takes the coin, the diamond stays.
TEST_F(PickupsTest, TheRunnerCollectsTheCoinInItsWay) {
  Run();
  const float z = runnerObj->GetTransform().Position().z;
  Lay(*Generator({0, 0, z + 20.0f}, 1, 1, 1));
  PickupGenerator* aside = Generator({5.0f, 0, z + 20.0f}, 1, 1, 1);
  aside->pickupType = game::PickupType::Diamond;
  aside->KeepAsDefaults();
  Lay(*aside);
  StepSeconds(2.0);
  ASSERT_GT(runnerObj->GetTransform().Position().z, z + 22.0f);
  EXPECT_EQ(kinds, (std::vector<game::PickupType>{game::PickupType::Coin}));
  EXPECT_EQ(aside->pickupList.size(), 1u);
}

TEST_F(PickupsTest, OnlyTheRunnerAndItsStackCollectAndOnlyDuringARun) {
  gm->isGameInProgress = true;
  std::vector<game::Pickup*> coins = Lay(*Generator({0, 0, 500}, 3, 1, 1));
  ASSERT_EQ(coins.size(), 3u);
  // A block lying on the road.
  game::ColorBlock* lying = RunnerTest::Lay(pc->activeColor, 0.0f, 600.0f);
  coins[0]->OnTriggerEnter(*lying->mainMR->Object().GetComponent<engine::Collider>());
  EXPECT_TRUE(kinds.empty());
  // A piece on the stack.
  game::ColorBlock* held = Stack({game::ColorBlockHeight::Default}).front();
  StepSeconds(0.5);
  coins[0]->OnTriggerEnter(*held->mainMR->Object().GetComponent<engine::Collider>());
  EXPECT_EQ(kinds.size(), 1u);
  // The runner, once the run is over: nothing.
  gm->isGameInProgress = false;
  coins[1]->OnTriggerEnter(RunnerBody());
  EXPECT_EQ(kinds.size(), 1u);
  gm->isGameInProgress = true;
  coins[1]->OnTriggerEnter(RunnerBody());
  EXPECT_EQ(kinds.size(), 2u);
  EXPECT_TRUE(pool->IsIdle(coins[1]->Object())) << "a collected pickup goes back to the pool";
}

// A block's coins all go when the block joins the stack (collecting one
// takes it off the list the collection walks).
TEST_F(PickupsTest, ABlocksCoinsAreAllCollectedWhenItJoinsTheStack) {
  gm->isGameInProgress = true;
  engine::SceneObject* o = pool->GetItemFromPool(game::ColorBlock::kPoolTag, game::ColorBlock::kPoolName);
  ASSERT_NE(o, nullptr);
  auto* block = o->GetComponent<game::ColorBlock>();
  game::ColorBlockDetails d;
  d.mainColor = pc->activeColor;
  d.width = 3.0f;
  d.length = 2.0f;
  d.haveCoins = true;
  d.horizontalCoins = 3;
  d.verticalCoins = 2;
  o->GetTransform().SetPositionAndRotation({0.0f, 0.0f, runnerObj->GetTransform().Position().z + 1.5f},
                                           glm::quat(1, 0, 0, 0));
  block->Init(d);
  Step(10);
  auto* coins = o->GetComponentInChildren<PickupGenerator>(true);
  ASSERT_NE(coins, nullptr);
  ASSERT_EQ(coins->pickupList.size(), 6u);
  pc->AddToStack(block);
  StepSeconds(0.5);
  EXPECT_EQ(kinds.size(), 6u);
  EXPECT_EQ(total, 6) << "a block's coins are worth 1 each";
  EXPECT_TRUE(coins->pickupList.empty());
}

// The magnet draws pickups within 30 of the collector at 50 a second;
// fever draws those less than 20 ahead into the runner's lane.
TEST_F(PickupsTest, TheMagnetAndFeverDrawPickupsWithinTheirReach) {
  game::PowerUpData magnet;
  magnet.type = game::PowerUpType::Magnet;
  struct Case {
    const char* what;
    bool fever;
    bool magnet;
    glm::vec3 offset;  // from the collector (magnet) or the runner (fever)
    bool drawn;
  };
  const Case cases[] = {
      {"magnet, 25 away", false, true, {0, 0, 25}, true},
      {"magnet, 29 away to the side", false, true, {20, 0, 21}, true},
      {"magnet, 35 away", false, true, {0, 0, 35}, false},
      {"no magnet, 10 away", false, false, {0, 0, 10}, false},
      {"fever, 15 ahead", true, false, {4, 2.5f, 15}, true},
      {"fever, 5 behind", true, false, {4, 2.5f, -5}, true},
      {"fever, 25 ahead", true, false, {4, 2.5f, 25}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::PowerUpsManager::onPowerUpStatus().Raise(magnet, c.magnet);
    gm->isFeverMode = c.fever;
    const glm::vec3 from = c.fever ? runnerObj->GetTransform().Position() : pc->GetMainColliderPosition();
    // A single pickup is laid at once (the grid waits after each column).
    PickupGenerator* g = Generator(from + c.offset - glm::vec3(0, 2.5f, 0), 1, 1, 1);
    g->Init();
    ASSERT_EQ(g->pickupList.size(), 1u);
    std::vector<game::Pickup*> coins{g->pickupList[0]->GetComponent<game::Pickup>()};
    ASSERT_EQ(coins[0]->MagnetActive(), c.magnet);
    const glm::vec3 before = coins[0]->GetTransform().Position();
    const glm::vec3 target = c.fever ? runnerObj->GetTransform().Position() : pc->GetMainColliderPosition();
    Step(6);
    const glm::vec3 after = coins[0]->GetTransform().Position();
    if (c.fever) {
      // Only across: into the lane, at its own height and place along.
      EXPECT_EQ(std::abs(after.x - target.x) < std::abs(before.x - target.x) - 0.5f, c.drawn);
      EXPECT_NEAR(after.z, before.z, 1e-4f);
    } else {
      const float moved = glm::distance(before, target) - glm::distance(after, target);
      if (c.drawn)
        EXPECT_NEAR(moved, 50.0f * 6.0f / 60.0f, 0.5f);
      else
        EXPECT_NEAR(moved, 0.0f, 0.1f);
    }
    gm->isFeverMode = false;
    game::PowerUpsManager::onPowerUpStatus().Raise(magnet, false);
  }
}

// A letter taken in one run lies on the track again in the next (the same
// pooled copy) and can be taken again.
TEST_F(PickupsTest, ALetterIsCollectedAgainInTheNextRun) {
  auto& spotObj = world.CreateObject("LetterSpot");
  spotObj.GetTransform().SetPosition({0.0f, 0.0f, 700.0f});
  auto* spot = spotObj.AddComponent<game::LetterSpot>();
  spot->spawnProbability = 100;
  gm->isGameInProgress = true;
  engine::SceneObject* first = nullptr;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    spot->Init();
    game::AlphabetPickup* letter = spot->Letter();
    ASSERT_NE(letter, nullptr);
    if (run == 0) first = &letter->Object();
    EXPECT_EQ(&letter->Object(), first) << "the pool lends the same letter again";
    EXPECT_EQ(letter->Letter(), game::LetterSpot::NextLetter());
    letter->OnTriggerEnter(RunnerBody());
    letter->OnTriggerEnter(RunnerBody());
    EXPECT_EQ(letters.size(), static_cast<std::size_t>(run + 1));
    // It rises and fades, then goes back to the pool by itself.
    StepSeconds(game::AlphabetPickup::kRiseTime + 0.2);
    EXPECT_TRUE(pool->IsIdle(letter->Object()));
  }
  EXPECT_EQ(letters, (std::vector<char>{'B', 'B'}));
}

}  // namespace
