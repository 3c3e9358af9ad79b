// A won level that moves the player onto a level with new scenes announces
// them, unless the cohort counts the level another way.
#include <gtest/gtest.h>

#include "game/data/unlockables_manager.h"
#include "game/ui/ui_unlockables_menu.h"
#include "support/game_host_fixture.h"

namespace {

class UnlockablesScenario : public kesto_test::GameHostTest {
 protected:
  game::UIUnlockablesMenu* Shown() {
    for (auto* m : host->World().FindObjectsOfType<game::UIUnlockablesMenu>(false))
      if (m->Object().ActiveInHierarchy()) return m;
    return nullptr;
  }
  // Wins the level before the given one; the stages then move on to it.
  void WinLevelBefore(int level) {
    LoadLevel(level - 1);
    game::GameManager::Instance().LevelFinished();
    Step(2);
    ASSERT_EQ(game::GameDataManager::Instance().GetPlayerLevel(), level);
  }
};

TEST_F(UnlockablesScenario, WinningTheLevelBeforeAListedOneShowsItsScenes) {
  WinLevelBefore(10);
  game::UIUnlockablesMenu* menu = Shown();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->itemsList.size(), 2u);
  EXPECT_EQ(menu->itemsList[0]->GetComponent<game::UIUnlockableItem>()->Details().id, "SceneSnow");
  EXPECT_EQ(menu->itemsList[1]->GetComponent<game::UIUnlockableItem>()->Details().id, "SceneOcean");
}

TEST_F(UnlockablesScenario, ALevelWithoutScenesShowsNothing) {
  WinLevelBefore(4);
  EXPECT_EQ(Shown(), nullptr);
}

class UnlockablesCounterScenario : public UnlockablesScenario {
 protected:
  void SetUp() override {
    cohort = "CounterVersion";
    UnlockablesScenario::SetUp();
  }
};

TEST_F(UnlockablesCounterScenario, TheCounterCohortShowsNoScenes) {
  WinLevelBefore(10);
  EXPECT_EQ(Shown(), nullptr);
}

}  // namespace
