#pragma once
// The coin upgrades (kick force, maximum multiplier, offline earnings,
// running speed): turns the saved levels into the run's values, prices the
// next level and sells it. Also pays the offline earnings: the time of the
// last quit is stamped in the save, and the next main-level load of the
// offline cohort offers the coins earned since through
// "UI_OfflineRewardMenu".
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/data/upgrade_data.h"

namespace game {

struct CoinDetails;

class IncrementalManager final : public KESTO_OSTREL_Singleton<IncrementalManager>, public IInitCallBack {
 public:
  // The offline reward's rewarded video. None is named for it; this one is
  // ours.
  static constexpr const char* kOfflineVideo = "offline_mfzs";
  // Absences shorter than this pay nothing.
  static constexpr float kMinOfflineSeconds = 120.0f;

  static engine::Event<UpgradeType>& onUpgradeType();
  static engine::Event<>& EventOnOfflineEarnings();

  void OnCreate() override;
  void OnDestroy() override;
  void OnQuit() override;
  void Init(std::function<void()> callBack) override;

  const UpgradeData& GetUpgradeDataByType(UpgradeType type) const;
  int GetCurrUpgradeLevelFor(UpgradeType type) const;
  int GetNextUpgradeCostFor(UpgradeType type) const;
  bool IsNextUpgradeAvailableFor(UpgradeType type) const;
  std::string GetUpgradeTextFor(UpgradeType type) const;
  glm::vec4 GetColorForUpgrade(UpgradeType type) const;
  // Buys the next level (free with ignoreAvailability); calls back with
  // whether it was affordable before the call, which for a free level is
  // not whether the level rose.
  void UpgradeFor(UpgradeType type, bool ignoreAvailability, const std::function<void(bool)>& callback);

  float GetKickForceData() const;
  ScoreMultDetails GetScoreMultDetails() const;
  float GetIncrementalSpeed() const;
  float GetBaseSpeed() const;

  // The offline reward of the main level's load; public for the tests.
  void ProcessOfflineRewards();
  // The reward's details as the offline screen gets them.
  std::shared_ptr<CoinDetails> OfflineCoinDetails(int reward) const;

  const UpgradeAssets& Assets() const { return assets_; }
  // Tests price with their own curves.
  void SetAssets(const UpgradeAssets& assets) { assets_ = assets; }

 private:
  void OnSceneLoaded(const std::string& scene);
  void ClearStamp();
  UpgradeAssets assets_;
  bool loaded_ = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
