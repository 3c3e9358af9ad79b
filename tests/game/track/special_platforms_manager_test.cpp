// The special platforms' stored sequence: the index a level starts from,
// one step per platform, one step per won level (not on bonus levels), the
// switch to random draws, stored values out of range, the lists by cohort
// and the pool hand-over.
#include "game/track/special_platforms_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager_events.h"
#include "game/services/ab_test_manager.h"
#include "support/world_fixture.h"

namespace {

using engine::Prefs;
using game::SpecialPlatformsManager;

// Two keys for each kind of platform: the index a level starts from, and a flag that is 1 once
// picks are drawn at random.
constexpr const char* OB = SpecialPlatformsManager::kObstacleIndexKey;
constexpr const char* OBR = SpecialPlatformsManager::kObstacleRandomKey;
constexpr const char* BB = SpecialPlatformsManager::kBigBlockIndexKey;
constexpr const char* BBR = SpecialPlatformsManager::kBigBlockRandomKey;

// The prefix of a name tells its list and the digit its index, so a picked name shows both: "KO1"
// is entry 1 of the Counter2AB obstacles. The default lists have four entries, and the wrap and
// switch tests below rely on that length.
game::SpecialPlatformCollections Lists() {
  game::SpecialPlatformCollections c;
  c.DefaultObstacleCollection.obstaclesList = {{"O0"}, {"O1"}, {"O2"}, {"O3"}};
  c.CoherentObstaclesABCollection.obstaclesList = {{"CO0"}, {"CO1"}};
  c.Counter2ABObstaclesCollection.obstaclesList = {{"KO0"}, {"KO1"}, {"KO2"}};
  c.DefaultBigBlocksCollection.dataList = {{"B0"}, {"B1"}, {"B2"}, {"B3"}};
  c.CoherentBigBlocksCollection.dataList = {{"CB0"}, {"CB1"}, {"CB2"}};
  return c;
}

class SpecialPlatformsTest : public kesto_test::WorldTest {
 protected:
  // Prefs, the bonus flag and the random generator are static and would carry over from the test
  // before. The fixed seed makes the random draws the same on each run.
  void SetUp() override {
    Prefs::DeleteAll();
    game::CurrentGame::isBonusLevel = false;
    engine::Random::Seed(77);
    manager = world.CreateObject("special").AddComponent<SpecialPlatformsManager>();
    manager->SetData(Lists());
    manager->Init([] {});
  }

  // A pick also moves the level's counter on, so two calls give two entries. The result is used
  // without a null check, so the list must not be empty.
  std::string Obstacle() { return manager->ChooseObstacle()->templateName; }
  std::string BigBlock() { return manager->ChooseBigBlock()->templateName; }
  // The end of a level as the game plays it: the track resets the level's
  // counters, and a won level raises the controller's event.
  void EndLevel(bool won, bool bonus = false) {
    // The flag has to be set while the event is raised, because that is when a bonus win is told
    // from an ordinary one. It is cleared afterwards so that the next level counts as ordinary.
    game::CurrentGame::isBonusLevel = bonus;
    manager->ResetParams();
    if (won) game::GameManagerEvents::onLevelFinished().Raise(1);
    game::CurrentGame::isBonusLevel = false;
  }

  SpecialPlatformsManager* manager = nullptr;
};

TEST_F(SpecialPlatformsTest, EachWonLevelStartsOneEntryFurtherOn) {
  EXPECT_FALSE(Prefs::HasKey(OB));
  // Fresh install: the first obstacle level starts at entry 0 and stores it.
  EXPECT_EQ(Obstacle(), "O0");
  EXPECT_EQ(Prefs::GetInt(OB), 0);
  EXPECT_EQ(Obstacle(), "O1");  // the level's second one: the next entry, nothing stored
  EXPECT_EQ(Prefs::GetInt(OB), 0);
  EndLevel(true);
  EXPECT_EQ(Prefs::GetInt(OB), 1);

  // The rows are played in order on one manager, and each starts from the index the row before
  // left, the first from the 1 stored above. Adding or moving a row changes what the later ones
  // expect.
  struct Level {
    bool won, bonus;
    int obstacles;
    std::vector<std::string> expected;
    int storedAfter;
  };
  const Level levels[] = {
      {false, false, 2, {"O1", "O2"}, 1},  // a lost level does not move on
      {true, true, 1, {"O1"}, 1},          // nor does a won bonus level
      {true, false, 3, {"O1", "O2", "O3"}, 2},
      {true, false, 0, {}, 3},            // a won level without obstacles still moves on
      {true, false, 2, {"O3", "O0"}, 4},  // the level's run wraps round the list
  };
  for (const Level& l : levels) {
    std::vector<std::string> got;
    for (int i = 0; i < l.obstacles; ++i) got.push_back(Obstacle());
    EXPECT_EQ(got, l.expected);
    EndLevel(l.won, l.bonus);
    EXPECT_EQ(Prefs::GetInt(OB), l.storedAfter);
  }
  EXPECT_EQ(Prefs::GetInt(OBR), 1);  // index 3 + 1 reached the end of four
  // Wins were raised above, yet there is no key: a win moves on an index that is stored but does
  // not create one. The first pick creates it.
  EXPECT_FALSE(Prefs::HasKey(BB));   // big blocks were never shown
  EXPECT_FALSE(Prefs::HasKey(BBR));
}

TEST_F(SpecialPlatformsTest, PastTheLastEntryBigBlocksAreDrawnAtRandomForGood) {
  // 3 is the last of four entries, so the win makes it 4, the list's length, and that sets the
  // random flag.
  Prefs::SetInt(BB, 3);
  EndLevel(true);
  EXPECT_EQ(Prefs::GetInt(BBR), 1);
  EXPECT_EQ(Prefs::GetInt(BB), 4);

  // A multiset, to count repeats. Two draws in each of 100 levels make 200, about 50 for each of
  // the four entries, so a floor of 20 leaves wide room for chance.
  std::multiset<std::string> seen;
  for (int level = 0; level < 100; ++level) {
    const std::string first = BigBlock();
    seen.insert(first);
    // Random picks still store the level's first index.
    EXPECT_EQ("B" + std::to_string(Prefs::GetInt(BB)), first);
    seen.insert(BigBlock());
    EndLevel(true);
  }
  for (const char* b : {"B0", "B1", "B2", "B3"}) EXPECT_GT(seen.count(b), 20u) << b;
  EXPECT_EQ(Prefs::GetInt(BBR), 1);
}

// An index wraps round the list in both directions: 9 gives 9 - 8 = 1, and -5 gives -5 + 8 = 3.
// INT_MIN is a multiple of four and gives 0. The first pick stores the wrapped index, and the
// second goes on from it, so INT_MAX gives O3 and then O0 without an overflowing sum. An index of
// 4 alone does not start random draws; a won level sets that flag.
TEST_F(SpecialPlatformsTest, StoredIndexesOutsideTheListStillPickAnEntry) {
  struct Row {
    int stored;
    std::string first, second;
    int storedFirst;
  };
  const Row rows[] = {
      {2, "O2", "O3", 2},  {4, "O0", "O1", 0},  {9, "O1", "O2", 1},       {-1, "O3", "O0", 3},
      {-5, "O3", "O0", 3}, {-4, "O0", "O1", 0}, {INT_MIN, "O0", "O1", 0}, {INT_MAX, "O3", "O0", 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    Prefs::SetInt(OB, r.stored);
    EXPECT_EQ(Obstacle(), r.first);
    EXPECT_EQ(Obstacle(), r.second);
    EXPECT_EQ(Prefs::GetInt(OB), r.storedFirst);
    // Ends the level without a win. Otherwise the next row would go on with this level's count
    // instead of starting from its own stored index.
    manager->ResetParams();
  }
}

TEST_F(SpecialPlatformsTest, AWonLevelMovesAnyStoredIndexOnWithoutOverflow) {
  struct Row {
    int stored;
    int after;
    bool random;
  };
  // A win adds one without wrapping: -3 becomes -2, and 3 becomes 4, which reaches the list's
  // length and sets the flag. INT_MAX has no successor and stays as it is, with the flag set. Both
  // lists have four entries, so one row serves both kinds.
  for (const Row r :
       {Row{0, 1, false}, Row{2, 3, false}, Row{3, 4, true}, Row{-3, -2, false}, Row{INT_MAX, INT_MAX, true}}) {
    SCOPED_TRACE(r.stored);
    Prefs::DeleteAll();
    Prefs::SetInt(OB, r.stored);
    Prefs::SetInt(BB, r.stored);
    EndLevel(true);
    EXPECT_EQ(Prefs::GetInt(OB), r.after);
    EXPECT_EQ(Prefs::GetInt(OBR), r.random ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt(BB), r.after);
    EXPECT_EQ(Prefs::GetInt(BBR), r.random ? 1 : 0);
  }
}

// The picks alternate on purpose: with a shared counter, the second big block would skip an entry
// and the first obstacle would not be O0.
TEST_F(SpecialPlatformsTest, ObstaclesAndBigBlocksKeepTheirOwnCounters) {
  Prefs::SetInt(BB, 2);
  EXPECT_EQ(BigBlock(), "B2");
  EXPECT_EQ(Obstacle(), "O0");
  EXPECT_EQ(BigBlock(), "B3");
  EXPECT_EQ(Obstacle(), "O1");
  EXPECT_EQ(Prefs::GetInt(BB), 2);
  EXPECT_EQ(Prefs::GetInt(OB), 0);
}

struct CohortLists {
  const char* cohort;
  const char* firstObstacle;
  const char* firstBigBlock;
};

// GoogleTest finds this by its name and argument type and uses it to show the parameter when a
// case fails.
void PrintTo(const CohortLists& c, std::ostream* os) { *os << (*c.cohort ? c.cohort : "no cohort"); }

// Built on WorldTest and not on SpecialPlatformsTest, whose SetUp would make a manager before the
// test has applied its cohort.
class SpecialPlatformCohortTest : public kesto_test::WorldTest, public ::testing::WithParamInterface<CohortLists> {};

TEST_P(SpecialPlatformCohortTest, TheCohortChoosesTheListsOnce) {
  Prefs::DeleteAll();
  game::ABTestManager::Instance().ApplyCohort(GetParam().cohort);
  auto* m = world.CreateObject("special").AddComponent<SpecialPlatformsManager>();
  m->SetData(Lists());
  m->Init([] {});
  EXPECT_EQ(m->ChooseObstacle()->templateName, GetParam().firstObstacle);
  EXPECT_EQ(m->ChooseBigBlock()->templateName, GetParam().firstBigBlock);
  // A later cohort change does not swap the lists.
  game::ABTestManager::Instance().ApplyCohort("CounterVersion2");
  // Loading again under another cohort must keep the first choice: the control case still starts
  // with O0, not KO0. The CounterVersion2 case applies its own cohort again, so there the check
  // cannot tell the two apart.
  m->LoadDatas();
  EXPECT_EQ(m->CurrentObstacles().front().templateName, GetParam().firstObstacle);
}

INSTANTIATE_TEST_SUITE_P(Cohorts, SpecialPlatformCohortTest,
                         ::testing::Values(CohortLists{"", "O0", "B0"}, CohortLists{"CoherentObstacles", "CO0", "CB0"},
                                           CohortLists{"CounterVersion2", "KO0", "B0"}),
                         [](const ::testing::TestParamInfo<CohortLists>& info) {
                           // GoogleTest does not accept an empty test name, so the case without a
                           // cohort needs a name of its own.
                           return std::string(*info.param.cohort ? info.param.cohort : "Control");
                         });

TEST_F(SpecialPlatformsTest, InitTwiceListensOnceAndADestroyedManagerStopsListening) {
  // SetUp has already called Init once. If this second call added another listener, the single
  // event below would move the index from 0 to 2.
  manager->Init([] {});
  Prefs::SetInt(OB, 0);
  game::GameManagerEvents::onLevelFinished().Raise(3);
  EXPECT_EQ(Prefs::GetInt(OB), 1);

  // The event is static and lives on after the manager, so a listener left behind would be called
  // on a destroyed object. The Step lets the destruction take effect before the check.
  world.Destroy(manager->Object());
  Step();
  EXPECT_TRUE(game::GameManagerEvents::onLevelFinished().Empty());
  game::GameManagerEvents::onLevelFinished().Raise(4);
  EXPECT_EQ(Prefs::GetInt(OB), 1);
}

TEST_F(SpecialPlatformsTest, PlatformsComeFromThePoolUnderTheirOwnTag) {
  world.RegisterTemplate("Prefabs/Spikes", [](engine::SceneObject& r) { r.SetTag("Obstacle"); });
  world.RegisterTemplate("Prefabs/Blocks", [](engine::SceneObject& r) { r.SetTag("EnvBlock"); });
  auto* pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
  pool->assetPaths = {"Prefabs/Spikes", "Prefabs/Blocks"};
  // The tag and name here are what a platform is later asked for by. They match the tag its
  // template sets and the last part of its path.
  pool->assetDetails = {{game::PoolItemSettings{1}, "Spikes", "Obstacle"},
                        {game::PoolItemSettings{1}, "Blocks", "EnvBlock"}};
  pool->Init([] {});
  Step(4);

  game::SpecialPlatformCollections c = Lists();
  // The big block entry gives no tag, but its item is filed under "EnvBlock", so this also covers
  // the tag an entry has by default.
  c.DefaultObstacleCollection.obstaclesList = {{"Spikes", "Obstacle"}, {"Unknown", "Obstacle"}};
  c.DefaultBigBlocksCollection.dataList = {{"Blocks"}};
  // SetUp's Init has already chosen its lists. SetData followed by LoadDatas puts new ones in
  // place, while LoadDatas alone keeps the old choice, as the cohort test shows.
  manager->SetData(std::move(c));
  manager->LoadDatas();

  engine::SceneObject* spikes = manager->GetObstacle();
  ASSERT_NE(spikes, nullptr);
  EXPECT_EQ(spikes->Tag(), "Obstacle");
  EXPECT_EQ(pool->IdleCount("Obstacle", "Spikes"), 0u);
  EXPECT_EQ(manager->GetObstacle(), nullptr);  // the next entry names no template
  // The last log line is compared, so nothing else may be logged between the failed pick and this
  // check.
  EXPECT_EQ(log.Lines().back().text, "Item Name does not exist: Unknown");
  EXPECT_NE(manager->GetBigBlock(), nullptr);
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Blocks"), 0u);
}

}  // namespace
