/*
 * Keeps the score of the current run and the multiplier applied to each gain. Gains come in
 * through IncreaseScore, which adds the points first and then, for a perfect row, moves one step
 * up the ladder loaded from the config. Losses go through DecreaseScore, and EndSession writes the
 * result into the statistics and clears the run. The three static events tell listeners about each
 * change, while Init ties the system to game start, wall breaks, wrong pieces and the X2 power-up.
 */
#include "game/run/scoring_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/core/config.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/audio_manager.h"
#include "game/track/multiplier_wall.h"

namespace game {

ComboScoreData ComboScoreData::Load() {
  const std::string file = "combo_score";
  const nlohmann::json j = Config::Load(file);
  ComboScoreData d;
  for (int v : Config::Get<std::vector<int>>(j, file, "m_ComboScoreValue")) {
    // A step of 0 would wipe out every gain made on it and a negative one would turn gains into
    // losses, so one bad value rejects the whole ladder.
    if (v < 1) throw ConfigError(file, "m_ComboScoreValue", "holds a multiplier below 1");
    d.m_ComboScoreValue.push_back({v});
  }
  if (d.m_ComboScoreValue.empty()) throw ConfigError(file, "m_ComboScoreValue", "must hold at least one step");
  return d;
}

engine::Event<>& ScoringSystem::onScoreUpdated() {
  static engine::Event<> e;
  return e;
}
// Carries the multiplier reached after the climb, not points, and the caller's _Show flag.
engine::Event<int, bool>& ScoringSystem::onPerfectScore() {
  static engine::Event<int, bool> e;
  return e;
}
// Carries the points after multiplication and the caller's _Show flag; a loss arrives here as a
// negative number.
engine::Event<int, bool>& ScoringSystem::onNormalScore() {
  static engine::Event<int, bool> e;
  return e;
}

void ScoringSystem::OnCreate() {
  SingletonCreationStep();
  // A ladder that already holds steps is kept. A config error is logged and replaced by a single
  // step of 1, so the game still runs and perfect rows simply don't raise the multiplier.
  if (m_ComboScoreData.m_ComboScoreValue.empty()) {
    try {
      m_ComboScoreData = ComboScoreData::Load();
    } catch (const ConfigError& e) {
      engine::Log::ErrorF("{}; the combo stays at 1", e.what());
      m_ComboScoreData.m_ComboScoreValue = {{1}};
    }
  }
  // Stays at 1 even when the first step is higher; ResetCombo brings in the first step's value
  // when the game starts.
  m_CurrentMultiplier = 1;
}

void ScoringSystem::OnDestroy() { subscriptions_.Clear(); }

void ScoringSystem::Init(std::function<void()> callBack) {
  if (callBack) callBack();
  // Init may run more than once: a second set of subscriptions would score each wall break twice.
  if (subscriptions_.Empty()) {
    subscriptions_.Add(GameManager::onGameStart(), this, &ScoringSystem::ResetCombo);
    subscriptions_.Add(MultiplierWall::EventOnBreak(), this, &ScoringSystem::OnWallBreak);
    subscriptions_.Add(PlayerController::onWrongStackPieceHit(), this, &ScoringSystem::ResetCombo);
    subscriptions_.Add(PowerUpsManager::onPowerUpStatus(), this, [this](const PowerUpData& data, bool active) {
      if (data.type == PowerUpType::X2) SetX2(active);
    });
  }
  UISplashScreen::UnRegisterSingleton(Object());
}

// Wall points are multiplied like any others, but they never climb the ladder.
void ScoringSystem::OnWallBreak(int score) { IncreaseScore(score, false, false); }

// Clamps the index to the ladder: with steps 1, 2, 4 an index of 5 gives 4 and -1 gives 1. The
// empty case must leave first, because std::clamp needs its upper bound not to lie below the lower
// one.
int ScoringSystem::LadderValue(int index) const {
  const auto& ladder = m_ComboScoreData.m_ComboScoreValue;
  if (ladder.empty()) return 1;
  return ladder[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(ladder.size()) - 1))].value;
}

int ScoringSystem::MaxValue() const {
  const auto& ladder = m_ComboScoreData.m_ComboScoreValue;
  return ladder.empty() ? 1 : ladder.back().value;
}

// The row that climbs is still paid at the old multiplier. With steps 1, 2, 3 and combo 0, perfect
// rows of 10 pay 10, 20, 30 and then 30 again, as the combo stops at the last step. Listeners of
// onScoreUpdated run last, when score, combo and multiplier are all final.
void ScoringSystem::IncreaseScore(int amt, bool _Show, bool isPerfect) {
  const int points = amt * m_CurrentMultiplier;
  sessionScore += points;
  onNormalScore().Raise(points, _Show);
  if (isPerfect) {
    const int last = static_cast<int>(m_ComboScoreData.m_ComboScoreValue.size()) - 1;
    combo = std::min(combo + 1, std::max(0, last));
    m_CurrentMultiplier = LadderValue(combo);
    AnalyticsManager& analytics = AnalyticsManager::Instance();
    analytics.AddNewEvent("ComboScoreValue", m_CurrentMultiplier);
    analytics.SendEvent("ComboScore");
    onPerfectScore().Raise(m_CurrentMultiplier, _Show);
  }
  onScoreUpdated().Raise();
}

void ScoringSystem::ResetCombo() {
  combo = 0;
  if (!x2PowerUpActive) m_CurrentMultiplier = LadderValue(0);
}

void ScoringSystem::SetX2(bool status) {
  // Only a change counts: an off without an on (a power-up ended twice, or
  // one that started before the scoring listened) must not halve the
  // multiplier to nothing and zero every later piece.
  if (status == x2PowerUpActive) return;
  x2PowerUpActive = status;
  m_CurrentMultiplier = status ? m_CurrentMultiplier * 2 : m_CurrentMultiplier / 2;
}

void ScoringSystem::DecreaseScore(int amt) {
  // Mended: the score never goes below 0; a negative one would show as
  // "+-N" on a won level and its coin grant would take coins away.
  sessionScore = std::max(0, sessionScore - amt);
  // The full amount is booked and announced even when the score has less to give: 50 off a score
  // of 30 leaves 0, but adds 50 to loseScore and raises -50.
  if (GameManager* gm = GameManager::Existing()) gm->loseScore += amt;
  onScoreUpdated().Raise();
  onNormalScore().Raise(-amt, true);
  if (AudioManager* audio = AudioManager::Existing()) audio->PlayAudioClip("UIError", 1.0f);
}

// Takes the value as it is, with no multiplier and no floor, and raises onScoreUpdated only.
void ScoringSystem::SetSessionScore(int score) {
  sessionScore = score;
  onScoreUpdated().Raise();
}

void ScoringSystem::EndSession() {
  GameDataManager& data = GameDataManager::Instance();
  const GameManager* gm = GameManager::Existing();
  // Without a game manager the run counts as a normal one. Other battle types leave the high score
  // alone but still feed the statistics.
  const bool normal = !gm || gm->battleType == BattleType::normal;
  if (normal) data.SetHighscore(sessionScore);
  GameStatistics& stats = GameStatistics::Instance();
  stats.LogIncreasingStat("STAT_PLAY_COUNT", 1);
  stats.LogIncreasingStat("STAT_CUMULATIVE_SCORE", sessionScore);
  // The play count is raised above, so the average includes this run. The division drops the
  // fraction: 1000 points over 3 plays give 333. The floor of 1 rules out dividing by zero.
  const int plays = std::max(1, stats.GetStatValue("STAT_PLAY_COUNT"));
  stats.SetStatValue("STAT_AVG_SCORE", stats.GetStatValue("STAT_CUMULATIVE_SCORE") / plays);
  stats.LogMaxStat("STAT_HIGHSCORE", data.GetHighscore());
  // The statistics only reach the file with a save; the run's counts must
  // not wait for a later change that may never come.
  data.Save();
  // Cleared only after the statistics have read it; no event is raised for this reset.
  sessionScore = 0;
  combo = 0;
}

}  // namespace game
