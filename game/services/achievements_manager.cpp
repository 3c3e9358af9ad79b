/*
 * Turns configured rows into achievements, indexes them by statistic and by id, and sends those
 * that are met to the platform's game service. Two paths lead to Report: a statistic update, which
 * looks only at that statistic's list, and a refresh, which walks all the lists. The two managers
 * load the same settings separately, and each logs a bad file and finishes its Init without them.
 * Both screens open through one shared sign-in step, which first catches up on achievements and
 * the high score.
 */
#include "game/services/achievements_manager.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/core/config.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/data/game_statistics.h"
#include "game/ui/ui_game_services_overlay.h"
#include "platform/social/game_service.h"

namespace game {

using platform::social::GameService;

// GT and LT are strict: with unlockCount 10 under GT, a count of 10 is not met and 11 is. EQ is
// missed if the statistic jumps over the value between two checks.
bool KESTO_Achievement::IsMet(int statCount) const {
  switch (unlockCriteria) {
    case UnlockCriteria::GT: return statCount > unlockCount;
    case UnlockCriteria::LT: return statCount < unlockCount;
    case UnlockCriteria::EQ: return statCount == unlockCount;
  }
  return false;
}

GameServicesSettings GameServicesSettings::Load() {
  const std::string file = kFile;
  const nlohmann::json j = Config::Load(file);
  GameServicesSettings s;
  s.leaderboardId = Config::Get<std::string>(j, file, "leaderboard");
  const auto rows = Config::Get<nlohmann::json>(j, file, "achievements");
  if (!rows.is_array()) throw ConfigError(file, "achievements", "is not a list");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Names the row in error messages by its zero-based index, so an error in the second row reads
    // "achievements[1]".
    const std::string where = "achievements[" + std::to_string(i) + "]";
    Row r;
    r.id = Config::Get<std::string>(rows[i], file, "id", where);
    r.stat = Config::Get<std::string>(rows[i], file, "stat", where);
    r.count = Config::Get<int>(rows[i], file, "count", where);
    // The id is also the key of the stored report flag.
    if (r.id.empty()) throw ConfigError(file, where + ".id", "is empty");
    // Compares with the rows already accepted: two rows with one id would share a stored flag, and
    // the later would replace the earlier in the id lookup.
    for (const Row& o : s.achievements)
      if (o.id == r.id) throw ConfigError(file, where + ".id", "repeats \"" + r.id + "\"");
    s.achievements.push_back(std::move(r));
  }
  // Reached only when every row has passed, so a caller gets the full list or an exception, never
  // part of the list.
  return s;
}

// ---- KESTO_AchievementsManager

void KESTO_AchievementsManager::Init(std::function<void()> callBack) {
  subscriptions_.Add(GameStatistics::gameStatUpdated(), this, &KESTO_AchievementsManager::OnGameStatUpdated);
  try {
    for (const auto& r : GameServicesSettings::Load().achievements)
      DefineAchievement(r.id, r.stat, r.count, KESTO_Achievement::UnlockCriteria::GT,
                        KESTO_Achievement::AchievementType::Normal);
  } catch (const ConfigError& e) {
    // Without its ids nothing can be reported; the game plays on.
    engine::Log::Error(std::string("Achievements are off: ") + e.what());
  }
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

void KESTO_AchievementsManager::OnDisable() { subscriptions_.Clear(); }

void KESTO_AchievementsManager::DefineAchievement(const std::string& id, const std::string& statId, int count,
                                                  KESTO_Achievement::UnlockCriteria criteria,
                                                  KESTO_Achievement::AchievementType type) {
  auto a = std::make_unique<KESTO_Achievement>();
  a->id = id;
  a->associatedStatID = statId;
  a->unlockCount = count;
  a->unlockCriteria = criteria;
  a->achievementType = type;
  auto it = std::find_if(achievementsDictionary.begin(), achievementsDictionary.end(),
                         [&](const auto& e) { return e.first == statId; });
  if (it == achievementsDictionary.end()) {
    achievementsDictionary.emplace_back(statId, std::vector<KESTO_Achievement*>{});
    // emplace_back may reallocate and invalidate iterators, so the new entry's position is taken
    // afresh.
    it = std::prev(achievementsDictionary.end());
  }
  // Both indexes hold plain pointers to an object that all_ owns; moving the unique_ptr into all_
  // leaves the object's address unchanged.
  it->second.push_back(a.get());
  achievementDetailsDict[id] = a.get();
  all_.push_back(std::move(a));
}

KESTO_Achievement* KESTO_AchievementsManager::Details(const std::string& id) const {
  const auto it = achievementDetailsDict.find(id);
  return it == achievementDetailsDict.end() ? nullptr : it->second;
}

void KESTO_AchievementsManager::Report(const KESTO_Achievement& a) {
  GameService& service = GameService::Get();
  if (!service.IsAuthenticated()) return;
  // The callback keeps its own copy of the id, so it does not need the achievement when the result
  // arrives. The flag is stored only on success, which leaves a failed report to be sent again by
  // a later update or refresh.
  const std::string id = a.id;
  service.ReportProgress(id, 100.0, [id](bool ok) {
    if (ok) engine::Prefs::SetInt(id, 1);
  });
}

void KESTO_AchievementsManager::OnGameStatUpdated(const std::string& statId, GameStat* stat, int) {
  if (!stat) return;
  const auto it = std::find_if(achievementsDictionary.begin(), achievementsDictionary.end(),
                               [&](const auto& e) { return e.first == statId; });
  if (it == achievementsDictionary.end()) return;
  for (const KESTO_Achievement* a : it->second) {
    // Without this check, a count that stays above its threshold would send a new report on every
    // update.
    if (engine::Prefs::GetInt(a->id, 0) == 1) continue;
    if (a->achievementType == KESTO_Achievement::AchievementType::Incremental) continue;
    if (a->IsMet(stat->Count())) Report(*a);
  }
}

void KESTO_AchievementsManager::RefreshAchievements() {
  GameStatistics* stats = GameStatistics::Existing();
  if (!stats) return;
  for (const auto& [statId, list] : achievementsDictionary) {
    for (const KESTO_Achievement* a : list) {
      if (a->associatedStatID.empty()) continue;
      const GameStat* stat = stats->GetGameStat(a->associatedStatID);
      if (stat && a->IsMet(stat->Count())) Report(*a);
    }
  }
}

// ---- SocialPlatformManager

void SocialPlatformManager::Init(std::function<void()> callBack) {
  try {
    hs_lb_id_android = GameServicesSettings::Load().leaderboardId;
  } catch (const ConfigError& e) {
    engine::Log::Error(std::string("The leaderboard is off: ") + e.what());
  }
  GameService& service = GameService::Get();
  service.Open(Config::DataDir() / GameService::kFileName);
  // The handler stays in the service after Init returns, so it holds a Ref and checks it on each
  // call instead of capturing this.
  engine::Ref<SocialPlatformManager> self(this);
  service.onShowScreen = [self](GameService::Screen screen) {
    if (SocialPlatformManager* m = self.Get()) UIGameServicesOverlay::Open(m->GetWorld(), screen);
  };
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

void SocialPlatformManager::SignInThen(const std::function<void()>& open) {
  engine::Ref<SocialPlatformManager> self(this);
  GameService::Get().Authenticate([self, open](bool ok) {
    SocialPlatformManager* m = self.Get();
    // After a failed sign-in, or once the manager is gone, nothing is sent and open is not called.
    if (!ok || !m) return;
    if (KESTO_AchievementsManager* a = KESTO_AchievementsManager::Existing()) a->RefreshAchievements();
    if (const GameDataManager* data = GameDataManager::Existing()) m->PostHighscore(data->GetHighscore());
    open();
  });
}

void SocialPlatformManager::ShowLeaderboard() {
  SignInThen([] { GameService::Get().ShowLeaderboardUI(); });
}

void SocialPlatformManager::ShowAchievements() {
  SignInThen([] { GameService::Get().ShowAchievementsUI(); });
}

void SocialPlatformManager::PostHighscore(int score) {
  GameService& service = GameService::Get();
  // The id stays empty when Init could not load the settings; scores are then dropped quietly.
  if (!service.IsAuthenticated() || hs_lb_id_android.empty()) return;
  service.ReportScore(score, hs_lb_id_android, nullptr);
}

}  // namespace game
