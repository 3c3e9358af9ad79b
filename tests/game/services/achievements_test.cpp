// Achievements and the leaderboard through the desktop's game service: the
// six thresholds, each report remembered, sign-in from the show operations.
#include <gtest/gtest.h>

#include "engine/core/prefs.h"
#include "game/data/game_statistics.h"
#include "game/services/achievements_manager.h"
#include "game/ui/ui_game_services_overlay.h"
#include "platform/social/game_service.h"
#include "tests/game/data/save_test_support.h"

namespace game {
namespace {

using platform::social::GameService;

// One expected achievement: the statistic it watches, the count that must be exceeded, and the id
// it is reported and remembered under.
struct Row {
  const char* stat;
  int count;
  const char* id;
};
// The tests address rows by index: 0 to 2 are the high-score rows in rising order and 3 to 5 the
// play-count rows, so reordering them changes what those tests check.
constexpr Row kRows[] = {
    {GameStatistics::HIGHSCORE, 49, "CgkIkestoAchv00001"},  {GameStatistics::HIGHSCORE, 99, "CgkIkestoAchv00002"},
    {GameStatistics::HIGHSCORE, 299, "CgkIkestoAchv00003"}, {GameStatistics::PLAY_COUNT, 9, "CgkIkestoAchv00004"},
    {GameStatistics::PLAY_COUNT, 49, "CgkIkestoAchv00005"}, {GameStatistics::PLAY_COUNT, 199, "CgkIkestoAchv00006"},
};

class AchievementsTest : public kesto_test::SaveDataTest {
 protected:
  // Prefs are wiped before the managers start, so no achievement counts as already reported.
  // Sign-in is left to the tests, since several of them need to begin signed out.
  void SetUp() override {
    SaveDataTest::SetUp();
    engine::Prefs::DeleteAll();
    LoadCatalogue();
    Start();
    stats = &GameStatistics::Instance();
    stats->Init(nullptr);
    achievements = &KESTO_AchievementsManager::Instance();
    achievements->Init(nullptr);
    social = &SocialPlatformManager::Instance();
    social->Init(nullptr);
  }
  static void SignIn() { GameService::Get().Authenticate(nullptr); }
  // A reported achievement is remembered as the integer 1 under its own id; an absent key reads as
  // 0, meaning not reported.
  static bool Stored(const char* id) { return engine::Prefs::GetInt(id, 0) == 1; }

  GameStatistics* stats = nullptr;
  KESTO_AchievementsManager* achievements = nullptr;
  SocialPlatformManager* social = nullptr;
};

TEST_F(AchievementsTest, EachIsReportedOnlyAboveItsThreshold) {
  ASSERT_EQ(achievements->AchievementsDictionary().size(), 2u);
  SignIn();
  for (const Row& row : kRows) {
    // Below, at and above the count: for 49 these are 48, 49 and 50, and only 50 may earn the
    // achievement.
    for (const int value : {row.count - 1, row.count, row.count + 1}) {
      // Without this wipe, marks left by the previous value would still read as stored and hide a
      // wrong result.
      engine::Prefs::DeleteAll();
      GameStat stat(row.stat, "", value, "", true);
      // Raised directly instead of through the statistics, so the handler sees exactly this value,
      // even when it is lower than the one before.
      GameStatistics::gameStatUpdated().Raise(row.stat, &stat, 0);
      // Every achievement of that statistic is judged, not only this row.
      for (const Row& other : kRows) {
        // A high score of 100, for example, is above 49 and 99 but not 299, so the first two ids
        // are expected and no play-count id is.
        const bool expected = std::string(other.stat) == row.stat && value > other.count;
        EXPECT_EQ(Stored(other.id), expected) << row.stat << " at " << value << ", achievement " << other.id;
      }
    }
  }
}

TEST_F(AchievementsTest, AReportedAchievementIsSkippedByLaterUpdatesButARefreshReportsItAgain) {
  SignIn();
  const GameService& service = GameService::Get();
  stats->LogMaxStat(GameStatistics::HIGHSCORE, 100);
  EXPECT_EQ(service.ReportCount(kRows[0].id), 1);
  EXPECT_EQ(service.ReportCount(kRows[1].id), 1);
  EXPECT_EQ(service.ReportCount(kRows[2].id), 0);
  EXPECT_DOUBLE_EQ(service.Achievements().at(kRows[0].id), 100.0);
  // 120 passes the same two thresholds as 100 and still not 299, so unchanged counts can only come
  // from the remembered marks.
  stats->LogMaxStat(GameStatistics::HIGHSCORE, 120);
  EXPECT_EQ(service.ReportCount(kRows[0].id), 1) << "remembered: not reported again";
  EXPECT_EQ(service.ReportCount(kRows[1].id), 1);
  // A refresh passes over the remembered marks and judges the current statistics, so both earned
  // ids rise to 2.
  achievements->RefreshAchievements();
  EXPECT_EQ(service.ReportCount(kRows[0].id), 2);
  EXPECT_EQ(service.ReportCount(kRows[1].id), 2);
  EXPECT_EQ(service.ReportCount(kRows[3].id), 0) << "no games played yet";
}

// The mark may be written only after a successful report; written earlier, it would make later
// updates skip an achievement the service never received.
TEST_F(AchievementsTest, NothingIsStoredWhileSignedOutOrWhenAReportFails) {
  stats->LogMaxStat(GameStatistics::HIGHSCORE, 100);
  EXPECT_FALSE(Stored(kRows[0].id));
  EXPECT_EQ(GameService::Get().ReportCount(kRows[0].id), 0);
  SignIn();
  GameService::Get().SetReportAnswer(false);
  stats->LogMaxStat(GameStatistics::HIGHSCORE, 100);
  EXPECT_FALSE(Stored(kRows[0].id));
  GameService::Get().SetReportAnswer(true);
  // The same 100 is logged for the third time, so this also relies on an update being sent when
  // the maximum has not grown.
  stats->LogMaxStat(GameStatistics::HIGHSCORE, 100);
  EXPECT_TRUE(Stored(kRows[0].id)) << "a later update repeats the failed report";
}

TEST_F(AchievementsTest, OpeningTheLeaderboardSignsInReportsPostsTheHighScoreAndShowsWhatTheServiceHolds) {
  // The score is put into both the game data and the statistics. 321 is above 299, so all three
  // high-score achievements are due once sign-in succeeds.
  GameDataManager::Instance().SetHighscore(321);
  stats->LogMaxStat(GameStatistics::HIGHSCORE, 321);
  GameService& service = GameService::Get();
  EXPECT_FALSE(service.IsAuthenticated());
  social->ShowLeaderboard();
  EXPECT_TRUE(service.IsAuthenticated());
  EXPECT_TRUE(Stored(kRows[2].id)) << "earned before signing in, reported on the way";
  EXPECT_EQ(service.Scores().at(social->hs_lb_id_android), 321);
  EXPECT_EQ(service.ShownCount(GameService::Screen::Leaderboard), 1);
  auto overlays = world.FindObjectsOfType<UIGameServicesOverlay>();
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays[0]->Shown(), (std::vector<std::string>{"CgkIkestoBoard0001  321"}));
  overlays[0]->Close();
  // The closed overlay needs a frame to go away, or the search below would find two.
  Step(1);

  social->ShowAchievements();
  overlays = world.FindObjectsOfType<UIGameServicesOverlay>();
  ASSERT_EQ(overlays.size(), 1u);
  EXPECT_EQ(overlays[0]->Shown().size(), 3u) << "the three high-score achievements";

  // What the service holds survives a restart in its file.
  GameService fresh;
  // A second service reads the same file while the first is still alive, so the data must already
  // have been written without any closing step.
  fresh.Open(Config::DataDir() / GameService::kFileName);
  EXPECT_EQ(fresh.Scores().at("CgkIkestoBoard0001"), 321);
  EXPECT_EQ(fresh.Achievements().size(), 3u);
}

// Covers both ways in, showing a screen and posting a score: with sign-in refused, neither may
// leave a score, a shown screen or an overlay.
TEST_F(AchievementsTest, AFailedSignInOpensNothingAndPostsNothing) {
  GameService::Get().SetSignInAnswer(false);
  GameDataManager::Instance().SetHighscore(50);
  social->ShowAchievements();
  social->PostHighscore(50);
  EXPECT_TRUE(GameService::Get().Scores().empty());
  EXPECT_EQ(GameService::Get().ShownCount(GameService::Screen::Achievements), 0);
  EXPECT_TRUE(world.FindObjectsOfType<UIGameServicesOverlay>().empty());
}

TEST_F(AchievementsTest, ACorruptServiceFileIsKeptAsideAndTheServiceStartsAfresh) {
  const auto file = Config::DataDir() / GameService::kFileName;
  // The JSON breaks off where the value of scores should begin, so it cannot be parsed. Opening it
  // must log an error naming the file and leave one copy aside.
  WriteBytes(file, "{\"layout\": 1, \"scores\": ");
  GameService service;
  service.Open(file);
  EXPECT_TRUE(service.Scores().empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GameService::kFileName));
  EXPECT_EQ(Aside(GameService::kFileName).size(), 1u);
}

}  // namespace
}  // namespace game
