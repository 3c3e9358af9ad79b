// The platform, special-platform and row-lane files: the shipped ones play
// whole levels without a warning and name only templates the pool holds;
// broken ones stop loading with the file and the field.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/game_setup.h"
#include "game/track/gate_row_check.h"
#include "game/track/platform_manager.h"
#include "game/track/row_lane_data.h"
#include "game/track/special_platforms_manager.h"
#include "game/track/track_data_checks.h"
#include "game/track/track_templates.h"
#include "support/config_dir.h"
#include "support/world_fixture.h"

namespace {

using game::PlatformType;
using nlohmann::json;

// name -> tag of every pooled template.
std::map<std::string, std::string> PooledTemplates() {
  // Keyed by name, so if a name were listed twice the later item's tag would be the one kept.
  std::map<std::string, std::string> out;
  const json pool = kesto_test::ConfigDir::Shipped("pool");
  for (const json& item : pool["items"]) out[item["name"].get<std::string>()] = item["tag"].get<std::string>();
  return out;
}

TEST(ShippedPlatformData, EveryNamedTemplateIsPooledUnderItsTag) {
  const auto pooled = PooledTemplates();
  // ASSERT_NE leaves only this lambda, not the test. A name that is not pooled skips its own tag
  // check, and the remaining names are still looked up.
  auto expectPooled = [&](const std::string& name, const std::string& tag, const std::string& where) {
    const auto it = pooled.find(name);
    ASSERT_NE(it, pooled.end()) << where << " names \"" << name << "\", which config/pool.json does not pool";
    EXPECT_EQ(it->second, tag) << where;
  };
  const json platforms = kesto_test::ConfigDir::Shipped("platforms");
  for (const auto& [name, data] : platforms["platformData"].items())
    for (const json& t : data["templates"])
      expectPooled(t["template"].get<std::string>(), "EnvBlock", "platformData." + name);
  const json special = kesto_test::ConfigDir::Shipped("platform_sequences");
  // Walks every list of every collection whatever it is called, so obstaclesList and dataList are
  // both covered. An entry without a tag counts as "EnvBlock".
  for (const auto& [name, collection] : special.items())
    for (const auto& [listName, list] : collection.items())
      for (const json& e : list) expectPooled(e["template"].get<std::string>(), e.value("tag", "EnvBlock"), name);
}

class ShippedLevels : public kesto_test::WorldTest {
 protected:
  // Points the config at the shipped files and fixes the random seed, so a failing draw comes up
  // again on the next run. The data is handed to the manager here once, and each level then
  // selects from it through LoadDatas.
  void SetUp() override {
    game::Config::SetAssetDir(kesto_test::ShippedAssetDir());
    engine::Random::Seed(2024);
    manager = world.CreateObject("platforms").AddComponent<game::PlatformManager>();
    manager->SetData(game::PlatformManager::LoadData());
  }
  game::PlatformManager* manager = nullptr;
};

// Every level kind, many levels, long tracks: no draw runs past its list or
// misses a gate group, and every rule of the drawn data holds.
TEST_F(ShippedLevels, WholeLevelsDrawWithinTheirRulesAndWithoutWarnings) {
  // One combination of the global level flags and the battle type. Endless appears once, with both
  // flags off.
  struct Kind {
    game::BattleType battle;
    bool bonus, boss;
  };
  for (const Kind k : {Kind{game::BattleType::normal, false, false}, Kind{game::BattleType::normal, true, false},
                       Kind{game::BattleType::normal, false, true}, Kind{game::BattleType::endless, false, false}}) {
    // Both flags are static and are written for each kind, so none carries over from the kind
    // before. They have to be set before LoadDatas and the draws that follow it.
    game::CurrentGame::isBonusLevel = k.bonus;
    game::CurrentGame::isBossLevel = k.boss;
    for (int level = 1; level <= 60; ++level) {
      SCOPED_TRACE(::testing::Message() << "level " << level << (k.bonus ? " bonus" : "") << (k.boss ? " boss" : "")
                                        << (k.battle == game::BattleType::endless ? " endless" : ""));
      manager->LoadDatas(k.battle, level);
      // These two are assertions because the draws below would mean nothing without a gate group
      // and a platform group for the level.
      ASSERT_NE(manager->ColorChangerGroup(), nullptr);
      const auto& groups = manager->CurrentCollection()->platformGroups;
      ASSERT_NE(game::GroupForLevel(groups, level), nullptr);
      // Fresh for each level, and keyed by type rather than by name, so platforms that share a
      // type share one tally. A type not drawn yet reads as 0 in both maps.
      std::map<PlatformType, int> count, last;
      for (int n = 1; n <= 40; ++n) {
        const game::PlatformChoice c = manager->ChoosePlatform(n);
        const game::PlatformData& d = *c.platformData;
        EXPECT_FALSE(c.templateName.empty());
        EXPECT_NE(c.type, PlatformType::ColorChanger);
        EXPECT_NE(c.type, PlatformType::Finish);
        if (d.maxCount > 0) {
          // The tally does not include the current draw yet, hence the + 1. With a maxCount of 2
          // the second draw passes (1 + 1) and a third fails (2 + 1).
          EXPECT_LE(count[c.type] + 1, d.maxCount) << d.name << " on " << n;
        }
        if (d.canShowAfterPlatforms > 0) {
          // Inclusive: a value of 5 allows the platform on number 5 itself.
          EXPECT_GE(n, d.canShowAfterPlatforms) << d.name;
        }
        if (d.minInterval > 0) {
          // Strictly greater, so an interval of 2 after platform 5 allows number 8 at the
          // earliest. As last starts at 0, the rule also holds back the first appearance: with 2,
          // nothing before number 3.
          EXPECT_GT(n - last[c.type], d.minInterval) << d.name << " on " << n;
        }
        if (k.bonus) {
          EXPECT_TRUE(d.bonusLevel) << d.name;
        }
        // Endless runs are checked here as well, since both of their flags are off. Boss levels
        // are held to neither the bonus nor the normal flag.
        if (!k.bonus && !k.boss) {
          EXPECT_TRUE(d.normalLevel) << d.name;
        }
        // Updated only after the checks, which compare this draw with the ones before it.
        ++count[c.type];
        last[c.type] = n;
        // Gates come from a separate draw, so they are mixed in on every sixth platform, six times
        // a level, and left out of the tallies.
        if (n % 6 == 0) {
          EXPECT_EQ(manager->ChooseColorChanger().type, PlatformType::ColorChanger);
        }
      }
    }
  }
  // A fallback taken quietly would still give valid platforms, so any line above Info is treated
  // as a failure and its text is printed.
  for (const auto& l : log.Lines()) EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;
}

TEST(ShippedRowLanes, EveryLevelHasItsOwnGroupInBothCollections) {
  // The directory is set here because a plain TEST has no fixture to do it.
  game::Config::SetAssetDir(kesto_test::ShippedAssetDir());
  const game::RowLaneCollections c = game::RowLaneCollections::Load();
  // A null group would mean that no range covers the level. Checking 1 to 500 finds gaps between
  // ranges as well as a last range that stops too early.
  for (const game::RowLaneCollectionData* collection : {&c.defaultCollection, &c.rowBehaviourCollection})
    for (int level = 1; level <= 500; ++level)
      EXPECT_NE(game::GroupForLevel(collection->rowLaneDatas, level), nullptr) << level;
}

TEST(ShippedSpecialPlatforms, LoadWithEveryListFilled) {
  game::Config::SetAssetDir(kesto_test::ShippedAssetDir());
  const game::SpecialPlatformCollections c = game::SpecialPlatformsManager::LoadData();
  // The three obstacle collections keep their entries in obstaclesList and the two big-block ones
  // in dataList, so they are checked separately.
  for (const auto* list : {&c.DefaultObstacleCollection.obstaclesList, &c.CoherentObstaclesABCollection.obstaclesList,
                           &c.Counter2ABObstaclesCollection.obstaclesList})
    EXPECT_FALSE(list->empty());
  EXPECT_FALSE(c.DefaultBigBlocksCollection.dataList.empty());
  EXPECT_FALSE(c.CoherentBigBlocksCollection.dataList.empty());
}

// One broken copy of a shipped file and the field its error must name.
struct Break {
  // Shown through SCOPED_TRACE, so a failure says which break it belongs to.
  const char* what;
  // Changes the parsed JSON in place and should introduce one fault only, otherwise the loader may
  // report a different field from the one expected.
  std::function<void(json&)> edit;
  // The full path from the root of the file, with list indexes counted from 0, compared exactly.
  std::string field;
};

// Runs load once per break and expects a ConfigError carrying both the file and the field. The
// function takes the loader as a parameter so the same loop serves all three files, and the
// gate-row check as well.
void ExpectEachBreakNamed(const std::string& file, const std::vector<Break>& breaks,
                          const std::function<void()>& load) {
  for (const Break& b : breaks) {
    SCOPED_TRACE(b.what);
    // A new directory and a new copy of the shipped file for each break, so faults never add up.
    // The copy has to be written before load runs, since load is given no path.
    kesto_test::ConfigDir dir;
    json j = kesto_test::ConfigDir::Shipped(file);
    b.edit(j);
    dir.Write(file, j);
    try {
      load();
      // Reached only when nothing was thrown, which means the fault was accepted.
      ADD_FAILURE() << "loaded";
    } catch (const game::ConfigError& e) {
      EXPECT_EQ(e.File(), file);
      EXPECT_EQ(e.Field(), b.field) << e.what();
    }
  }
}

TEST(PlatformFile, EachFaultNamesItsField) {
  // A fault in one entry is reported with that entry's index, while a wrong total is reported on
  // the list, because no single entry is to blame. When one field is compared with another, as
  // with endLevel and startLevel, the error names the end of the range.
  const std::vector<Break> breaks = {
      {"unknown kind", [](json& j) { j["platformData"]["Classic"]["type"] = "Spiral"; }, "platformData.Classic.type"},
      {"finish drawn mid-level", [](json& j) { j["platformData"]["Classic"]["type"] = "Finish"; },
       "platformData.Classic.type"},
      {"no templates", [](json& j) { j["platformData"]["Breather"]["templates"] = json::array(); },
       "platformData.Breather.templates"},
      {"templates short of 100", [](json& j) { j["platformData"]["Classic"]["templates"][0]["chance"] = 90; },
       "platformData.Classic.templates"},
      {"a template of chance 0",
       [](json& j) {
         // The two chances still add up to 100, so the total is fine and only the rule against a
         // chance of 0 can refuse this list.
         j["platformData"]["Classic"]["templates"] = {{{"template", "PlatformClassic"}, {"chance", 0}},
                                                      {{"template", "PlatformEmpty"}, {"chance", 100}}};
       },
       "platformData.Classic.templates[0].chance"},
      {"negative limit", [](json& j) { j["platformData"]["Breather"]["maxCount"] = -1; },
       "platformData.Breather.maxCount"},
      {"negative interval", [](json& j) { j["platformData"]["SingleLane"]["minInterval"] = -2; },
       "platformData.SingleLane.minInterval"},
      {"rule of the wrong type", [](json& j) { j["platformData"]["SingleLane"]["bonusLevel"] = "no"; },
       "platformData.SingleLane.bonusLevel"},
      {"group short of 100", [](json& j) { j["taptapCollection"]["platformGroups"][1]["platforms"][0]["chance"] = 80; },
       "taptapCollection.platformGroups[1].platforms"},
      {"group over 100", [](json& j) { j["endlessCollection"]["platformGroups"][0]["platforms"][0]["chance"] = 95; },
       "endlessCollection.platformGroups[0].platforms"},
      {"unknown platform name",
       [](json& j) { j["taptapCollection"]["platformGroups"][0]["platforms"][0]["platformData"] = "Nope"; },
       "taptapCollection.platformGroups[0].platforms[0].platformData"},
      {"gate among ordinary platforms",
       [](json& j) { j["taptapCollection"]["platformGroups"][0]["platforms"][0]["platformData"] = "Gate"; },
       "taptapCollection.platformGroups[0].platforms[0].platformData"},
      {"ordinary platform among gates",
       [](json& j) {
         // The reverse of the case before it: ordinary and gate platforms may not stand in for
         // each other in either list, and the same goes for the two fallbacks.
         j["taptapCollection"]["colorChangerPlatformCollection"]["colorChangerPlatformGroups"][0]["platforms"][0]
          ["platformData"] = "Classic";
       },
       "taptapCollection.colorChangerPlatformCollection.colorChangerPlatformGroups[0].platforms[0].platformData"},
      {"ordinary gate fallback",
       [](json& j) { j["endlessCollection"]["colorChangerPlatformCollection"]["fallbackPlatformData"] = "Classic"; },
       "endlessCollection.colorChangerPlatformCollection.fallbackPlatformData"},
      {"gate as the platform fallback", [](json& j) { j["fallbackPlatformData"] = "Gate"; }, "fallbackPlatformData"},
      {"no platform fallback", [](json& j) { j.erase("fallbackPlatformData"); }, "fallbackPlatformData"},
      {"range ends before it starts", [](json& j) { j["taptapCollection"]["platformGroups"][2]["endLevel"] = 3; },
       "taptapCollection.platformGroups[2].endLevel"},
      {"level 0", [](json& j) { j["taptapCollection"]["platformGroups"][0]["startLevel"] = 0; },
       "taptapCollection.platformGroups[0].startLevel"},
      {"no groups", [](json& j) { j["endlessCollection"]["platformGroups"] = json::array(); },
       "endlessCollection.platformGroups"},
      {"no gate groups",
       [](json& j) { j["taptapCollection"]["colorChangerPlatformCollection"].erase("colorChangerPlatformGroups"); },
       "taptapCollection.colorChangerPlatformCollection.colorChangerPlatformGroups"},
      {"group without entries",
       [](json& j) { j["taptapCollection"]["platformGroups"][3]["platforms"] = json::array(); },
       "taptapCollection.platformGroups[3].platforms"},
      {"no endless collection", [](json& j) { j.erase("endlessCollection"); }, "endlessCollection"},
  };
  // Only the loader is run, so these faults must be found without the gate-row sizes that the next
  // test brings in.
  ExpectEachBreakNamed("platforms", breaks, [] { game::PlatformManager::LoadData(); });
}

// A gate row's other gates take the lanes' other colours, one less than the
// lanes: a level may never draw a row wider than its lanes.
void LoadPlatformsAndCheckGateRows() {
  // Loading and checking are separate steps: the loader accepts a gate row of any width, and this
  // compares it with the lanes of the levels that can draw it. The file name is passed along so
  // the error can carry it.
  game::CheckGateRowsFitLanes(game::PlatformManager::LoadData(), game::GateRowSizes(), "platforms");
}

TEST(PlatformFile, GateRowsWiderThanTheirLevelsLanesAreRefused) {
  game::Config::SetAssetDir(kesto_test::ShippedAssetDir());
  // Shows that the shipped data passes, so each refusal below comes from its edit.
  EXPECT_NO_THROW(LoadPlatformsAndCheckGateRows());
  const std::string taptap = "taptapCollection.colorChangerPlatformCollection.";
  const std::string endless = "endlessCollection.colorChangerPlatformCollection.";
  // The error points at the group entry or fallback that draws the gate row, even when the edit
  // was made to the platform's own data, as in the first case.
  const std::vector<Break> breaks = {
      {"two gates on a bonus level's single lane", [](json& j) { j["platformData"]["GateTwo"]["bonusLevel"] = true; },
       taptap + "colorChangerPlatformGroups[1].platforms[0].platformData"},
      {"three gates from level 3, which has two lanes",
       [&](json& j) {
         // Three gates against two lanes: one gate too many, in the entry that the first case also
         // names.
         j["taptapCollection"]["colorChangerPlatformCollection"]["colorChangerPlatformGroups"][1]["platforms"][0]
          ["platformData"] = "GateThree";
       },
       taptap + "colorChangerPlatformGroups[1].platforms[0].platformData"},
      {"a two-gate fallback, drawn on bonus levels too",
       [](json& j) { j["taptapCollection"]["colorChangerPlatformCollection"]["fallbackPlatformData"] = "GateTwo"; },
       taptap + "fallbackPlatformData"},
      {"four gates from endless level 6, which has three lanes",
       [](json& j) {
         // Four gates against three lanes, the same excess of one on the endless side.
         j["endlessCollection"]["colorChangerPlatformCollection"]["colorChangerPlatformGroups"][2]["platforms"][0]
          ["platformData"] = "GateFour";
       },
       endless + "colorChangerPlatformGroups[2].platforms[0].platformData"},
  };
  ExpectEachBreakNamed("platforms", breaks, LoadPlatformsAndCheckGateRows);

  // Endless runs lay three lanes from level 1, and have no bonus levels.
  kesto_test::ConfigDir dir;
  // The limit itself: three gates on three lanes fit exactly, so this must load, unlike the
  // four-gate case above.
  json j = kesto_test::ConfigDir::Shipped("platforms");
  j["endlessCollection"]["colorChangerPlatformCollection"]["colorChangerPlatformGroups"][0]["platforms"][0]
   ["platformData"] = "GateThree";
  dir.Write("platforms", j);
  EXPECT_NO_THROW(LoadPlatformsAndCheckGateRows());
}

// The same check seen from outside: it has to run as part of RegisterGame, so that a bad file is
// refused at start-up and not when a level draws the row.
TEST(PlatformFiles, AGateRowWiderThanItsLanesStopsStartUp) {
  kesto_test::ConfigDir dir;
  json j = kesto_test::ConfigDir::Shipped("platforms");
  // Allows a four-gate row on bonus levels, which have a single lane. The error is again expected
  // on the group entry that uses GateFour.
  j["platformData"]["GateFour"]["bonusLevel"] = true;
  dir.Write("platforms", j);
  engine::World world;
  try {
    game::RegisterGame(world);
    // Getting this far means registration accepted the row.
    ADD_FAILURE() << "started";
  } catch (const game::ConfigError& e) {
    EXPECT_EQ(e.File(), "platforms");
    EXPECT_EQ(e.Field(),
              "taptapCollection.colorChangerPlatformCollection.colorChangerPlatformGroups[3].platforms[0]."
              "platformData");
  }
}

TEST(SpecialPlatformFile, EachFaultNamesItsField) {
  // Empty strings are refused as well as absent parts, since an entry's template and tag are what
  // the pool is searched by.
  const std::vector<Break> breaks = {
      {"empty list", [](json& j) { j["DefaultObstacleCollection"]["obstaclesList"] = json::array(); },
       "DefaultObstacleCollection.obstaclesList"},
      {"missing collection", [](json& j) { j.erase("CoherentBigBlocksCollection"); }, "CoherentBigBlocksCollection"},
      {"empty name", [](json& j) { j["Counter2ABObstaclesCollection"]["obstaclesList"][1]["template"] = ""; },
       "Counter2ABObstaclesCollection.obstaclesList[1].template"},
      {"empty tag", [](json& j) { j["DefaultBigBlocksCollection"]["dataList"][0]["tag"] = ""; },
       "DefaultBigBlocksCollection.dataList[0].tag"},
      {"list of the wrong field",
       [](json& j) {
         // The whole collection is replaced, so dataList is gone and a list under the other
         // collections' name is there instead. The error must name the field that was needed, not
         // the stray one.
         j["DefaultBigBlocksCollection"] = {{"obstaclesList", json::array()}};
       },
       "DefaultBigBlocksCollection.dataList"},
  };
  ExpectEachBreakNamed("platform_sequences", breaks, [] { game::SpecialPlatformsManager::LoadData(); });
}

TEST(RowLaneFile, EachFaultNamesItsField) {
  // For a range turned upside down only one end is edited, and the error names the upper field:
  // maxTileCount, maxRowCountFactor or endLevel. The fallback group has to add up to 100 like the
  // others.
  const std::vector<Break> breaks = {
      {"unknown colour type", [](json& j) { j["rowLaneData"]["Mixed"]["colorType"] = "Rainbow"; },
       "rowLaneData.Mixed.colorType"},
      {"unknown height", [](json& j) { j["rowLaneData"]["TallPrimary"]["height"] = "Huge"; },
       "rowLaneData.TallPrimary.height"},
      {"no blocks per row", [](json& j) { j["rowLaneData"]["Classic"]["minTileCount"] = 0; },
       "rowLaneData.Classic.minTileCount"},
      {"tile range upside down", [](json& j) { j["rowLaneData"]["HeavyStack"]["maxTileCount"] = 1; },
       "rowLaneData.HeavyStack.maxTileCount"},
      {"negative factor", [](json& j) { j["rowLaneData"]["Classic"]["minRowCountFactor"] = -0.1; },
       "rowLaneData.Classic.minRowCountFactor"},
      {"factor range upside down", [](json& j) { j["rowLaneData"]["Classic"]["maxRowCountFactor"] = 0.5; },
       "rowLaneData.Classic.maxRowCountFactor"},
      {"group short of 100",
       [](json& j) { j["defaultCollection"]["rowLaneDatas"][1]["chancedRowLanes"][1]["chance"] = 20; },
       "defaultCollection.rowLaneDatas[1].chancedRowLanes"},
      {"fallback group short of 100",
       [](json& j) { j["rowBehaviourCollection"]["fallbackGroupData"]["chancedRowLanes"][0]["chance"] = 99; },
       "rowBehaviourCollection.fallbackGroupData.chancedRowLanes"},
      {"unknown row-lane name",
       [](json& j) { j["defaultCollection"]["rowLaneDatas"][0]["chancedRowLanes"][0]["rowLaneData"] = "Nope"; },
       "defaultCollection.rowLaneDatas[0].chancedRowLanes[0].rowLaneData"},
      {"no fallback data", [](json& j) { j["defaultCollection"]["rowLaneDatas"][2].erase("fallbackRowLaneData"); },
       "defaultCollection.rowLaneDatas[2].fallbackRowLaneData"},
      {"endless range reversed", [](json& j) { j["rowBehaviourCollection"]["rowLaneDatas"][4]["endLevel"] = 2; },
       "rowBehaviourCollection.rowLaneDatas[4].endLevel"},
      {"no groups", [](json& j) { j["rowBehaviourCollection"]["rowLaneDatas"] = json::array(); },
       "rowBehaviourCollection.rowLaneDatas"},
  };
  ExpectEachBreakNamed("row_lanes", breaks, [] { game::RowLaneCollections::Load(); });
}

TEST(RowLaneFile, AnExplicitNullHandsItsShareToTheFallback) {
  kesto_test::ConfigDir dir;
  json j = kesto_test::ConfigDir::Shipped("row_lanes");
  // Null is a legal value here, unlike the unknown name refused above. At a chance of 100 it is
  // the only possible draw, so the result does not depend on the random state.
  j["defaultCollection"]["rowLaneDatas"][0]["chancedRowLanes"] = {{{"rowLaneData", nullptr}, {"chance", 100}}};
  dir.Write("row_lanes", j);
  const game::RowLaneCollections c = game::RowLaneCollections::Load();
  // Level 1 falls in group 0, the one edited, and the name expected is that group's fallback
  // row-lane data.
  EXPECT_EQ(c.defaultCollection.GetRowLanesGroupByLevel(1).GetRandomRowLaneData().name, "PrimaryOnly");
}

// A broken file stops start-up before the first scene, naming itself.
TEST(PlatformFiles, ABrokenFileStopsStartUp) {
  // Each file is broken on its own while the others stay as shipped, so the error can only come
  // from the one being tried.
  for (const char* file : {"platforms", "platform_sequences", "row_lanes"}) {
    SCOPED_TRACE(file);
    kesto_test::ConfigDir dir;
    // Written as raw text, because a JSON object could not hold this unfinished content. Nothing
    // can be parsed from it, so only the file name is checked and not a field.
    dir.WriteText(file, "{ \"not\": ");
    engine::World world;
    try {
      game::RegisterGame(world);
      ADD_FAILURE() << "started";
    } catch (const game::ConfigError& e) {
      EXPECT_EQ(e.File(), file);
    }
  }
}

// A manager left without usable data still plays, and says why.
TEST(PlatformFiles, ManagersWithoutAUsableFileFallBackToPlainPlatforms) {
  kesto_test::ConfigDir dir;
  dir.Remove("platforms");
  dir.Remove("platform_sequences");
  engine::World world;
  // The capture has to exist before the managers are created, or errors logged while they start up
  // would be lost. The preferences are cleared so that values left by earlier tests cannot
  // influence the choices.
  engine::LogCapture log;
  engine::Prefs::DeleteAll();
  auto* platforms = world.CreateObject("platforms").AddComponent<game::PlatformManager>();
  // Called without SetData, so the manager has to cope with having no data at all. The draws must
  // still give a plain platform and a gate.
  platforms->LoadDatas(game::BattleType::normal, 3);
  EXPECT_EQ(platforms->ChoosePlatform(1).templateName, "PlatformClassic");
  EXPECT_EQ(platforms->ChooseColorChanger().type, PlatformType::ColorChanger);
  auto* special = world.CreateObject("special").AddComponent<game::SpecialPlatformsManager>();
  special->Init([] {});
  // The obstacle chosen is the plain platform too, so a level can go on without any special ones.
  EXPECT_EQ(special->ChooseObstacle()->templateName, "PlatformClassic");
  // Two files were removed, so exactly two errors are expected, one for each. Matching on the text
  // as well as the level keeps other errors out of the count.
  int errors = 0;
  for (const auto& l : log.Lines())
    errors += l.level == engine::LogLevel::Error && l.text.find("is missing") != std::string::npos;
  EXPECT_EQ(errors, 2);
}

}  // namespace
