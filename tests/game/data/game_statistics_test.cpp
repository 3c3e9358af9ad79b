/*
 * Runs the shared statistics object against a real save file in a temporary folder and checks the
 * counts it loads, logs and writes back. The tests share one order: load the catalogue, start the
 * save data manager, which reads the file on disk, then initialise the statistics on top of it. A
 * file that a test wants loaded must therefore be written before Start(). Results are read through
 * GetStatValue, from the manager's live map, or by decoding the file again.
 */
#include "game/data/game_statistics.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/core/level_loader.h"
#include "game/data/save_file.h"
#include "game/run/scoring_system.h"
#include "tests/game/data/save_test_support.h"

namespace game {
namespace {

class GameStatisticsTest : public kesto_test::SaveDataTest {
 protected:
  GameStatistics& StartStatistics() {
    GameStatistics* s = &GameStatistics::Instance();
    s->Init(nullptr);
    return *s;
  }
};

TEST_F(GameStatisticsTest, LoadsSavedCountsOfDefinedStatisticsOnly) {
  // A file with two known counts and one statistic this version lacks.
  SaveData old;
  old.TimeData = "1226";
  old.GameStats = std::make_shared<GameStatMap>();
  // The saved text differs from the table's "Play Count", so the description check below shows
  // which of the two wins.
  old.GameStats->Set("STAT_PLAY_COUNT", GameStat("STAT_PLAY_COUNT", "old text", 12, "icon", false));
  old.GameStats->Set("STAT_HIGHSCORE", GameStat("STAT_HIGHSCORE", "Highscore", 300, "", true));
  old.GameStats->Set("STAT_RETIRED", GameStat("STAT_RETIRED", "gone", 5, "", true));
  kesto_test::SaveDataTest::WriteBytes(SavePath(), *EncodeSaveData(old));
  LoadCatalogue();
  GameDataManager& data = Start();
  GameStatistics& stats = StartStatistics();
  EXPECT_EQ(stats.GetStatValue(GameStatistics::PLAY_COUNT), 12);
  EXPECT_EQ(stats.GetStatValue(GameStatistics::HIGHSCORE), 300);
  EXPECT_EQ(stats.GetStatValue(GameStatistics::WORDS_COLLECTED), 0);
  EXPECT_EQ(stats.GetGameStat(GameStatistics::PLAY_COUNT)->statDescr, "Play Count")
      << "descriptions come from the table";
  EXPECT_EQ(stats.GetGameStat("STAT_RETIRED"), nullptr);

  data.Save();
  const auto saved = DecodeSaveData(ReadBytes(SavePath()));
  ASSERT_TRUE(saved);
  std::vector<std::string> ids;
  for (const auto& [id, s] : *saved->GameStats) ids.push_back(id);
  // The comparison includes order. The file held STAT_PLAY_COUNT before STAT_HIGHSCORE, yet the
  // save puts them the other way round, so file order is not kept. Defined statistics without a
  // saved count are written too, and STAT_RETIRED is dropped.
  EXPECT_EQ(ids, (std::vector<std::string>{"STAT_HIGHSCORE", "STAT_PLAY_COUNT", "STAT_AVG_SCORE",
                                           "STAT_CUMULATIVE_SCORE", "STAT_PLAY_TIME", "STAT_WORDS_COLLECTED",
                                           "STAT_PERFECT_SLIDER_STOPS", "STAT_LAST_PERFECT"}));
  EXPECT_EQ(saved->GameStats->Find("STAT_PLAY_COUNT")->Count(), 12);
}

TEST_F(GameStatisticsTest, LogOperationsFollowTheirEventRules) {
  LoadCatalogue();
  Start();
  GameStatistics& stats = StartStatistics();
  std::vector<std::pair<std::string, int>> events;
  GameStatistics::gameStatUpdated().Add(
      this, [&](const std::string& id, GameStat*, int amount) { events.emplace_back(id, amount); });
  const std::string h = GameStatistics::HIGHSCORE;
  struct Case {
    const char* what;
    std::function<void()> op;
    int count;
    bool event;
    // Compared only in rows where event is true; the 0 in silent rows is a filler.
    int event_amount;
  };
  // The rows depend on their order, since each starts from the count the previous one left: 5, 9,
  // 9, 9, 4, 40, 0, 7, 7. An event carries the amount passed in, not the resulting count: logging
  // 3 against a maximum of 9 reports 3.
  const Case cases[] = {
      {"increase", [&] { stats.LogIncreasingStat(h, 5); }, 5, true, 5},
      {"max higher", [&] { stats.LogMaxStat(h, 9); }, 9, true, 9},
      {"max lower still tells", [&] { stats.LogMaxStat(h, 3); }, 9, true, 3},
      {"min higher is silent", [&] { stats.LogMinStat(h, 20); }, 9, false, 0},
      {"min lower", [&] { stats.LogMinStat(h, 4); }, 4, true, 4},
      {"generic", [&] { stats.LogGenericStat(h, 40); }, 40, true, 40},
      {"reset is silent", [&] { stats.ResetStatValue(h); }, 0, false, 0},
      {"set is silent", [&] { stats.SetStatValue(h, 7); }, 7, false, 0},
      {"undefined id", [&] { stats.LogIncreasingStat(GameStatistics::DIAMONDS_COLLECTED, 1); }, 7, false, 0},
  };
  for (const Case& c : cases) {
    events.clear();
    c.op();
    EXPECT_EQ(stats.GetStatValue(h), c.count) << c.what;
    // Must be fatal, because back() on an empty vector is undefined.
    ASSERT_EQ(!events.empty(), c.event) << c.what;
    if (c.event) {
      EXPECT_EQ(events.back(), (std::pair<std::string, int>{h, c.event_amount})) << c.what;
    }
  }
  // The last row read h, so the undefined id itself is checked here: its increase by 1 was not
  // stored.
  EXPECT_EQ(stats.GetStatValue(GameStatistics::DIAMONDS_COLLECTED), 0);
  // The statistics map the save carries is the live one.
  EXPECT_EQ(GameDataManager::Instance().GetGameStats()->Find(h)->Count(), 7);
}

TEST_F(GameStatisticsTest, PlayTimeCountsRealSecondsSinceTheSceneLoaded) {
  LoadCatalogue();
  Start();
  GameStatistics& stats = StartStatistics();
  engine::Time::SetTimeScale(0.0f);  // a paused game still plays in real time
  StepSeconds(2.6);
  LevelLoader::beforeLevelLoad().Raise("MainLevel");
  EXPECT_EQ(stats.GetStatValue(GameStatistics::PLAY_TIME), 2) << "whole seconds, truncated";
  LevelLoader::afterLevelLoad().Raise("MainLevel");
  // This stretch adds 1, making 2 + 1 = 3. Had the load event not restarted the count, it would
  // measure 2.6 + 1.5 = 4.1 seconds and add 4.
  StepSeconds(1.5);
  LevelLoader::beforeLevelLoad().Raise("MainLevel");
  EXPECT_EQ(stats.GetStatValue(GameStatistics::PLAY_TIME), 3) << "counted from the last load";
}

TEST_F(GameStatisticsTest, OverwrittenSaveDataReloadsTheCounts) {
  LoadCatalogue();
  GameDataManager& data = Start();
  GameStatistics& stats = StartStatistics();
  SaveData other;
  other.TimeData = "1226";
  other.GameStats = std::make_shared<GameStatMap>();
  other.GameStats->Set("STAT_WORDS_COLLECTED", GameStat("STAT_WORDS_COLLECTED", "", 6, "", false));
  // Init is not run again after this, so the overwrite itself has to bring the new count to the
  // running statistics.
  data.OverWriteSaveData(other);
  EXPECT_EQ(stats.GetStatValue(GameStatistics::WORDS_COLLECTED), 6);
}

TEST_F(GameStatisticsTest, FinishedRunsReachTheSaveFile) {
  LoadCatalogue();
  Start();
  StartStatistics();
  auto* scoring = world.CreateObject("scoring").AddComponent<ScoringSystem>();
  // Three runs give a sum of 10 + 15 + 20 = 45, an average of 45 / 3 = 15 and a best of 20. No
  // test code calls Save, so ending the sessions must be enough to put these on disk.
  for (const int score : {10, 15, 20}) {
    scoring->SetSessionScore(score);
    scoring->EndSession();
  }
  const auto saved = DecodeSaveData(ReadBytes(SavePath()));
  ASSERT_TRUE(saved) << saved.error();
  ASSERT_TRUE(saved->GameStats);
  // Gives -1 for a missing id, which keeps it apart from a statistic saved with a count of 0.
  const auto count = [&](const char* id) {
    const GameStat* s = saved->GameStats->Find(id);
    return s ? s->Count() : -1;
  };
  EXPECT_EQ(count("STAT_PLAY_COUNT"), 3);
  EXPECT_EQ(count("STAT_CUMULATIVE_SCORE"), 45);
  EXPECT_EQ(count("STAT_AVG_SCORE"), 15);
  EXPECT_EQ(count("STAT_HIGHSCORE"), 20);
}

}  // namespace
}  // namespace game
