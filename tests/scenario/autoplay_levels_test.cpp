// The test bot plays whole levels headless, only through pointer input:
// it starts the run, collects its colour and reaches the end trigger, then
// taps through the end game and the result screens to the next level.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/random.h"
#include "game/core/current_game.h"
#include "game/data/game_data_manager.h"
#include "game/data/save_file.h"
#include "game/data/virtual_storage.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"
#include "game/ui/ui_main_menu.h"
#include "support/game_host_fixture.h"

namespace {

class AutoplayLevels : public kesto_test::GameHostTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayLevels, TheBotPlaysTheLevelToTheEndTrigger) {
  const int level = GetParam();
  engine::Random::Seed(7000 + static_cast<std::uint64_t>(level));
  LoadLevel(level);
  ASSERT_EQ(game::CurrentGame::level, level);

  int added = 0, removed = 0, endGames = 0;
  game::PlayerController::onStackPieceAdded().Add(this, [&](const game::StackPieceInfo& i) {
    if (!i.isPreview) ++added;
  });
  game::PlayerController::onStackPieceRemoved().Add(this, [&](const game::StackPieceInfo&) { ++removed; });
  game::EndGameInit::onEndGameStart().Add(this, [&] { ++endGames; });

  app::AutoPlayer& bot = host->EnableAutoplay();
  // A generous limit: a level takes well under a minute of play.
  for (int i = 0; i < 60 * 180 && bot.EndsReached() == 0 && bot.RunsLost() == 0; ++i) Step();

  game::PlayerController* pc = game::GameManager::Instance().LocalPlayerController();
  ASSERT_NE(pc, nullptr);
  EXPECT_EQ(bot.RunsStarted(), 1);
  EXPECT_TRUE(bot.StartedByTap()) << "the menu's tap starts the run";
  EXPECT_EQ(bot.RunsLost(), 0) << "level " << level << ": lost with " << pc->piecesList.size() << " pieces after "
                               << bot.WrongHits() << " wrong colours";
  ASSERT_EQ(bot.EndsReached(), 1) << "level " << level;
  EXPECT_EQ(endGames, 1);
  // It got there by steering: pressing, collecting, and with pieces left.
  EXPECT_GT(bot.Presses(), 0);
  EXPECT_GT(added, 0);
  // Stack obstacles (bars across the whole road on later levels) knock
  // pieces off without a removal; the rest are still carried.
  EXPECT_LE(static_cast<int>(pc->piecesList.size()), added - removed);
  int carried = 0;
  for (const auto& piece : pc->piecesList)
    if (piece && piece->IsStackPiece()) ++carried;
  EXPECT_GT(carried, 0);
  EXPECT_GT(game::ScoringSystem::Instance().SessionScore(), 0);
  // And it steered clear of the other colours: running straight ahead
  // meets dozens of them on these levels; a few may lie where the lanes
  // leave no way round in time.
  EXPECT_LE(bot.WrongHits(), 3) << "level " << level;
  RecordProperty("collected", added);
  RecordProperty("wrongHits", bot.WrongHits());
  RecordProperty("frames", static_cast<int>(host->World().GetTime().frame_count));

  game::PlayerController::onStackPieceAdded().RemoveAll(this);
  game::PlayerController::onStackPieceRemoved().RemoveAll(this);
  game::EndGameInit::onEndGameStart().RemoveAll(this);
}

long long Coins() {
  return game::KESTOVirtualStorage::VirtualStorage::GetItemBalance(
      game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID);
}

// The whole loop: the kick, the zone, the score panel, level complete and
// the settle, until the next level's menu waits with the level and the coins
// saved.
TEST_P(AutoplayLevels, TheBotWinsTheLevelAndWaitsOnTheNextLevelsMenu) {
  const int level = GetParam();
  engine::Random::Seed(7000 + static_cast<std::uint64_t>(level));
  LoadLevel(level);
  const long long coinsBefore = Coins();
  int won = -1;
  game::GameManager::onLevelFinished().Add(this, [&](int finished) { won = finished; });
  app::AutoPlayer& bot = host->EnableAutoplay();
  bool reloaded = false;
  host->World().sceneLoaded.Add(this, [&](const std::string&) { reloaded = true; });
  for (int i = 0; i < 60 * 300 && !reloaded && bot.RunsLost() == 0; ++i) Step();
  host->World().sceneLoaded.RemoveAll(this);
  game::GameManager::onLevelFinished().RemoveAll(this);
  EXPECT_EQ(bot.RunsLost(), 0) << "level " << level;
  ASSERT_TRUE(reloaded) << "level " << level << " never reached its next level";
  // The next level's menu comes up (the bot taps it again soon after).
  game::UIMainMenu* menu = nullptr;
  for (int i = 0; i < 120 && !menu; ++i) {
    Step();
    menu = host->World().FindObjectOfType<game::UIMainMenu>();
  }
  ASSERT_NE(menu, nullptr) << "level " << level;
  EXPECT_EQ(won, level);
  EXPECT_EQ(game::CurrentGame::level, level + 1);
  EXPECT_GT(Coins(), coinsBefore) << "the level paid its coins";
  std::ifstream in(game::GameDataManager::Instance().FilePath(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const auto saved = game::DecodeSaveData(bytes.str());
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(saved->playerData);
  EXPECT_EQ(saved->playerData->Level, level + 1);
}

INSTANTIATE_TEST_SUITE_P(OneToTen, AutoplayLevels, ::testing::Range(1, 11),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

// The executable's way: --autoplay and --trace on the command line's
// options; the trace tells where the bot started the run and where the end
// trigger was reached.
TEST(AutoplayTrace, TheTraceTellsTheStartByTapAndTheEnd) {
  const auto dir = std::filesystem::temp_directory_path() / ("kesto_autoplay_trace_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  app::Options o;
  o.headless = true;
  o.autoplay = true;
  o.data_dir = (dir / "data").string();
  o.trace = (dir / "trace.jsonl").string();
  std::filesystem::create_directories(dir);
  {
    app::Host host(o);
    ASSERT_TRUE(host.Start());
    ASSERT_NE(host.Autoplay(), nullptr);
    for (int i = 0; i < 60 * 180 && host.Autoplay()->EndsReached() == 0; ++i) host.Frame(1.0 / 60.0);
    host.Shutdown();
  }
  std::ifstream in(o.trace);
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    if (j.value("ev", "") == "autoplay") events.push_back(j);
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["action"], "start");
  EXPECT_EQ(events[0]["by"], "tap");
  EXPECT_EQ(events[0]["level"], 1);
  EXPECT_EQ(events[1]["action"], "end");
  EXPECT_EQ(events[1]["level"], 1);
  EXPECT_GT(events[1]["pieces"].get<int>(), 0);
  EXPECT_EQ(events[1]["score"], events[1]["pieces"]) << "one point a piece on level 1";
  EXPECT_GT(events[1]["f"].get<long long>(), events[0]["f"].get<long long>());
  std::filesystem::remove_all(dir);
}

}  // namespace
