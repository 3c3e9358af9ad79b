// The game controller's handlers in the whole game: item picks, the shop
// closing, the endless sky, the styled in-run text and the frame rate.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/frame_rate.h"
#include "engine/core/trace.h"
#include "engine/render/material.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/run/sky_manager.h"
#include "game/track/color_changer.h"
#include "game/ui/shop_button.h"
#include "game/ui/ui_in_game_item.h"
#include "game/ui/ui_main_menu.h"
#include "support/game_host_fixture.h"

namespace {

using game::GameManager;
using game::InGameItem;

// Raises the events that the shop, the item buttons and the gates would raise, or calls the game
// manager directly, and checks what follows in scene loads, pooled menus, the sky material and the
// trace. The manager, the pool and the sky material are reached through global access, so a test
// that changes the battle type or adds a listener puts that back at its end. Effects that take
// time are checked after stepping the host, immediate ones right after the call.
class GameManagerScenario : public kesto_test::GameHostTest {
 protected:
  glm::vec4 SkyTop() const { return engine::MaterialLibrary::Find(GameManager::kSkyMaterial)->GetColor("_TopColor"); }
  // The sky's top colour that a landscape colour c gives.
  glm::vec4 SkyTopFor(const glm::vec4& c) {
    // The expected colour comes from the manager's own conversion, which writes to the shared
    // material. The old colour is put back so that measuring does not disturb the sky being
    // tested.
    const glm::vec4 keep = SkyTop();
    GameManager::Instance().ChangeLandscapeColor(c, true);
    const glm::vec4 out = SkyTop();
    engine::MaterialLibrary::Find(GameManager::kSkyMaterial)->SetColor("_TopColor", keep);
    return out;
  }
  static void ExpectNear(const glm::vec4& a, const glm::vec4& b) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-3) << "component " << i;
  }
};

TEST_F(GameManagerScenario, StartUpAsksForSixtyFramesASecond) { EXPECT_EQ(engine::Application::TargetFrameRate(), 60); }

TEST_F(GameManagerScenario, APickedItemReloadsTheLevelOrChangesTheRunner) {
  int loads = 0;
  // Only loads of the main level count. The listener holds a reference to the counter, so one
  // listener serves both cases and the counter is reset for each.
  host->World().sceneLoaded.Add(this, [&](const std::string& s) { loads += s == "MainLevel"; });
  struct Case {
    const char* id;
    InGameItem::ItemType type;
    int loads;
    bool new_runner;
  };
  for (const Case c : {Case{"StickmanPengke", InGameItem::ItemType::Character, 0, true},
                       Case{"Platform2", InGameItem::ItemType::Platform, 1, false}}) {
    SCOPED_TRACE(c.id);
    loads = 0;
    int changes = 0;
    GameManager::onCharacterChanged().Add(this, [&] { ++changes; });
    game::UIInGameItem::onItemSelected().Raise(c.id, c.type);
    // Removed before the end of the loop body, because the lambda refers to a counter that lives
    // for one round only.
    GameManager::onCharacterChanged().RemoveAll(this);
    EXPECT_EQ(changes, c.new_runner ? 1 : 0);
    if (c.new_runner) {
      EXPECT_EQ(game::GameDataManager::Instance().GetCurrentSelectedCharacter(), c.id);
    }
    // A reload needs frames to happen. The same wait shows that picking a character causes none.
    Step(120);
    EXPECT_EQ(loads, c.loads);
  }
  host->World().sceneLoaded.RemoveAll(this);
}

TEST_F(GameManagerScenario, ClosingTheShopBringsTheMainMenuBack) {
  game::ObjectPool* pool = &game::ObjectPool::Instance();
  const std::string ui = game::Tags::GetTagFor(game::Tags::GameTags::UI);
  // The copy count covers the whole pool, so the result is not a number of menus and only its
  // change means something. With 50 copies and 1 idle menu it is 49; taking that menu gives 50 - 0
  // = 50, and making a new one gives 51 - 1 = 50, so a menu brought into use adds 1 either way.
  auto menusInUse = [&] { return pool->CopyCount() - pool->IdleCount(ui, "UI_MainMenu"); };
  const std::size_t before = menusInUse();
  game::ShopButton::EventOnShopStateChanged().Raise(true);
  EXPECT_EQ(menusInUse(), before);
  game::ShopButton::EventOnShopStateChanged().Raise(false);
  EXPECT_EQ(menusInUse(), before + 1);
}

TEST_F(GameManagerScenario, AnEndlessLandscapeFadesToTheSkyAndFollowsItsChanges) {
  // Set before the load, so that the level comes up as an endless one.
  GameManager::Instance().battleType = game::BattleType::endless;
  LoadLevel(3);
  Step(60);
  // The main scene's sky drew its first one as the level loaded.
  game::SkyManager* sky = game::SkyManager::instance();
  ASSERT_NE(sky, nullptr);
  glm::vec4 drawn;
  ASSERT_TRUE(sky->GetColor(drawn));
  const glm::vec4 first = SkyTopFor(drawn);
  ExpectNear(SkyTop(), first);

  // A gate draws another sky.
  const int before = sky->lastIndex;
  game::ColorChanger::onTouch().Raise(10);
  ASSERT_NE(sky->lastIndex, before);
  glm::vec4 next;
  ASSERT_TRUE(sky->GetColor(next));
  // Worked out before stepping, to have the fade's target ready for both the early and the late
  // check.
  const glm::vec4 second = SkyTopFor(next);
  Step(2);
  EXPECT_NE(SkyTop(), second);  // a fade, not a switch
  Step(60);
  ExpectNear(SkyTop(), second);
  // The manager is a singleton, so the endless type would otherwise carry over to the next test.
  GameManager::Instance().battleType = game::BattleType::normal;
}

TEST_F(GameManagerScenario, StyledTextGoesToTheOpenInRunDisplayOnly) {
  const auto file = dir / "trace.jsonl";
  ASSERT_TRUE(engine::Trace::Open(file));
  auto* gm = &GameManager::Instance();
  gm->ShowStyledUIText("before", 70.0f, {0.0f, 450.0f});
  gm->StartGame();
  gm->ShowStyledUIText("Wall Broke ! \n +12", 70.0f, {0.0f, 450.0f});
  // Closed before reading, so that the records are in the file.
  engine::Trace::Close();
  std::ifstream in(file);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  EXPECT_EQ(text.find("\"before\""), std::string::npos);
  // JSON writes the line break as a backslash and an n, so the search looks for those two
  // characters and the record stays on one line.
  const auto at = text.find("Wall Broke ! \\n +12");
  ASSERT_NE(at, std::string::npos);
  // Cuts out the record around the match. With line breaks at 99 and 150 it takes 51 characters
  // from 100, the closing break included. On the first line rfind gives npos, and adding 1 wraps
  // to 0.
  const std::string line = text.substr(text.rfind('\n', at) + 1, text.find('\n', at) - text.rfind('\n', at));
  EXPECT_NE(line.find("\"style\":\"styled\""), std::string::npos) << line;
  EXPECT_NE(line.find("\"fontSize\":70"), std::string::npos) << line;
}

// A level reloaded in the middle of a run (the cheat menu's level jump)
// comes up with no run in progress, so its start screen starts one.
TEST_F(GameManagerScenario, AReloadInTheMiddleOfARunLeavesTheNextLevelStartable) {
  game::GameManager& gm = game::GameManager::Instance();
  gm.StartGame();
  Step(30);
  ASSERT_TRUE(gm.isGameInProgress);
  gm.RefreshLevel();
  game::UIMainMenu* menu = nullptr;
  for (int i = 0; i < 240 && !menu; ++i) {
    Step();
    // Waits for a menu that is active and fully opaque, as a pooled or still fading copy is not
    // yet the start screen a player could use.
    for (game::UIMainMenu* m : host->World().FindObjectsOfType<game::UIMainMenu>())
      if (m->Object().ActiveInHierarchy() && m->canvasGroup && m->canvasGroup->Alpha() == 1.0f) menu = m;
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(gm.isGameInProgress);
  menu->PlayGame();
  EXPECT_TRUE(gm.isGameInProgress);
}

}  // namespace
