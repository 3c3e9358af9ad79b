// The test bot plays many levels one after another in one process, as a
// player does, through the executable's host.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/host.h"
#include "app/options.h"
#include "game/core/current_game.h"
#include "game/data/game_data_manager.h"
#include "game/data/save_file.h"
#include "game/data/virtual_storage.h"
#include "game/ui/ui_main_menu.h"

namespace {

long long Coins() {
  return game::KESTOVirtualStorage::VirtualStorage::GetItemBalance(
      game::KESTOVirtualStorage::VirtualAssets::COINS_ITEM_ID);
}

// Levels one after another in one process, as a player plays them: each
// level's end loads the next behind the loading screen, and what one level
// leaves behind (pooled pieces, the zone's chunks, screens, the camera) must
// not trip the next. Through the executable's host, with a fixed seed.
TEST(AutoplayInARow, TheBotPlaysLevelsOneToTenEachToTheNextMenu) {
  const auto dir = std::filesystem::temp_directory_path() / ("kesto_autoplay_row_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  app::Options o;
  o.headless = true;
  o.autoplay = true;
  o.seed = 7100;
  o.seed_given = true;
  o.data_dir = (dir / "data").string();
  o.trace = (dir / "trace.jsonl").string();
  long long coinsAfterLevel10 = 0;
  std::string savePath;
  {
    app::Host host(o);
    ASSERT_TRUE(host.Start());
    ASSERT_NE(host.Autoplay(), nullptr);
    const app::AutoPlayer& bot = *host.Autoplay();
    // Well over what ten levels take (about 2,500 frames each).
    for (int i = 0; i < 60 * 60 * 20 && game::CurrentGame::level <= 10 && bot.RunsLost() == 0; ++i)
      host.Frame(1.0 / 60.0);
    EXPECT_EQ(bot.RunsLost(), 0) << "lost on level " << game::CurrentGame::level;
    ASSERT_EQ(game::CurrentGame::level, 11) << "stalled on level " << game::CurrentGame::level << " with "
                                            << bot.RunsStarted() << " runs started, " << bot.EndsReached()
                                            << " ends reached";
    EXPECT_EQ(bot.RunsStarted(), 10);
    EXPECT_EQ(bot.EndsReached(), 10);
    // The eleventh level's menu comes up and waits for the tap.
    game::UIMainMenu* menu = nullptr;
    for (int i = 0; i < 120 && !menu; ++i) {
      host.Frame(1.0 / 60.0);
      menu = host.World().FindObjectOfType<game::UIMainMenu>();
    }
    EXPECT_NE(menu, nullptr);
    coinsAfterLevel10 = Coins();
    savePath = game::GameDataManager::Instance().FilePath();
    host.Shutdown();
  }
  // Every level paid once and was saved as it ended: the trace's saves and
  // the finished levels in order.
  std::ifstream in(o.trace);
  std::vector<int> finished;
  std::vector<std::string> startedBy;
  int menusOpened = 0, menusClosed = 0;
  for (std::string line; std::getline(in, line);) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << line;
    const std::string ev = j.value("ev", "");
    if (ev == "autoplay" && j.value("action", "") == "end") finished.push_back(j.value("level", 0));
    if (ev == "autoplay" && j.value("action", "") == "start") startedBy.push_back(j.value("by", ""));
    if (ev == "ui" && j.value("name", "") == "UI_MainMenu") ++(j.value("open", false) ? menusOpened : menusClosed);
  }
  EXPECT_EQ(finished, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Every run started from its menu's tap, and the menu left as it did: a
  // start screen left open lies over the whole run.
  EXPECT_EQ(startedBy, std::vector<std::string>(10, "tap"));
  EXPECT_EQ(menusOpened, 11);
  EXPECT_EQ(menusClosed, 10);
  EXPECT_GT(coinsAfterLevel10, 0);
  std::ifstream save(savePath, std::ios::binary);
  std::stringstream bytes;
  bytes << save.rdbuf();
  const auto saved = game::DecodeSaveData(bytes.str());
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(saved->playerData);
  EXPECT_EQ(saved->playerData->Level, 11);
  std::filesystem::remove_all(dir);
}

}  // namespace
