// The in-run display in the whole game headless: opened by the start of a
// run, it follows the run's score to the end trigger, and the trace shows
// the screens' lends and returns in the protocol's order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "game/core/object_pool.h"
#include "game/run/game_manager.h"
#include "game/run/obstacle.h"
#include "game/run/scoring_system.h"
#include "game/ui/ui_main_game.h"
#include "support/game_host_fixture.h"

namespace {

class InRunDisplayScenario : public kesto_test::GameHostTest {};

TEST_F(InRunDisplayScenario, TheDisplayFollowsTheRunFromItsStartToTheEndTrigger) {
  const auto file = dir / "ui_trace.jsonl";
  ASSERT_TRUE(engine::Trace::Open(file));
  auto* gm = &game::GameManager::Instance();
  // The menu's tap: the menu goes back, the run starts and opens the display.
  engine::SceneObject* menu = nullptr;
  for (engine::Transform* t : game::ObjectPool::Instance().GetTransform().Children())
    if (t->Object().Name() == "UI_MainMenu" && t->Object().ActiveSelf()) menu = &t->Object();
  ASSERT_NE(menu, nullptr) << "the menu is up before the run";
  game::ObjectPool::Instance().ReturnItemToPool(menu);
  StartFastShieldedRun();
  auto* display = gm->mainGameUI ? gm->mainGameUI->GetComponent<game::UIMainGame>() : nullptr;
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->ScoreText->GetText(), "0");
  bool ended = false;
  game::EndGameInit::onEndGameStart().Add(this, [&] { ended = true; });
  for (int i = 0; i < 60 * 120 && !ended && gm->isGameInProgress; ++i) Step();
  game::EndGameInit::onEndGameStart().RemoveAll(this);
  ASSERT_TRUE(ended);
  const int score = game::ScoringSystem::Instance().SessionScore();
  EXPECT_GT(score, 0);
  EXPECT_EQ(display->ScoreText->GetText(), std::to_string(score)) << "the label follows the session's score";
  EXPECT_TRUE(display->Object().ActiveInHierarchy()) << "still up at the end trigger";
  engine::Trace::Close();

  // Screens in the trace: the display lent as the run starts, the menu
  // returned once its exit has played and it is parked; every text lent
  // before it is returned, none returned twice.
  std::ifstream in(file);
  std::vector<std::string> screens;
  int textsOut = 0;
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line);
    if (j["ev"] != "ui") continue;
    const std::string name = j["name"];
    const bool open = j["open"];
    if (name == "UI_MainMenu" || name == "UI_MainGame") screens.push_back(name + (open ? ":open" : ":close"));
    if (name.rfind("UI_GenericText", 0) == 0) {
      textsOut += open ? 1 : -1;
      EXPECT_GE(textsOut, 0) << "a text returned that was not out";
    }
  }
  EXPECT_EQ(screens, (std::vector<std::string>{"UI_MainGame:open", "UI_MainMenu:close"}));
  ExpectNoWarnings();
}

}  // namespace
