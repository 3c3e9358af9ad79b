#pragma once
// The per-level curves that shape a level's track: how many platforms lie
// before the finish, how far apart they start, how often colour gates come
// and how single-lane multicolour platforms mix wrong colours in. Every
// curve is a fixed function of the player's level; only the platform count
// draws from the engine's random generator.
//
// The runner's speed does not come from here (it follows the speed
// upgrade). The game-speed ladder and the cohort speed curve are kept for
// the places that want a level-based pace.
#include <functional>
#include <optional>

#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/run/ab_speed_difficulty.h"
#include "game/run/difficulty_curves.h"

namespace game {

// Both configuration assets of the manager.
struct GameDifficultyData {
  DifficultyCurves curves;
  ABSpeedDifficulty speeds;
};

class GameDifficultyManager final : public KESTO_OSTREL_Singleton<GameDifficultyManager>, public IInitCallBack {
 public:
  static constexpr const char* kCurvesFile = "difficulty";
  static constexpr const char* kSpeedFile = "speed_difficulty";

  // config/difficulty.json and config/speed_difficulty.json; throws
  // ConfigError naming the bad file and field.
  static GameDifficultyData LoadData();

  ABSpeedDifficulty m_ABSpeedDifficulty;
  // Chosen for the player's cohort at start-up.
  DifficultySpeedData m_CurrentSpeedDifficulty;
  static inline int currentDifficultyParam = 1;

  // Set by the manager template from the checked files. A manager that was
  // never given its data reads the files itself on first use, and keeps the
  // built-in tuning (logged) when they are bad.
  void SetData(GameDifficultyData data);

  void Init(std::function<void()> callBack) override;

  // Platforms before the finish. Bonus levels first, then the pinned
  // levels, else a draw over [lower, upper).
  int GetTotalBlocksForLevel(int plevel, bool isbonus);
  float GetMinBlockDistance(int plevel);
  float GetMaxBlockDistance(int plevel);
  int GetColorChangeMinInterval(int plevel);
  int GetColorChangeMaxInterval(int plevel);
  int GetMinCountToWrongColor(int plevel);
  int GetMaxCountToWrongColor(int plevel);
  int GetMinWrongColorCount(int plevel);
  int GetMaxWrongColorCount(int plevel);
  // Percent.
  int GetWrongColorAtStartChance(int plevel);

  // The game-speed ladder; both names give the same pace.
  float GetFinalGameSpeedForLevel(int plevel, bool isbonus);
  float GetGameSpeedForFasterProgression(int plevel, bool isbonus);

  // The chosen cohort curve at a level: its band's speed moves from
  // startSpeed at minLevel to maxSpeed at maxLevel and stays there. Past the
  // last band the last band's top speed holds; a curve without bands gives
  // 0 (logged).
  float GetPlayerSpeedForLevel(int plevel);

  const DifficultyCurves& Curves();

 private:
  void EnsureData();

  std::optional<DifficultyCurves> curves_;
  bool speedChosen_ = false;
};

}  // namespace game
