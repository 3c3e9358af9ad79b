/*
 * Keeps named counters in one live map and shares that map with GameDataManager, so the counts
 * reach the disk with its next save; nothing here writes by itself. Init defines the counters at
 * zero, fills in the saved counts and hands the map over, so the save must be loaded by then. Play
 * time is measured from the end of one level load to the start of the next.
 */
#include "game/data/game_statistics.h"

#include <cmath>
#include <limits>

#include "engine/core/world.h"
#include "game/core/level_loader.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"

namespace game {

GameStatistics::GameStatisticEvent& GameStatistics::gameStatUpdated() {
  static GameStatisticEvent e;
  return e;
}

void GameStatistics::OnCreate() {
  SingletonCreationStep();
  // Start of the first play-time span, until a finished level load sets a new one.
  lastSceneLoad_ = GetWorld().GetTime().unscaled_time;
}

void GameStatistics::OnEnable() {
  subscriptions_.Add(LevelLoader::beforeLevelLoad(), this, &GameStatistics::OnBeforeLevelLoad);
  subscriptions_.Add(LevelLoader::afterLevelLoad(), this, &GameStatistics::OnAfterLevelLoad);
  subscriptions_.Add(GameDataManager::gameSaveUpdated(), this, &GameStatistics::OnGameSaveUpdated);
}

void GameStatistics::OnDisable() { subscriptions_.Clear(); }

void GameStatistics::Init(std::function<void()> callBack) {
  DefineStats();
  LoadCounts();
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

// Puts all counts back to zero, so LoadCounts has to follow.
void GameStatistics::DefineStats() {
  statsDict_->Clear();
  const struct {
    const char* id;
    const char* description;
    bool visible;
  } defs[] = {{HIGHSCORE, "Highscore", true},
              {PLAY_COUNT, "Play Count", true},
              {AVG_SCORE, "Avg Score", true},
              {CUMULATIVE_SCORE, "Total Score Sum", true},
              {PLAY_TIME, "Time Played", false},
              {WORDS_COLLECTED, "Words Collected", false},
              {PERFECT_SLIDER_STOPS, "Perfect Kicks", false},
              {LAST_PERFECT, "Last Perfect", false}};
  for (const auto& d : defs) statsDict_->Set(d.id, GameStat(d.id, d.description, 0, "", d.visible));
}

// Takes only the counts from the save. Descriptions and visibility come from DefineStats, saved
// ids without a definition are dropped, and a counter with no saved entry keeps its present count.
void GameStatistics::LoadCounts() {
  if (const auto saved = GameDataManager::Instance().GetGameStats())
    for (const auto& [id, stat] : *saved)
      if (GameStat* live = statsDict_->Find(id)) live->SetCount(stat.Count());
  HandOver();
}

// Repeated after changes because a fresh game or a merge in GameDataManager puts another map in
// place of this one.
void GameStatistics::HandOver() { GameDataManager::Instance().SaveStats(statsDict_); }

// Listeners receive the amount added, not the new total; the total can be read from the passed
// statistic.
void GameStatistics::LogIncreasingStat(const std::string& id, int amount) {
  GameStat* s = statsDict_->Find(id);
  if (s == nullptr) return;
  s->IncreaseStatValue(amount);
  gameStatUpdated().Raise(id, s, amount);
  HandOver();
}

void GameStatistics::LogMaxStat(const std::string& id, int amount) {
  GameStat* s = statsDict_->Find(id);
  if (s == nullptr) return;
  // With a count of 50, an amount of 30 leaves 50, yet listeners are still told of the 30.
  // LogMinStat raises its event only when the count drops.
  if (amount > s->Count()) s->SetCount(amount);
  gameStatUpdated().Raise(id, s, amount);
  HandOver();
}

void GameStatistics::LogMinStat(const std::string& id, int amount) {
  GameStat* s = statsDict_->Find(id);
  if (s == nullptr) return;
  if (amount < s->Count()) {
    s->SetCount(amount);
    gameStatUpdated().Raise(id, s, amount);
  }
  HandOver();
}

void GameStatistics::LogGenericStat(const std::string& id, int amount) {
  GameStat* s = statsDict_->Find(id);
  if (s == nullptr) return;
  s->SetCount(amount);
  gameStatUpdated().Raise(id, s, amount);
  HandOver();
}

void GameStatistics::ResetStatValue(const std::string& id) {
  GameStat* s = statsDict_->Find(id);
  if (s == nullptr) return;
  s->SetCount(0);
  HandOver();
}

// Quiet variant: it raises no event and does not hand the map over.
void GameStatistics::SetStatValue(const std::string& id, int amount) {
  if (GameStat* s = statsDict_->Find(id)) s->SetCount(amount);
}

int GameStatistics::GetStatValue(const std::string& id) const {
  const GameStat* s = statsDict_->Find(id);
  return s ? s->Count() : 0;
}

// Gives null for an unknown id. The pointer leads into the live map and must not be kept across
// Init, which clears that map.
GameStat* GameStatistics::GetGameStat(const std::string& id) { return statsDict_->Find(id); }

void GameStatistics::OnBeforeLevelLoad(const std::string&) {
  const double elapsed = GetWorld().GetTime().unscaled_time - lastSceneLoad_;
  // Drops the fraction, so 12.9 seconds count as 12, and treats a negative span as 0. The limit is
  // applied before the cast because converting a double beyond the int range is undefined.
  const double whole = std::floor(std::max(0.0, elapsed));
  const int seconds = whole >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                                    : static_cast<int>(whole);
  LogIncreasingStat(PLAY_TIME, seconds);
}

void GameStatistics::OnAfterLevelLoad(const std::string&) { lastSceneLoad_ = GetWorld().GetTime().unscaled_time; }

void GameStatistics::OnGameSaveUpdated() { LoadCounts(); }

}  // namespace game
