/*
 * Answers per-level difficulty questions from two data sets: the curves and the player-speed bands
 * of one cohort. The curve getters go through Curves(), which loads the files on first use, so
 * they work before Init. The speed bands are picked once, by Init or by the first
 * GetPlayerSpeedForLevel, and speedChosen_ records that.
 */
#include "game/run/game_difficulty_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/config.h"
#include "game/core/ui_splash_screen.h"
#include "game/services/brindle.h"

namespace game {

// Both files must parse; an exception from either leaves the manager's members untouched.
GameDifficultyData GameDifficultyManager::LoadData() {
  GameDifficultyData d;
  d.curves = ParseDifficultyCurves(Config::Load(kCurvesFile), kCurvesFile);
  d.speeds = ParseABSpeedDifficulty(Config::Load(kSpeedFile), kSpeedFile);
  return d;
}

// Leaves a speed curve that was already chosen in place; Init has to run again to pick from the
// new set.
void GameDifficultyManager::SetData(GameDifficultyData data) {
  curves_ = std::move(data.curves);
  m_ABSpeedDifficulty = std::move(data.speeds);
}

void GameDifficultyManager::EnsureData() {
  if (curves_) return;
  try {
    SetData(LoadData());
  } catch (const ConfigError& e) {
    engine::Log::ErrorF("GameDifficultyManager: {}; playing with the built-in curves", e.what());
    // Filling curves_ also ends the retries, since EnsureData returns early once it is set. The
    // speed data keeps what it held before.
    curves_ = DifficultyCurves{};
  }
}

const DifficultyCurves& GameDifficultyManager::Curves() {
  EnsureData();
  // The reference points into curves_, so do not keep it across a SetData call.
  return *curves_;
}

void GameDifficultyManager::Init(std::function<void()> callBack) {
  EnsureData();
  m_CurrentSpeedDifficulty = m_ABSpeedDifficulty.GetCorrectDifficultySpeedData(Brindle::GetPlayerCohort());
  speedChosen_ = true;
  UISplashScreen::UnRegisterSingleton(Object());
  // Runs last, when the speed curve is already chosen; an empty callback is allowed.
  if (callBack) callBack();
}

int GameDifficultyManager::GetTotalBlocksForLevel(int plevel, bool isbonus) {
  const DifficultyCurves& c = Curves();
  const BlockRange* range = &c.normalBlocks;
  if (isbonus) {
    range = &c.bonusBlocks;
  } else {
    // Pinned counts apply to normal levels only. With the built-in curves, normal level 11 returns
    // 8 without a draw.
    for (const FixedBlockCount& f : c.fixedBlockCounts)
      if (f.level == plevel) return f.blocks;
  }
  // Built-in normal level 12 gives 16.3 and 19.9, truncated to 16 and 19; the upper end is
  // excluded, so the draw yields 16 to 18.
  const int lower = static_cast<int>(range->min.At(plevel));
  const int upper = static_cast<int>(range->max.At(plevel));
  return engine::Random::Range(lower, upper);
}

float GameDifficultyManager::GetMinBlockDistance(int plevel) {
  const DifficultyCurves& c = Curves();
  // Level 1 returns the same value here and in GetMaxBlockDistance, so its range is a single
  // distance.
  return plevel == 1 ? c.firstLevelBlockDistance : c.minBlockDistance.At(plevel);
}

float GameDifficultyManager::GetMaxBlockDistance(int plevel) {
  const DifficultyCurves& c = Curves();
  return plevel == 1 ? c.firstLevelBlockDistance : c.maxBlockDistance.At(plevel);
}

// Rounded up, so a line falling towards 1 reaches it late: the built-in one gives 3.76 at level
// 10, returned as 4.
int GameDifficultyManager::GetColorChangeMinInterval(int plevel) {
  const DifficultyCurves& c = Curves();
  return plevel == 1 ? c.firstLevelColorChangeInterval
                     : static_cast<int>(std::ceil(c.minColorChangeInterval.At(plevel)));
}

int GameDifficultyManager::GetColorChangeMaxInterval(int plevel) {
  const DifficultyCurves& c = Curves();
  return plevel == 1 ? c.firstLevelColorChangeInterval
                     : static_cast<int>(std::ceil(c.maxColorChangeInterval.At(plevel)));
}

int GameDifficultyManager::GetMinCountToWrongColor(int plevel) {
  // Truncated, not rounded: the built-in line gives 6.67 at level 10, returned as 6.
  return static_cast<int>(Curves().minCountToWrongColor.At(plevel));
}

int GameDifficultyManager::GetMaxCountToWrongColor(int plevel) {
  return static_cast<int>(Curves().maxCountToWrongColor.At(plevel));
}

int GameDifficultyManager::GetMinWrongColorCount(int /*plevel*/) { return Curves().minWrongColorCount; }

// Changes in jumps: the built-in table gives 4 up to level 5 and 6 from level 6 on.
int GameDifficultyManager::GetMaxWrongColorCount(int plevel) { return Curves().maxWrongColorCount.At(plevel); }

int GameDifficultyManager::GetWrongColorAtStartChance(int plevel) {
  return Curves().wrongColorAtStartChance.At(plevel);
}

float GameDifficultyManager::GetFinalGameSpeedForLevel(int plevel, bool isbonus) {
  const DifficultyCurves& c = Curves();
  // Bonus levels ignore the level number and take one fixed speed.
  return isbonus ? c.bonusGameSpeed : c.gameSpeed.At(plevel);
}

float GameDifficultyManager::GetGameSpeedForFasterProgression(int plevel, bool isbonus) {
  return GetFinalGameSpeedForLevel(plevel, isbonus);
}

float GameDifficultyManager::GetPlayerSpeedForLevel(int plevel) {
  if (!speedChosen_) {
    // Asked before start-up chose the curve (a manager made on demand).
    EnsureData();
    m_CurrentSpeedDifficulty = m_ABSpeedDifficulty.GetCorrectDifficultySpeedData(Brindle::GetPlayerCohort());
    speedChosen_ = true;
  }
  const auto& bands = m_CurrentSpeedDifficulty.m_PlayerSpeedData;
  if (bands.empty()) {
    engine::Log::WarningF("GameDifficultyManager: the speed curve of cohort \"{}\" has no bands",
                          m_CurrentSpeedDifficulty.m_Cohort);
    // With no bands there is nothing to interpolate, so callers get a speed of 0.
    return 0.0f;
  }
  const PlayerSpeedData* band = m_CurrentSpeedDifficulty.GetPlayerSpeedDataByLevel(plevel);
  // Levels past the last band keep that band's top speed.
  if (!band) return bands.back().maxSpeed;
  // Equal ends would divide by zero below, so the band acts as a single jump at that level.
  if (band->minLevel == band->maxLevel) return plevel < band->minLevel ? band->startSpeed : band->maxSpeed;
  // Held at both ends: a band's speed range is the whole story for its levels.
  const float t = std::clamp((static_cast<float>(plevel) - static_cast<float>(band->minLevel)) /
                                 static_cast<float>(band->maxLevel - band->minLevel),
                             0.0f, 1.0f);
  // A band from level 10 at speed 5 to level 20 at speed 7 gives t = 0.5 and speed 6 at level 15.
  // A level beyond maxLevel but within maxDataLevel stays at 7.
  return band->startSpeed + (band->maxSpeed - band->startSpeed) * t;
}

}  // namespace game
