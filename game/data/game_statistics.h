#pragma once
// Eight counters of the player's history, stored inside the save file. The
// live map is the one the save data manager writes, so every save carries
// the current counts.
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/data/save_data.h"

namespace game {

class GameStatistics final : public KESTO_OSTREL_Singleton<GameStatistics>, public IInitCallBack {
 public:
  static constexpr const char* HIGHSCORE = "STAT_HIGHSCORE";
  static constexpr const char* PLAY_COUNT = "STAT_PLAY_COUNT";
  static constexpr const char* AVG_SCORE = "STAT_AVG_SCORE";
  static constexpr const char* CUMULATIVE_SCORE = "STAT_CUMULATIVE_SCORE";
  static constexpr const char* PLAY_TIME = "STAT_PLAY_TIME";
  static constexpr const char* WORDS_COLLECTED = "STAT_WORDS_COLLECTED";
  static constexpr const char* PERFECT_SLIDER_STOPS = "STAT_PERFECT_SLIDER_STOPS";
  static constexpr const char* LAST_PERFECT = "STAT_LAST_PERFECT";
  // Names no defined statistic; operations on it change nothing.
  static constexpr const char* DIAMONDS_COLLECTED = "STAT_DIAMONDS_COLLECTED";

  using GameStatisticEvent = engine::Event<const std::string&, GameStat*, int>;
  static GameStatisticEvent& gameStatUpdated();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Init(std::function<void()> callBack) override;

  void LogIncreasingStat(const std::string& id, int amount);
  void LogMaxStat(const std::string& id, int amount);
  void LogMinStat(const std::string& id, int amount);
  void LogGenericStat(const std::string& id, int amount);
  void ResetStatValue(const std::string& id);
  void SetStatValue(const std::string& id, int amount);
  int GetStatValue(const std::string& id) const;
  GameStat* GetGameStat(const std::string& id);

  const std::shared_ptr<GameStatMap>& StatsDict() const { return statsDict_; }

 private:
  engine::Subscriptions subscriptions_;
  void DefineStats();
  void LoadCounts();
  void HandOver();
  void OnBeforeLevelLoad(const std::string& scene);
  void OnAfterLevelLoad(const std::string& scene);
  void OnGameSaveUpdated();

  std::shared_ptr<GameStatMap> statsDict_ = std::make_shared<GameStatMap>();
  // Real (unscaled) seconds at the last scene load.
  double lastSceneLoad_ = 0.0;
};

}  // namespace game
