// Drawing the track's ordinary and gate platforms: the weighted list built
// per level, the per-kind rules and their order, the fallback, the gate
// draw and its fallback, the template pick and the pool hand-over.
#include "game/track/platform_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/track/track_data_checks.h"
#include "support/world_fixture.h"

namespace {

using game::PlatformCollections;
using game::PlatformData;
using game::PlatformDataRef;
using game::PlatformGroupData;
using game::PlatformManager;
using game::PlatformType;

// The defaults restrict nothing: a zero maxCount, canShowAfterPlatforms or minInterval means no
// limit, as the "no rules" row shows. Tests name just the fields that differ, and designated
// initializers must follow the declaration order here.
struct Rules {
  int maxCount = 0;
  bool bonusLevel = true;
  bool normalLevel = true;
  int canShowAfterPlatforms = 0;
  int minInterval = 0;
};

PlatformDataRef KindWith(const std::string& name, PlatformType type, std::vector<game::ChancedTemplate> templates,
                         Rules r = {}) {
  auto d = std::make_shared<PlatformData>();
  d->name = name;
  d->type = type;
  d->templates = std::move(templates);
  d->maxCount = r.maxCount;
  d->bonusLevel = r.bonusLevel;
  d->normalLevel = r.normalLevel;
  d->canShowAfterPlatforms = r.canShowAfterPlatforms;
  d->minInterval = r.minInterval;
  return d;
}

// The single template carries the kind's own name at chance 100, so a test can tell the drawn kind
// from templateName as well as from platformData->name.
PlatformDataRef Kind(const std::string& name, PlatformType type, Rules r = {}) {
  return KindWith(name, type, {{name, 100}}, r);
}

// An end of -1 leaves the range open upwards: Group(10, -1) still holds level 100000. Entries that
// add up to less than 100 are kept as they are, which the tests of short totals rely on.
PlatformGroupData Group(int start, int end, std::vector<game::ChancedPlatformData> entries) {
  PlatformGroupData g;
  g.startLevel = start;
  g.endLevel = end;
  // The sum has to be taken before the next line moves the entries away.
  for (const auto& e : entries) g.totalChance += e.chance;
  g.platforms = std::move(entries);
  return g;
}

class PlatformManagerTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    // These flags are static and outlive a test. The rules table ends on a bonus level row, so
    // without the reset later tests would start on a bonus level.
    game::CurrentGame::isBonusLevel = false;
    game::CurrentGame::isBossLevel = false;
    // A fixed seed makes the draw sequences and the counted shares repeatable from run to run.
    engine::Random::Seed(1234);
    manager = world.CreateObject("platforms").AddComponent<PlatformManager>();
    fallback = Kind("Fallback", PlatformType::Normal);
    gateFallback = Kind("GateFallback", PlatformType::ColorChanger);
  }

  // A collection whose level-1 groups are the given ones.
  void Use(std::vector<PlatformGroupData> groups, std::vector<PlatformGroupData> gateGroups = {}) {
    // Both fallbacks are read at the time of the call, so a test that swaps one must do so before
    // calling Use.
    PlatformCollections c;
    c.fallbackPlatformData = fallback;
    c.taptap.platformGroups = std::move(groups);
    c.taptap.colorChangerPlatformCollection.colorChangerPlatformGroups = std::move(gateGroups);
    c.taptap.colorChangerPlatformCollection.fallbackPlatformData = gateFallback;
    // The copy comes after taptap is complete, so endless runs see the same groups and the same
    // gate fallback.
    c.endless = c.taptap;
    manager->SetData(std::move(c));
    // The load also clears the pick counts and the spacing, which lets a loop call Use once per
    // row. The "min interval 2" row draws K on platform 3 although the row before it picked K on 3
    // and 4.
    manager->LoadDatas(game::BattleType::normal, 1);
  }

  // One draw per platform number 1..count; the data drawn.
  std::vector<std::string> Draw(int count) {
    // Platform numbers restart at 1 on each call while the manager's counts carry on, so a second
    // Draw needs a fresh level load to be comparable.
    std::vector<std::string> names;
    for (int n = 1; n <= count; ++n) names.push_back(manager->ChoosePlatform(n).platformData->name);
    return names;
  }

  PlatformManager* manager = nullptr;
  PlatformDataRef fallback;
  PlatformDataRef gateFallback;
};

TEST(PlatformGroups, TheFirstGroupHoldingTheLevelWins) {
  // Ranges include both ends, and the second and third overlap on levels 4 and 5, where the
  // earlier one wins. Level 9 falls in the gap between 8 and 10, and 0 and -3 lie below every
  // start.
  std::vector<PlatformGroupData> groups = {Group(1, 1, {}), Group(2, 5, {}), Group(4, 8, {}), Group(10, -1, {})};
  struct Row {
    int level;
    int group;  // index, -1 for none
  };
  for (const Row r : {Row{1, 0}, Row{2, 1}, Row{5, 1}, Row{6, 2}, Row{8, 2}, Row{9, -1}, Row{10, 3}, Row{100000, 3},
                      Row{0, -1}, Row{-3, -1}}) {
    SCOPED_TRACE(r.level);
    const PlatformGroupData* g = game::GroupForLevel(groups, r.level);
    // The comparison is by address: the result points into the vector passed in, so it is usable
    // only as long as that vector is left alone.
    EXPECT_EQ(g, r.group < 0 ? nullptr : &groups[static_cast<std::size_t>(r.group)]);
  }
}

TEST_F(PlatformManagerTest, LevelLoadSpreadsTheGroupsChancesIntoTheWeightedList) {
  const auto a = Kind("A", PlatformType::Normal);
  const auto b = Kind("B", PlatformType::SingleLaneMultiColor);
  const auto c = Kind("C", PlatformType::Normal);
  Use({Group(1, 3, {{a, 30}, {b, 50}, {c, 20}}), Group(4, -1, {{b, 100}})});

  const auto& list = manager->CurrentPlatformsList();
  ASSERT_EQ(list.size(), 100u);
  // Slots follow the order of the entries: 0 to 29 hold a, 30 to 79 hold b because 30 + 50 = 80,
  // and the last 20 hold c.
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], i < 30 ? a : i < 80 ? b : c) << i;
  EXPECT_EQ(manager->PickCount(PlatformType::Normal), 0);

  manager->LoadDatas(game::BattleType::normal, 4);  // rebuilt, not appended
  ASSERT_EQ(manager->CurrentPlatformsList().size(), 100u);
  for (const auto& e : manager->CurrentPlatformsList()) EXPECT_EQ(e, b);
}

TEST_F(PlatformManagerTest, ALevelWithoutAGroupDrawsOnlyTheFallbackWhichCountsTowardsItsKindsLimit) {
  // Kind K shares the fallback's type and allows two per level from platform 2.
  const auto k = Kind("K", PlatformType::Normal, {.maxCount = 2, .canShowAfterPlatforms = 2});
  Use({Group(1, 1, {{k, 100}})});
  // Platform 1 is the fallback (too early for K) and already counts as one
  // Normal, so K's one pick on platform 2 reaches the limit.
  EXPECT_EQ(Draw(5), (std::vector<std::string>{"Fallback", "K", "Fallback", "Fallback", "Fallback"}));
  // The count is not capped at maxCount: four fallbacks and one K, all of type Normal, add up to 5
  // although K allows two.
  EXPECT_EQ(manager->PickCount(PlatformType::Normal), 5);

  manager->LoadDatas(game::BattleType::normal, 2);  // no group for level 2
  ASSERT_EQ(manager->CurrentPlatformsList().size(), 100u);
  for (const auto& e : manager->CurrentPlatformsList()) EXPECT_EQ(e, fallback);
  // The fallback sets no maxCount, so its own rising count never shuts it out.
  EXPECT_EQ(Draw(10), std::vector<std::string>(10, "Fallback"));
  EXPECT_EQ(manager->PickCount(PlatformType::Normal), 10);
}

TEST_F(PlatformManagerTest, EachRuleReplacesThePickByTheFallback) {
  struct Row {
    const char* what;
    Rules rules;
    bool bonus, boss;
    std::vector<std::string> draws;  // platforms 1..n
  };
  const std::string K = "K", F = "Fallback";
  // K fills the whole list, so the roll has no influence and each row can state an exact sequence.
  // A kind returns only when the distance exceeds minInterval: with 2, a pick on 3 blocks 4 and 5
  // and allows 6. canShowAfterPlatforms is inclusive: 3 already allows platform 3.
  const Row rows[] = {
      {"no rules", {}, false, false, {K, K, K}},
      {"not on normal levels", {.normalLevel = false}, false, false, {F, F, F}},
      {"not on bonus levels", {.bonusLevel = false}, true, false, {F, F, F}},
      {"bonus level, allowed there", {.normalLevel = false}, true, false, {K, K, K}},
      {"boss levels check neither flag", {.bonusLevel = false, .normalLevel = false}, false, true, {K, K, K}},
      {"not before platform 3", {.canShowAfterPlatforms = 3}, false, false, {F, F, K, K}},
      // Without an earlier pick the distance counts from platform 0.
      {"min interval 2", {.minInterval = 2}, false, false, {F, F, K, F, F, K, F}},
      // A pick on 5 keeps the kind away from 6, 7 and 8.
      {"min interval 3 from platform 5",
       {.canShowAfterPlatforms = 5, .minInterval = 3},
       false,
       false,
       {F, F, F, F, K, F, F, F, K, F}},
      {"at most two", {.maxCount = 2}, false, false, {K, K, F, F, F}},
      {"at most one, bonus level", {.maxCount = 1}, true, false, {K, F, F}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The flags are set ahead of both the load and the draws, so each row's level kind holds for
    // the two of them.
    game::CurrentGame::isBonusLevel = r.bonus;
    game::CurrentGame::isBossLevel = r.boss;
    // The type differs from the fallback's Normal on purpose. With a shared type the fallbacks
    // would count as picks of K and use up its limit.
    Use({Group(1, -1, {{Kind(K, PlatformType::SingleLaneMultiColor, r.rules), 100}})});
    EXPECT_EQ(Draw(static_cast<int>(r.draws.size())), r.draws);
  }
}

TEST_F(PlatformManagerTest, ReachingTheLimitReplacesOnlyThatKindsEntries) {
  const auto lane = Kind("Lane", PlatformType::SingleLaneMultiColor, {.maxCount = 2});
  const auto other = Kind("Other", PlatformType::Deceiving);
  Use({Group(1, -1, {{lane, 60}, {other, 40}})});
  int lanes = 0;
  // The number runs on through both loops, so the later draws are for platforms after the one that
  // reached the limit. The bound of 500 only ends the loop if lanes stop turning up, and the
  // assertion then reports it.
  int n = 0;
  while (lanes < 2 && n < 500) lanes += manager->ChoosePlatform(++n).type == PlatformType::SingleLaneMultiColor;
  ASSERT_EQ(lanes, 2);
  std::map<std::string, int> left;
  for (const auto& e : manager->CurrentPlatformsList()) ++left[e->name];
  // The 60 lane slots now hold the fallback and the 40 others are untouched, so the list keeps its
  // 100 entries and Other keeps its share.
  EXPECT_EQ(left, (std::map<std::string, int>{{"Fallback", 60}, {"Other", 40}}));
  for (int i = 0; i < 200; ++i) EXPECT_NE(manager->ChoosePlatform(++n).type, PlatformType::SingleLaneMultiColor);
  EXPECT_EQ(manager->PickCount(PlatformType::SingleLaneMultiColor), 2);

  manager->LoadDatas(game::BattleType::normal, 1);  // the next level starts afresh
  EXPECT_EQ(manager->PickCount(PlatformType::SingleLaneMultiColor), 0);
  // The replacement touched the working list alone; the group still holds lane, so a reload brings
  // it back to the front.
  EXPECT_EQ(manager->CurrentPlatformsList().front(), lane);
}

TEST_F(PlatformManagerTest, AListShortOfOneHundredFallsBackWithALogLine) {
  // Chances of 40 leave 60 slots empty (the loader rejects such files; data
  // set in code can still hold them).
  const auto k = Kind("K", PlatformType::SingleLaneMultiColor);
  Use({Group(1, -1, {{k, 40}})});
  std::set<std::string> seen;
  // With 40 slots filled and 60 missing, 200 draws make it practically certain that both outcomes
  // occur.
  for (int n = 1; n <= 200; ++n) seen.insert(manager->ChoosePlatform(n).platformData->name);
  EXPECT_EQ(seen, (std::set<std::string>{"K", "Fallback"}));
  bool logged = false;
  // All lines are searched because the warning need not be the last one logged.
  for (const auto& l : log.Lines())
    logged |= l.level == engine::LogLevel::Warning && l.text.find("past the 40 entries") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(PlatformManagerTest, DrawingBeforeAnyLevelLoadGivesTheFallback) {
  // SetData alone builds no weighted list, so both draws below have to get by on the fallbacks.
  // These two name the same template, and only the type tells them apart.
  manager->SetData(game::BuiltInPlatformCollections());
  const game::PlatformChoice c = manager->ChoosePlatform(1);
  EXPECT_EQ(c.type, PlatformType::Normal);
  EXPECT_EQ(c.templateName, "PlatformClassic");
  const game::PlatformChoice gate = manager->ChooseColorChanger();
  EXPECT_EQ(gate.type, PlatformType::ColorChanger);
  EXPECT_EQ(gate.templateName, "PlatformClassic");
}

TEST_F(PlatformManagerTest, TemplatesAreDrawnByTheirShares) {
  const auto k = KindWith("K", PlatformType::Normal, {{"T1", 25}, {"T2", 75}});
  Use({Group(1, -1, {{k, 100}})});
  std::map<std::string, int> counts;
  for (int n = 1; n <= 4000; ++n) ++counts[manager->ChoosePlatform(n).templateName];
  // The size is checked first because the lookups below would insert a missing name with a count
  // of zero.
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_NEAR(counts["T1"], 1000, 150);
  EXPECT_NEAR(counts["T2"], 3000, 150);
}

TEST_F(PlatformManagerTest, EndlessRunsUseTheEndlessCollection) {
  // The collection is built by hand because Use copies taptap into endless, which would hide a
  // draw from the wrong one.
  PlatformCollections c;
  c.fallbackPlatformData = fallback;
  c.taptap.platformGroups = {Group(1, -1, {{Kind("Taptap", PlatformType::Normal), 100}})};
  c.taptap.colorChangerPlatformCollection.fallbackPlatformData = gateFallback;
  c.endless.platformGroups = {Group(1, -1, {{Kind("Endless", PlatformType::Normal), 100}})};
  c.endless.colorChangerPlatformCollection.fallbackPlatformData = Kind("EndlessGate", PlatformType::ColorChanger);
  manager->SetData(std::move(c));

  manager->LoadDatas(game::BattleType::endless, 7);
  EXPECT_EQ(manager->ChoosePlatform(1).templateName, "Endless");
  EXPECT_EQ(manager->ChooseColorChanger().templateName, "EndlessGate");  // no gate group: its own fallback
  // The battle type of the latest load decides, so switching back needs no second SetData.
  manager->LoadDatas(game::BattleType::normal, 7);
  EXPECT_EQ(manager->ChoosePlatform(1).templateName, "Taptap");
  EXPECT_EQ(manager->ChooseColorChanger().templateName, "GateFallback");
}

TEST_F(PlatformManagerTest, GateDrawsFollowTheLevelsGateGroupAndItsFlags) {
  const auto everywhere = Kind("Gate", PlatformType::ColorChanger);
  const auto bonusOnly = Kind("BonusGate", PlatformType::ColorChanger, {.normalLevel = false});
  const auto normalOnly = Kind("NormalGate", PlatformType::ColorChanger, {.bonusLevel = false});
  struct Row {
    PlatformDataRef gate;
    bool bonus, boss;
    std::string expected;
  };
  const Row rows[] = {
      {everywhere, false, false, "Gate"},       {bonusOnly, false, false, "GateFallback"},
      {bonusOnly, true, false, "BonusGate"},    {normalOnly, true, false, "GateFallback"},
      {normalOnly, false, false, "NormalGate"}, {bonusOnly, false, true, "BonusGate"},  // boss: no flag checked
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.gate->name + (r.bonus ? " bonus" : "") + (r.boss ? " boss" : ""));
    game::CurrentGame::isBonusLevel = r.bonus;
    game::CurrentGame::isBossLevel = r.boss;
    // Only gates are set up here. Each gate has the full chance of 100, so a GateFallback result
    // can come only from the flags and not from a missed roll.
    Use({}, {Group(1, -1, {{r.gate, 100}})});
    for (int i = 0; i < 20; ++i) {
      const game::PlatformChoice c = manager->ChooseColorChanger();
      EXPECT_EQ(c.templateName, r.expected);
      EXPECT_EQ(c.type, PlatformType::ColorChanger);
    }
  }
  // Gate draws are neither counted nor spaced.
  EXPECT_EQ(manager->PickCount(PlatformType::ColorChanger), 0);
}

TEST_F(PlatformManagerTest, ALevelWithoutAGateGroupWarnsAndUsesTheGateFallback) {
  // The group starts at 5 while Use loads level 1, so there is no gate group until the reload
  // below.
  Use({}, {Group(5, -1, {{Kind("Gate", PlatformType::ColorChanger), 100}})});
  EXPECT_EQ(manager->ColorChangerGroup(), nullptr);
  EXPECT_EQ(manager->ChooseColorChanger().templateName, "GateFallback");
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().back().text, "platform data is null, falling back to the fallback colorchangers");
  EXPECT_EQ(log.Lines().back().level, engine::LogLevel::Warning);

  manager->LoadDatas(game::BattleType::normal, 5);
  EXPECT_EQ(manager->ChooseColorChanger().templateName, "Gate");
}

TEST_F(PlatformManagerTest, GateChancesShortOfOneHundredSometimesFindNoneAndFallBack) {
  Use({}, {Group(1, -1, {{Kind("Gate", PlatformType::ColorChanger), 30}})});
  std::map<std::string, int> counts;
  for (int i = 0; i < 2000; ++i) ++counts[manager->ChooseColorChanger().templateName];
  // The walk rolls 0..100: rolls up to 30 hit the entry.
  EXPECT_NEAR(counts["Gate"], 2000 * 31 / 101, 100);
  EXPECT_NEAR(counts["GateFallback"], 2000 * 70 / 101, 100);
}

TEST(PlatformWalks, ChancesTotallingOneHundredAlwaysGiveAnEntryInTheirShares) {
  engine::Random::Seed(99);
  const auto a = KindWith("A", PlatformType::Normal, {{"TA", 30}, {"TB", 70}});
  const auto b = Kind("B", PlatformType::Normal);
  const PlatformGroupData g = Group(1, -1, {{a, 30}, {b, 70}});
  std::map<std::string, int> groupCounts, templateCounts;
  // 3030 is 30 times 101, so the 31 hitting rolls give an expected count of exactly 30 * 31 = 930.
  for (int i = 0; i < 3030; ++i) {
    const PlatformDataRef d = g.GetRandomPlatformData();
    ASSERT_NE(d, nullptr);
    ++groupCounts[d->name];
    // The template is always asked of a, whichever kind the group gave, so both walks get the same
    // number of draws.
    ++templateCounts[a->GetRandomTemplateName()];
  }
  EXPECT_NEAR(groupCounts["A"], 930, 120);  // rolls 0..30 of 0..100
  EXPECT_NEAR(templateCounts["TA"], 930, 120);
  // count is used because an index lookup would itself create the entry being checked for.
  EXPECT_EQ(templateCounts.count(""), 0u);

  const auto shortTemplates = KindWith("S", PlatformType::Normal, {{"TS", 10}});
  int empty = 0;
  for (int i = 0; i < 1000; ++i) empty += shortTemplates->GetRandomTemplateName().empty();
  // A chance of 10 is hit by rolls 0 to 10, so 90 of 101 rolls find no template and return an
  // empty name, about 891 times in 1000.
  EXPECT_NEAR(empty, 1000 * 90 / 101, 60);
}

// Two pooled templates of tag "EnvBlock".
class PlatformPoolTest : public PlatformManagerTest {
 protected:
  void SetUp() override {
    // The base goes first, since it resets the level flags and creates the manager used by the
    // tests.
    PlatformManagerTest::SetUp();
    for (const char* name : {"Road", "GateRoad"}) {
      world.RegisterTemplate(std::string("Prefabs/") + name, [](engine::SceneObject& r) { r.SetTag("EnvBlock"); });
    }
    pool = world.CreateObject("pool").AddComponent<game::ObjectPool>();
    // Paths and details are filled in before Init starts the fill. The pool gets two Road objects
    // and one GateRoad.
    pool->assetPaths = {"Prefabs/Road", "Prefabs/GateRoad"};
    pool->assetDetails = {{game::PoolItemSettings{2}, "Road", "EnvBlock"},
                          {game::PoolItemSettings{1}, "GateRoad", "EnvBlock"}};
    pool->Init([] {});
    // The fill advances with the world's steps. If it is not finished after five, the fatal
    // assertion keeps the test body from running.
    Step(5);
    ASSERT_TRUE(pool->FillFinished());
  }
  game::ObjectPool* pool = nullptr;
};

TEST_F(PlatformPoolTest, DrawsComeFromThePoolAndAnUnknownTemplateGivesNone) {
  // This must precede Use, which puts the current gateFallback into the collection.
  gateFallback = KindWith("GateFallback", PlatformType::ColorChanger, {{"GateRoad", 100}});
  Use({Group(1, -1, {{KindWith("K", PlatformType::SingleLaneMultiColor, {{"Road", 100}}), 100}})});

  engine::SceneObject* platform = nullptr;
  EXPECT_EQ(manager->GetPlatform(platform, 1), PlatformType::SingleLaneMultiColor);
  ASSERT_NE(platform, nullptr);
  EXPECT_TRUE(platform->ActiveSelf());
  // One of the two Road objects is handed out, leaving one idle; the only GateRoad goes the same
  // way below, leaving none.
  EXPECT_EQ(pool->IdleCount("EnvBlock", "Road"), 1u);

  engine::SceneObject* gate = nullptr;
  EXPECT_EQ(manager->GetColorChanger(gate), PlatformType::ColorChanger);
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(pool->IdleCount("EnvBlock", "GateRoad"), 0u);

  // The fallback names a template the pool never heard of.
  fallback = KindWith("Fallback", PlatformType::Normal, {{"Missing", 100}});
  Use({});
  // platform still points to the Road drawn earlier, so the null check below proves that a failed
  // draw overwrites it. The type is returned even though there is no object.
  EXPECT_EQ(manager->GetPlatform(platform, 2), PlatformType::Normal);
  EXPECT_EQ(platform, nullptr);
  EXPECT_EQ(log.Lines().back().text, "Item Name does not exist: Missing");
}

}  // namespace
