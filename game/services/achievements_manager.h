#pragma once
// The game's achievements: each watches one statistic and is reported to the
// platform's game services when the statistic passes its threshold while the
// player is signed in. A successful report is remembered in a stored int
// under the achievement's id, so later updates skip it; a refresh (after
// sign-in) reports every earned one again.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

struct GameStat;

struct KESTO_Achievement {
  enum class UnlockCriteria { GT = 0, LT = 1, EQ = 2 };
  enum class AchievementType { Normal = 0, Incremental = 1 };

  std::string id;
  bool isAchieved = false;
  std::string associatedStatID;
  int unlockCount = 0;
  UnlockCriteria unlockCriteria = UnlockCriteria::GT;
  // An incremental achievement is never reported from a statistic update.
  AchievementType achievementType = AchievementType::Normal;

  bool IsMet(int statCount) const;
};

// The store-issued ids and the thresholds (assets/config/game_services.json).
struct GameServicesSettings {
  static constexpr const char* kFile = "game_services";
  struct Row {
    std::string id;
    std::string stat;
    int count = 0;
  };
  std::string leaderboardId;
  std::vector<Row> achievements;

  // Throws ConfigError naming the field.
  static GameServicesSettings Load();
};

class KESTO_AchievementsManager final : public KESTO_OSTREL_Singleton<KESTO_AchievementsManager>, public IInitCallBack {
 public:
  void Init(std::function<void()> callBack) override;
  void OnDisable() override;
  // Reports every achievement whose statistic meets its criterion, stored
  // flags and types notwithstanding.
  void RefreshAchievements();
  void DefineAchievement(const std::string& id, const std::string& statId, int count,
                         KESTO_Achievement::UnlockCriteria criteria, KESTO_Achievement::AchievementType type);

  // Statistic id -> its achievements in definition order (statistics in
  // the order first named).
  const std::vector<std::pair<std::string, std::vector<KESTO_Achievement*>>>& AchievementsDictionary() const {
    return achievementsDictionary;
  }
  KESTO_Achievement* Details(const std::string& id) const;

 private:
  void OnGameStatUpdated(const std::string& statId, GameStat* stat, int added);
  void Report(const KESTO_Achievement& a);

  std::vector<std::unique_ptr<KESTO_Achievement>> all_;
  std::vector<std::pair<std::string, std::vector<KESTO_Achievement*>>> achievementsDictionary;
  std::map<std::string, KESTO_Achievement*> achievementDetailsDict;
  engine::Subscriptions subscriptions_;
};

class SocialPlatformManager final : public KESTO_OSTREL_Singleton<SocialPlatformManager>, public IInitCallBack {
 public:
  std::string hs_lb_id_android;

  void Init(std::function<void()> callBack) override;
  // For buttons: sign in, re-report, post the high score, open the screen.
  void ShowLeaderboard();
  void ShowAchievements();
  void PostHighscore(int score);

 private:
  void SignInThen(const std::function<void()>& open);
};

}  // namespace game
