// The scenes unlocked by level: the list read from the asset, the pop-up
// opened when the player's level has scenes, and its row gliding back.
#include "game/data/unlockables_manager.h"

#include <gtest/gtest.h>

#include "game/core/object_pool.h"
#include "game/services/ab_test_manager.h"
#include "game/ui/ui_unlockables_menu.h"
#include "tests/game/data/save_test_support.h"

namespace game {
namespace {

using kesto_test::Catalogue;

// Keeps the list's order, so a comparison with expected ids also checks the order in which the
// manager returns them.
std::vector<std::string> Ids(const std::vector<UnlockableDetails>& list) {
  std::vector<std::string> ids;
  for (const auto& d : list) ids.push_back(d.id);
  return ids;
}

// Starts each test from loaded save data and an object pool that knows the pop-up and its tile. A
// test then fills the manager, sets the player's level and looks for the pop-up among the pool's
// children.
class UnlockablesTest : public kesto_test::SaveDataTest {
 protected:
  void SetUp() override {
    SaveDataTest::SetUp();
    LoadCatalogue();
    data = &Start();
    RegisterUnlockablesMenuTemplates(world);
    auto& o = world.CreateObject("pool");
    o.SetPersistent();
    pool = o.AddComponent<ObjectPool>();
    // assetPaths and assetDetails are parallel lists: one pass adds one entry to both, so the same
    // index must describe the same prefab.
    for (const char* name : {"UI_UnlockablesMenu", "UI_UnlockableItem"}) {
      pool->assetPaths.push_back(std::string("Prefabs/_UI/") + name);
      pool->assetDetails.push_back({PoolItemSettings{1, false, false, false}, name, "UI"});
    }
    pool->Init(nullptr);
    Step(2);
  }
  void SetLevel(int level) { data->GetPlayerData()->Level = level; }
  // An object can stay under the pool while not in use, so a menu counts as open when it is active
  // and the pool does not report it idle. Gives null when no child passes both tests.
  UIUnlockablesMenu* OpenMenu() {
    for (engine::Transform* t : pool->GetTransform().Children()) {
      auto* menu = t->Object().GetComponent<UIUnlockablesMenu>();
      if (menu && t->Object().ActiveSelf() && !pool->IsIdle(t->Object())) return menu;
    }
    return nullptr;
  }

  GameDataManager* data = nullptr;
  ObjectPool* pool = nullptr;
};

TEST_F(UnlockablesTest, TheShippedListUnlocksScenesAtTheirLevels) {
  UnlockablesManager& u = UnlockablesManager::Instance();
  bool called = false;
  u.Init([&] { called = true; });
  EXPECT_TRUE(called);
  // The lookup is by exact level, not "up to this level": level 4 gives nothing although level 3
  // has a scene, and 31 gives nothing after the three scenes of 30. Where a level has several
  // scenes, their order is part of the expectation.
  const struct {
    int level;
    std::vector<std::string> ids;
  } cases[] = {
      {1, {}},
      {3, {"SceneMeadow"}},
      {4, {}},
      {6, {"SceneDesert"}},
      {10, {"SceneSnow", "SceneOcean"}},
      {15, {"SceneCandy"}},
      {20, {"SceneVolcano"}},
      {30, {"SceneNight", "SceneForest", "SceneSpace"}},
      {31, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Ids(u.GetUnlockablesFor(c.level)), c.ids) << "level " << c.level;
  EXPECT_EQ(u.GetUnlockablesFor(10).front().displayName, "冰雪世界");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(UnlockablesTest, TheVerticalityCohortReadsItsOwnList) {
  // The cohort has to be in place before Init reads the list. With it the meadow scene moves from
  // level 3 to level 2, so both levels are checked.
  ABTestManager::Instance().ApplyCohort("VerticalityV2");
  UnlockablesManager& u = UnlockablesManager::Instance();
  u.Init(nullptr);
  EXPECT_EQ(Ids(u.GetUnlockablesFor(2)), std::vector<std::string>{"SceneMeadow"});
  EXPECT_TRUE(u.GetUnlockablesFor(3).empty());
}

TEST_F(UnlockablesTest, EntriesGroupByLevelAndBadOnesAreSkipped) {
  UnlockablesManager& u = UnlockablesManager::Instance();
  // Of the five entries, "a" and "b" land on level 4, the latter because its 4 comes after its 9,
  // and "noLevel" falls to level 0. The entry with "4x" and the one without an id are left out,
  // which accounts for the two errors expected below.
  u.LoadUnlockables(Catalogue("U", {"<u id=\"a\" name=\"A\"><LevelRequired>4</LevelRequired></u>",
                                    "<u id=\"noLevel\" name=\"N\" />",
                                    "<u id=\"b\" name=\"B\"><LevelRequired>9</LevelRequired>"
                                    "<LevelRequired>4</LevelRequired></u>",
                                    "<u id=\"bad\" name=\"X\"><LevelRequired>4x</LevelRequired></u>",
                                    "<u name=\"no id\"><LevelRequired>4</LevelRequired></u>"}),
                    "test");
  EXPECT_EQ(Ids(u.GetUnlockablesFor(4)), (std::vector<std::string>{"a", "b"})) << "the last level given counts";
  EXPECT_TRUE(u.GetUnlockablesFor(9).empty());
  EXPECT_EQ(Ids(u.GetUnlockablesFor(0)), std::vector<std::string>{"noLevel"});
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

TEST_F(UnlockablesTest, AnUnreadableListLeavesNoScenesAndOneLine) {
  UnlockablesManager& u = UnlockablesManager::Instance();
  // The text breaks off inside an element that already names an id and a level, so an empty result
  // shows that no half-read entry is kept.
  u.LoadUnlockables("<U><u id=\"a\"><LevelRequired>2", "broken");
  EXPECT_TRUE(u.Unlockables().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  u.m_UnlockablesDataXML = "xml/NoSuchFile.xml";
  bool called = false;
  u.Init([&] { called = true; });
  EXPECT_TRUE(called) << "start-up goes on without the scenes";
  // The capture is not cleared in between: one error from the broken text plus one from the
  // missing file.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  // Level 2 is the level named in the broken text, so a leftover entry would open the pop-up here.
  SetLevel(2);
  u.CheckForUnlocks();
  EXPECT_EQ(OpenMenu(), nullptr);
}

TEST_F(UnlockablesTest, TheLevelsScenesOpenThePopUpGlidingBackToTheStart) {
  UnlockablesManager& u = UnlockablesManager::Instance();
  // Three scenes share level 7 to fill the row; the one at level 8 is for the second opening at
  // the end.
  u.LoadUnlockables(Catalogue("U", {"<u id=\"one\" name=\"一\"><LevelRequired>7</LevelRequired></u>",
                                    "<u id=\"two\" name=\"二\"><LevelRequired>7</LevelRequired></u>",
                                    "<u id=\"three\" name=\"三\"><LevelRequired>7</LevelRequired></u>",
                                    "<u id=\"other\" name=\"四\"><LevelRequired>8</LevelRequired></u>"}),
                    "test");
  SetLevel(6);
  u.CheckForUnlocks();
  EXPECT_EQ(OpenMenu(), nullptr) << "a level without scenes opens nothing";
  SetLevel(7);
  u.CheckForUnlocks();
  UIUnlockablesMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->headerText->GetText(), "解锁新场景!");
  ASSERT_EQ(menu->itemsList.size(), 3u);
  std::vector<std::string> names;
  for (auto& tile : menu->itemsList) {
    ASSERT_TRUE(tile);
    // The tiles must hang under the menu's content object, which is the row the scroller moves.
    EXPECT_EQ(&tile->GetTransform().Parent()->Object(), menu->content.Get());
    names.push_back(tile->GetComponent<UIUnlockableItem>()->ItemNameText->GetText());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"一", "二", "三"}));
  engine::ScrollView* s = menu->scroller.Get();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->HorizontalNormalizedPosition(), 1.0f) << "the row opens at its end";
  // 0.5 s falls inside the glide, and the further 0.55 s brings the total to 1.05 s, just past its
  // one second. The wide bounds of 0.05 and 0.95 ask only that the row is under way, not which
  // easing it follows.
  StepSeconds(0.5);
  const float half = s->HorizontalNormalizedPosition();
  EXPECT_GT(half, 0.05f);
  EXPECT_LT(half, 0.95f);
  StepSeconds(0.55);
  EXPECT_FLOAT_EQ(s->HorizontalNormalizedPosition(), 0.0f) << "one second later it shows its start";

  // Closing returns the entries with the pop-up; the next opening starts
  // from an empty row.
  menu->CloseMenu();
  // Gives the closing time to finish before the menu is looked up again. The old pointer stays
  // usable because the pool hands the same menu object out again, as the check after the next
  // opening shows.
  StepSeconds(1.0);
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_TRUE(menu->itemsList.empty());
  SetLevel(8);
  u.CheckForUnlocks();
  ASSERT_EQ(OpenMenu(), menu);
  EXPECT_EQ(menu->itemsList.size(), 1u);
}

}  // namespace
}  // namespace game
