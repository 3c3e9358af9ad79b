// Stage progression: the mapping of a total level to stage and sub-level,
// the level kinds of the shipped stages, advancing, defeat, the cheat jump,
// the mend of a saved sub-level past its stage, and the stage file checks.
#include "game/track/stage_manager.h"

#include <gtest/gtest.h>

#include "game/core/current_game.h"
#include "game/data/game_data_manager.h"
#include "game/run/game_manager.h"
#include "game/services/ab_test_manager.h"
#include "support/config_dir.h"
#include "support/world_fixture.h"

namespace {

using game::StageCollectionData;
using game::StageGroupRef;
using game::StageManager;
using game::StageProgress;

// Kinds by letter: n normal, B boss, $ bonus.
StageGroupRef Group(std::string name, int id, const std::string& kinds) {
  // Each letter becomes one level with its normal, boss and bonus flags in that order, so "nn$" is
  // two normal levels and a bonus one. Any other letter would give a level with no flag set.
  auto g = std::make_shared<game::StageGroupData>();
  g->name = std::move(name);
  g->id = id;
  for (char k : kinds) g->stageGroup.push_back({k == 'n', k == 'B', k == '$'});
  return g;
}

// Start stages A (3 levels) and B (5); pool P1 (4), P2 (6), P3 (5).
struct Example {
  // The numbers in the tests follow from these lengths. The start stages take levels 1 to 3 and 4
  // to 8. One pool cycle is 4 + 6 + 5 = 15 levels: P1 has 9 to 12, P2 13 to 18 and P3 19 to 23,
  // and P1 comes again at 24. Changing a string shifts every expected level after it.
  StageGroupRef A = Group("A", 101, "nn$");
  StageGroupRef B = Group("B", 102, "nnnnB");
  StageGroupRef P1 = Group("P1", 201, "n$nB");
  StageGroupRef P2 = Group("P2", 202, "nnn$nB");
  StageGroupRef P3 = Group("P3", 203, "nnnnB");
  StageCollectionData collection;
  Example() {
    // The collection holds the same shared groups as the members above, and so does a copy of it.
    // That is why the tests can compare stages by pointer.
    collection.startGroup.startGroup = {A, B};
    collection.stagePool.stageGroups = {P1, P2, P3};
  }
};

TEST(StageMapping, StartStagesThenThePoolCycledForEver) {
  const Example ex;
  struct Row {
    int level;
    StageGroupRef stage;
    int stageLevel, subLevel, poolIndex;
  };
  // Level 40 traced: 40 - 8 start levels is the 32nd pool level, two cycles of 15 and then the 2nd
  // level of P1. Its stage number is 2 start stages + 2 * 3 pool stages + 1 = 9. A level of the
  // start stages reports pool index 0, the same as P1.
  const Row rows[] = {
      {1, ex.A, 1, 1, 0},   {2, ex.A, 1, 2, 0},   {3, ex.A, 1, 3, 0},
      {4, ex.B, 2, 1, 0},   {8, ex.B, 2, 5, 0},  // the last start level
      {9, ex.P1, 3, 1, 0},                       // first past the start stages
      {12, ex.P1, 3, 4, 0}, {13, ex.P2, 4, 1, 1}, {19, ex.P3, 5, 1, 2},
      {23, ex.P3, 5, 5, 2},  // a whole cycle: the last pool stage
      {24, ex.P1, 6, 1, 0}, {38, ex.P3, 8, 5, 2}, {40, ex.P1, 9, 2, 0},
      {0, ex.A, 1, 1, 0},   {-5, ex.A, 1, 1, 0},  // read as level 1
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    const game::StageDetails d = ex.collection.GetStageDetailsByTotalLevel(r.level);
    EXPECT_EQ(d.stageGroup, r.stage);
    EXPECT_EQ(d.stageLevel, r.stageLevel);
    EXPECT_EQ(d.subLevel, r.subLevel);
    EXPECT_EQ(d.poolIndex, r.poolIndex);
  }
}

TEST(StageMapping, WithoutStartStagesThePoolBeginsAtLevelOne) {
  const Example ex;
  StageCollectionData c;
  c.stagePool.stageGroups = {ex.P1, ex.P2};
  struct Row {
    int level;
    StageGroupRef stage;
    int stageLevel, subLevel;
  };
  // The cycle is 4 + 6 = 10 levels here, with nothing to take off first. Level 30 ends the third
  // cycle: the last level of P2, and stage 3 * 2 = 6.
  for (const Row& r : {Row{1, ex.P1, 1, 1}, Row{4, ex.P1, 1, 4}, Row{5, ex.P2, 2, 1}, Row{10, ex.P2, 2, 6},
                       Row{11, ex.P1, 3, 1}, Row{30, ex.P2, 6, 6}}) {
    SCOPED_TRACE(r.level);
    const game::StageDetails d = c.GetStageDetailsByTotalLevel(r.level);
    EXPECT_EQ(d.stageGroup, r.stage);
    EXPECT_EQ(d.stageLevel, r.stageLevel);
    EXPECT_EQ(d.subLevel, r.subLevel);
  }
  // Asked for a level of the start stages, the pool answers with its first.
  EXPECT_EQ(ex.collection.stagePool.GetStageDetailsByLevel(3, 8, 2).stageGroup, ex.P1);
  // This index counts from 0 and is held to the stage's range: 99 gives the last entry, a boss,
  // and -1 the first, a normal level.
  EXPECT_EQ(ex.P2->GetStageLevelDataBySubLevel(99).isBossLevel, true);
  EXPECT_EQ(ex.P2->GetStageLevelDataBySubLevel(-1).isNormalLevel, true);
}

class StageManagerTest : public kesto_test::WorldTest {
 protected:
  // These flags are static, so a test would otherwise begin with what the last one left.
  void SetUp() override {
    game::CurrentGame::isBossLevel = false;
    game::CurrentGame::isBonusLevel = false;
  }
  // A manager on the example stages (both cohorts), with the progress in
  // `store`.
  StageManager& Make(const std::string& cohort = "") {
    // The cohort is applied before the manager exists, so that it is in force whenever the manager
    // looks at it.
    game::ABTestManager::Instance().ApplyCohort(cohort);
    manager = world.CreateObject("stages").AddComponent<StageManager>();
    // Both cohorts get the same stages, so a difference between cohorts in these tests comes from
    // the manager's behaviour and not from its data.
    manager->SetData({ex.collection, ex.collection});
    manager->SetProgressStore(&store);
    return *manager;
  }
  // The record takes the sub-level before the stage level, the order of this method's arguments.
  // Group id and pool index are saved as 0, which is no example group's id, so the right stage has
  // to be found from the level.
  void Save(int level, int subLevel, int stageLevel) { store.SetPlayerData({level, subLevel, stageLevel, 0, 0}); }

  Example ex;
  game::MemoryStageProgressStore store;
  StageManager* manager = nullptr;
};

TEST_F(StageManagerTest, WinningWalksTheStagesTheMappingGives) {
  StageManager& m = Make();
  m.Initialize();
  // Levels 1 to 69 cover the 8 start levels, four whole pool cycles of 15 and the first level of a
  // fifth, so each change of stage and each wrap of the pool is walked.
  for (int level = 1; level < 70; ++level) {
    SCOPED_TRACE(level);
    const game::StageDetails at = ex.collection.GetStageDetailsByTotalLevel(level);
    EXPECT_EQ(m.CurrentStageGroup(), at.stageGroup.get());
    EXPECT_EQ(m.CurrentSubLevel(), at.subLevel);
    EXPECT_EQ(m.CurrentStageLevel(), at.stageLevel);
    EXPECT_EQ(m.IsOnLastStageLevel(), at.subLevel == at.stageGroup->SubLevelCount());
    // Sub-levels count from 1 while the entries count from 0, hence the - 1.
    const auto& entry = at.stageGroup->GetStageLevelDataBySubLevel(at.subLevel - 1);
    EXPECT_EQ(game::CurrentGame::isBossLevel, entry.isBossLevel);
    EXPECT_EQ(game::CurrentGame::isBonusLevel, entry.isBonusLevel);

    // The checks up to the end of the loop run before Initialize is called again. They hold only
    // if the advance itself moves the manager and writes the save.
    m.OnLevelComplete();
    // The advance already stands on the next level, before any reload, and
    // the save holds it.
    const game::StageDetails next = ex.collection.GetStageDetailsByTotalLevel(level + 1);
    EXPECT_EQ(m.CurrentStageGroup(), next.stageGroup.get());
    EXPECT_EQ(m.CurrentSubLevel(), next.subLevel);
    EXPECT_EQ(m.CurrentStageLevel(), next.stageLevel);
    const StageProgress saved = store.GetPlayerData();
    EXPECT_EQ(saved.Level, level + 1);
    EXPECT_EQ(saved.SubLevel, next.subLevel);
    EXPECT_EQ(saved.StageLevel, next.stageLevel);
    EXPECT_EQ(saved.GroupID, next.stageGroup->id);
    // The save marks a start stage with -1, where the mapping answers 0. Comparing the two
    // directly would fail on levels 2 to 8.
    EXPECT_EQ(saved.PoolIndex, ex.collection.startGroup.IsOnStartGroup(level + 1) ? -1 : next.poolIndex);
    m.Initialize();  // the next level's load
  }
  // One save for each of the 69 won levels; loading a level adds none.
  EXPECT_EQ(store.Saves(), 69);
}

TEST_F(StageManagerTest, AfterARestartTheNextStageFollowsTheOneBeingPlayed) {
  // A fresh process on P2's first level: finishing P2 leads to P3, not to
  // the first pool stage.
  Save(13, 1, 4);
  StageManager& m = Make();
  m.Initialize();
  // P2 has six levels, so the wins lead from 13 to 19, P3's first. There is no Initialize between
  // them: the manager has to know its place in the pool from the first load. The saved pool index
  // of 0 does not give it, since P2's is 1.
  for (int i = 0; i < 6; ++i) m.OnLevelComplete();
  EXPECT_EQ(m.CurrentStageGroup(), ex.P3.get());
  EXPECT_EQ(m.SubLevelCount(), 5);
  EXPECT_EQ(store.GetPlayerData().GroupID, ex.P3->id);
  EXPECT_EQ(store.GetPlayerData().Level, 19);
}

TEST_F(StageManagerTest, OldSavesWithoutStageFieldsTakeTheMappedOnes) {
  struct Row {
    StageProgress saved;
    int stageLevel, subLevel;
  };
  // Level 14 is P2's second level in stage 4. A field of 0 counts as missing and takes the mapped
  // value, and one that is set is kept even if it differs: stage 7 stays 7 and sub-level 3 stays
  // 3. Level 0 is read as level 1.
  for (const Row& r : {Row{{14, 0, 0}, 4, 2}, Row{{14, 0, 7}, 7, 2}, Row{{14, 3, 0}, 4, 3}, Row{{0, 0, 0}, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << r.saved.Level << "/" << r.saved.SubLevel << "/" << r.saved.StageLevel);
    store.SetPlayerData(r.saved);
    // One manager serves all rows and reads the new save in Initialize. Calling Make each time
    // would leave several managers in the world.
    StageManager& m = manager ? *manager : Make();
    m.Initialize();
    EXPECT_EQ(m.CurrentStageLevel(), r.stageLevel);
    EXPECT_EQ(m.CurrentSubLevel(), r.subLevel);
  }
}

TEST_F(StageManagerTest, SavedSubLevelPastItsStageTakesTheMappedOne) {
  // P1 (levels 9-12) has 4 levels; a save from longer stages says 7.
  Save(10, 7, 3);
  // The cohort matters for the second half: only "Stages" goes back to the start of the stage on a
  // defeat.
  StageManager& m = Make("Stages");
  m.Initialize();
  // Level 10 is the second of P1's levels 9 to 12, so the mapping gives 2.
  EXPECT_EQ(m.CurrentSubLevel(), 2);
  EXPECT_TRUE(game::CurrentGame::isBonusLevel);  // P1's second level
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "saved sub-level 7 is outside stage \"P1\""));
  // The stage still ends on its last level, and a defeat goes back to its
  // first level, not before it.
  m.OnDefeat();
  // The way back is counted from the mended sub-level: 10 - (2 - 1) = 9. The saved 7 would have
  // led to 10 - 6 = 4, in stage B.
  EXPECT_EQ(store.GetPlayerData().Level, 9);
  m.Initialize();
  // Four wins from level 9 reach 13, where P2 begins.
  for (int i = 0; i < 4; ++i) m.OnLevelComplete();
  EXPECT_EQ(m.CurrentStageGroup(), ex.P2.get());
  EXPECT_EQ(m.CurrentSubLevel(), 1);
}

// For "Stages" a defeat at level 15, sub-level 3, goes back two levels to 13 and saves once. On
// the stage's first level it saves too, though the values stay the same. The other cohorts neither
// move nor save, and the stage number stays 4 for all of them.
TEST_F(StageManagerTest, DefeatRestartsTheStageOnlyForTheStagesCohort) {
  struct Row {
    const char* cohort;
    int level, subLevel;
    int savedLevel, savedSub;
  };
  // P2 begins at total level 13.
  for (const Row& r : {Row{"Stages", 15, 3, 13, 1}, Row{"Stages", 13, 1, 13, 1}, Row{"Control", 15, 3, 15, 3},
                       Row{"", 15, 3, 15, 3}}) {
    SCOPED_TRACE(r.cohort);
    // The manager is made under "Stages" in the first row and used again, so the later rows also
    // show that it follows a change of cohort.
    game::ABTestManager::Instance().ApplyCohort(r.cohort);
    Save(r.level, r.subLevel, 4);
    StageManager& m = manager ? *manager : Make(r.cohort);
    m.Initialize();
    // The store is shared by the rows, so only the difference made by the defeat is compared.
    const int saves = store.Saves();
    m.OnDefeat();
    EXPECT_EQ(store.GetPlayerData().Level, r.savedLevel);
    EXPECT_EQ(store.GetPlayerData().SubLevel, r.savedSub);
    EXPECT_EQ(store.GetPlayerData().StageLevel, 4);
    EXPECT_EQ(store.Saves() - saves, std::string(r.cohort) == "Stages" ? 1 : 0);
  }
}

// The game controller raises its defeat event just before it reloads a
// lost level; the manager hears it for as long as it lives.
TEST_F(StageManagerTest, TheControllersDefeatEventRestartsTheStage) {
  Save(15, 3, 4);
  StageManager& m = Make("Stages");
  m.Initialize();
  game::GameManager::EventOnDefeat().Raise();
  EXPECT_EQ(store.GetPlayerData().Level, 13);
  EXPECT_EQ(store.GetPlayerData().SubLevel, 1);
  const int saves = store.Saves();
  // The event is static and still there after the manager is gone. The frames let the destruction
  // take effect, and then an unchanged save count shows that nobody answers the second event.
  world.Destroy(m.Object());
  Step(2);
  game::GameManager::EventOnDefeat().Raise();
  EXPECT_EQ(store.Saves(), saves);
}

TEST_F(StageManagerTest, CheatJumpMapsAndSaves) {
  StageManager& m = Make();
  m.Initialize();
  // 24 is 8 start levels + one cycle of 15 + 1, so P1 for the second time: stage 2 + 3 + 1 = 6.
  m.OnCheatLevelChange(24);
  EXPECT_EQ(m.CurrentStageGroup(), ex.P1.get());
  EXPECT_EQ(m.CurrentStageLevel(), 6);
  EXPECT_EQ(m.CurrentSubLevel(), 1);
  EXPECT_EQ(store.GetPlayerData(), (StageProgress{24, 1, 6, ex.P1->id, 0}));
  // The stage after the jumped-to one comes next.
  for (int i = 0; i < 4; ++i) m.OnLevelComplete();
  EXPECT_EQ(m.CurrentStageGroup(), ex.P2.get());
  EXPECT_EQ(m.CurrentStageLevel(), 7);

  // A jump back into the start stages also has to drop the pool index to -1. Level 3 is A's last,
  // so one win leads to B.
  m.OnCheatLevelChange(3);
  EXPECT_EQ(store.GetPlayerData(), (StageProgress{3, 3, 1, ex.A->id, -1}));
  m.OnLevelComplete();
  EXPECT_EQ(m.CurrentStageGroup(), ex.B.get());
}

TEST_F(StageManagerTest, EntryFlagsForTheProgressBarAreHeldToTheStage) {
  Save(14, 2, 4);  // P2: n n n $ n B
  StageManager& m = Make();
  m.Initialize();
  EXPECT_EQ(m.SubLevelCount(), 6);
  struct Row {
    int n;
    bool boss, bonus;
  };
  // The argument counts from 0: in P2, 3 is the bonus level and 5 the boss. Values outside are
  // held to the ends, so -1 answers for the first entry and 9 for the boss.
  for (const Row r :
       {Row{-1, false, false}, Row{0, false, false}, Row{3, false, true}, Row{5, true, false}, Row{9, true, false}}) {
    EXPECT_EQ(m.IsBossLevel(r.n), r.boss) << r.n;
    EXPECT_EQ(m.IsBonusLevel(r.n), r.bonus) << r.n;
  }
}

// ---- The shipped stages -----------------------------------------------------

class ShippedStages : public kesto_test::WorldTest {
 protected:
  // The directory has to be set before LoadData, which reads the stages from it. The manager gets
  // no data here, as the test sets it again for each row.
  void SetUp() override {
    game::Config::SetAssetDir(kesto_test::ShippedAssetDir());
    data = StageManager::LoadData();
    manager = world.CreateObject("stages").AddComponent<StageManager>();
    manager->SetProgressStore(&store);
  }
  game::StageCollections data;
  game::MemoryStageProgressStore store;
  StageManager* manager = nullptr;
};

TEST_F(ShippedStages, LevelKindsInNormalAndEndlessRuns) {
  struct Row {
    const char* cohort;
    int level;
    int stageLevel, subLevel;
    bool boss, bonus;
  };
  // These numbers follow the shipped stage file. Without a cohort the first stage has 5 levels and
  // the second 6, so the pool starts at 12; for "Stages" the second stage starts at 4 and the pool
  // at 8. A change to a stage's length in the file has to be made here as well.
  const Row rows[] = {
      {"", 1, 1, 1, false, false},                                     // a fresh game: the first stage's first level
      {"", 5, 1, 5, false, true},                                      // the first bonus level
      {"", 10, 2, 5, false, false},      {"", 11, 2, 6, true, false},  // the first boss, on the short level
      {"", 12, 3, 1, false, false},                                    // the first level past the start stages
      {"", 15, 3, 4, false, true},       {"", 17, 3, 6, true, false},
      {"", 29, 5, 7, true, false},   // the pool's last level
      {"", 30, 6, 1, false, false},  // the pool again
      {"Stages", 3, 1, 3, false, true},  {"Stages", 7, 2, 4, true, false},
      {"Stages", 8, 3, 1, false, false},
  };
  for (const Row& r : rows) {
    for (const game::BattleType battle : {game::BattleType::normal, game::BattleType::endless}) {
      const bool endless = battle == game::BattleType::endless;
      SCOPED_TRACE(::testing::Message() << '"' << r.cohort << "\" level " << r.level << (endless ? " endless" : ""));
      game::ABTestManager::Instance().ApplyCohort(r.cohort);
      // Without this the manager would keep the collection it chose for an earlier row's cohort.
      manager->SetData(data);  // the collection is chosen again for the cohort
      // Only the level is given. The zeros count as missing, so stage and sub-level come from the
      // mapping.
      store.SetPlayerData({r.level, 0, 0, 0, 0});
      manager->Initialize(battle);
      EXPECT_EQ(manager->CurrentStageLevel(), r.stageLevel);
      EXPECT_EQ(manager->CurrentSubLevel(), r.subLevel);
      EXPECT_EQ(game::CurrentGame::isBossLevel, r.boss);
      EXPECT_EQ(game::CurrentGame::isBonusLevel, r.bonus && !endless);  // never a bonus level in endless
    }
  }
}

// ---- Data files -------------------------------------------------------------

struct BadStages {
  // Where the shipped file is changed, as a JSON pointer. The error names the same place in dotted
  // form with list positions in brackets, so "/levels/0" is reported as "levels[0]".
  const char* pointer;
  nlohmann::json value;  // null: removed
  const char* field;
};

void PrintTo(const BadStages& b, std::ostream* os) { *os << b.pointer << " = " << b.value.dump(); }

class BadStageFile : public ::testing::TestWithParam<BadStages> {};

TEST_P(BadStageFile, LoadingNamesTheField) {
  const BadStages& b = GetParam();
  kesto_test::ConfigDir dir;
  // Starts from the shipped file and changes one place, so that change is the only cause of the
  // error.
  nlohmann::json j = kesto_test::ConfigDir::Shipped("stages");
  const nlohmann::json::json_pointer ptr(b.pointer);
  // A null value stands for removal, so a case cannot test a null written in the file. The key is
  // erased from its parent object, since a pointer can only reach a value and not take it out.
  if (b.value.is_null())
    j[ptr.parent_pointer()].erase(ptr.back());
  else
    j[ptr] = b.value;
  dir.Write("stages", j);
  try {
    StageManager::LoadData();
    // FAIL returns from the test and does not throw, so it cannot end up in the catch below. An
    // exception of another type is not caught here, and GoogleTest reports it as a failure.
    FAIL() << "no error for " << b.pointer;
  } catch (const game::ConfigError& e) {
    EXPECT_EQ(e.File(), "stages");
    EXPECT_EQ(e.Field(), b.field) << e.what();
  }
}

// The cases cover empty lists and objects, unknown names, wrong types, an id used twice, a kind
// with two flags and missing fields. For the repeated id the error names the later group, Pool_2,
// and for the kind with two flags it names the kind and not one flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadStageFile,
    ::testing::Values(BadStages{"/stageGroups/Pool_1/levels", nlohmann::json::array(), "stageGroups.Pool_1.levels"},
                      BadStages{"/stageGroups/Pool_1/levels/0", "Mini", "stageGroups.Pool_1.levels[0]"},
                      BadStages{"/stageGroups/Pool_1/levels/0", 3, "stageGroups.Pool_1.levels[0]"},
                      BadStages{"/stageGroups/Pool_2/id", 402718863, "stageGroups.Pool_2.id"},  // Pool_1's id
                      BadStages{"/stageGroups/Start_1/id", "one", "stageGroups.Start_1.id"},
                      BadStages{"/stageGroups", nlohmann::json::object(), "stageGroups"},
                      BadStages{"/levelKinds", nlohmann::json::object(), "levelKinds"},
                      BadStages{"/levelKinds/Boss/isBonusLevel", true, "levelKinds.Boss"},
                      BadStages{"/levelKinds/Normal/isBossLevel", nullptr, "levelKinds.Normal.isBossLevel"},
                      BadStages{"/collections/control/stagePool", nlohmann::json::array(),
                                "collections.control.stagePool"},
                      BadStages{"/collections/stages/startGroup/1", "Nope", "collections.stages.startGroup[1]"},
                      BadStages{"/collections/stages", nullptr, "collections.stages"},
                      BadStages{"/collections/control/startGroup", "Start_1", "collections.control.startGroup"}));

// An empty pool is an error in the cases above, but empty start stages are not: the pool can serve
// every level from 1 on.
TEST(StageFile, EmptyStartStagesAreAllowed) {
  kesto_test::ConfigDir dir;
  nlohmann::json j = kesto_test::ConfigDir::Shipped("stages");
  j["collections"]["control"]["startGroup"] = nlohmann::json::array();
  dir.Write("stages", j);
  const game::StageCollections c = StageManager::LoadData();
  EXPECT_EQ(c.control.GetStageDetailsByTotalLevel(1).stageGroup->name, "Pool_1");
}

using FreshStageManager = kesto_test::WorldTest;

TEST_F(FreshStageManager, WithoutDataItReadsTheFileAndFallsBackOnABadOne) {
  kesto_test::ConfigDir dir;
  // Cut off in the middle, so the text is not valid JSON and fails before any field is checked.
  dir.WriteText("stages", "{ \"levelKinds\": ");
  auto* m = world.CreateObject("stages").AddComponent<StageManager>();
  Step();  // its first frame chooses the collection
  // The frame goes on and the failure is only logged, unlike LoadData called directly, which
  // throws.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "config/stages.json"));
  m->Initialize();
  m->OnLevelComplete();
  m->OnLevelComplete();
  // Two wins lead from level 1 to 3, and the stage number climbs along with it, so each stage of
  // the fallback is one level long.
  EXPECT_EQ(m->TotalLevel(), 3);
  EXPECT_EQ(m->CurrentStageLevel(), 3);
  EXPECT_FALSE(game::CurrentGame::isBossLevel);
}

TEST_F(FreshStageManager, ProgressLivesInTheSavedPlayerRecord) {
  kesto_test::ConfigDir dir;
  auto* data = &game::GameDataManager::Instance();
  data->Init(nullptr);  // writes the fresh save
  // The record is changed in place, and the manager below has to see these values when it loads.
  auto record = data->GetPlayerData();
  record->Level = 11;
  record->SubLevel = 6;
  record->StageLevel = 2;
  record->CurrColorPaletteIndex = 4;
  // No progress store is set on this manager, so it reads and writes the game's saved player
  // record.
  auto* m = world.CreateObject("stages").AddComponent<StageManager>();
  m->SetData(StageManager::LoadData());
  m->Initialize();
  // Level 11 is the sixth and last level of the second shipped stage, its boss. Winning it leads
  // to the first pool stage, hence pool index 0 below.
  EXPECT_TRUE(game::CurrentGame::isBossLevel);
  m->OnLevelComplete();
  const auto saved = data->GetPlayerData();
  EXPECT_EQ(saved->Level, 12);
  EXPECT_EQ(saved->StageLevel, 3);
  EXPECT_EQ(saved->SubLevel, 1);
  EXPECT_EQ(saved->GroupID, m->CurrentStageGroup()->id);
  EXPECT_EQ(saved->PoolIndex, 0);
  EXPECT_EQ(saved->CurrColorPaletteIndex, 4);  // not the stage manager's to change
  EXPECT_TRUE(std::filesystem::exists(data->FilePath()));
  EXPECT_EQ(data->FilePath().parent_path(), dir.DataDir());
}

}  // namespace
