/*
 * Sells upgrade levels for coins, turns levels into kick force, speed and score multipliers, and
 * pays for time spent away. The levels live in GameDataManager's upgrade data; prices and curves
 * come from assets read in OnCreate and prepared by Init. UpgradeFor takes the price, raises the
 * level, saves and then tells listeners. Offline pay spans two sessions: OnQuit stores a UTC
 * stamp, and a later load of the main scene measures the gap, fills the earnings screen and clears
 * the stamp.
 */
#include "game/data/incremental_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <limits>
#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "game/core/config.h"
#include "game/core/constants.h"
#include "game/core/current_game.h"
#include "game/core/game_levels.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/core/ui_splash_screen.h"
#include "game/data/game_data_manager.h"
#include "game/data/virtual_storage.h"
#include "game/services/ab_test_manager.h"
#include "game/services/audio_manager.h"
#include "game/services/brindle.h"
#include "game/services/ostrel_managers.h"
#include "game/ui/coin_details.h"
#include "game/ui/ui_coins_panel.h"

namespace game {
namespace {

using platform::nrbf::DateTime;

constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

DateTime UtcNowStamp() {
  const auto since_epoch = engine::Clock::UtcNow().time_since_epoch();
  // A tick is 100 nanoseconds, hence the division: one second is 1,000,000,000 ns or 10,000,000
  // ticks.
  const std::int64_t ticks =
      kUnixEpochTicks + std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count() / 100;
  return DateTime::From(std::clamp<std::int64_t>(ticks, 0, DateTime::kMaxTicks), DateTime::Kind::Utc);
}

const char* StatEventId(UpgradeType type) {
  switch (type) {
    case UpgradeType::KickForce: return "kick";
    case UpgradeType::MaxScore: return "score";
    case UpgradeType::Offline: return "offline";
    case UpgradeType::Speed: return "speed";
  }
  return "";
}

// Null when there is no save data manager; callers then fall back to level 1 or skip the offline
// reward.
std::shared_ptr<GameUpgradesData> Levels() {
  GameDataManager* dm = GameDataManager::Existing();
  return dm ? dm->GetGameUpgradesData() : nullptr;
}

// Gives coins the same way the run does; the run's helper lives with the
// game controller, which the save layer does not reach.
void GiveCoins(int amount) {
  // Covers a reward of 0 and the extra of 0 that a multiplier of 1 gives.
  if (amount <= 0) return;
  KESTOVirtualStorage::VirtualStorage::GiveItem(CurrencyManager::ItemId(CurrencyType::Coins), amount);
}

}  // namespace

engine::Event<UpgradeType>& IncrementalManager::onUpgradeType() {
  static engine::Event<UpgradeType> e;
  return e;
}

engine::Event<>& IncrementalManager::EventOnOfflineEarnings() {
  static engine::Event<> e;
  return e;
}

void IncrementalManager::OnCreate() {
  SingletonCreationStep();
  // The creation step can leave this object dead, and then no assets are loaded for it.
  if (!Object().IsAlive()) return;
  try {
    // If this throws, assets_ keeps its default values and loaded_ is not set.
    assets_ = UpgradeAssets::Load();
    loaded_ = true;
  } catch (const std::exception& e) {
    // Start-up checks the file first; this is a file gone bad since.
    engine::Log::ErrorF("The upgrades cannot be read ({}); they keep their built-in prices", e.what());
  }
}

void IncrementalManager::OnDestroy() {
  subscriptions_.Clear();
  // The event is static and outlives this object, so its handlers are dropped here.
  EventOnOfflineEarnings().Clear();
}

void IncrementalManager::Init(std::function<void()> callBack) {
  // The check keeps a second Init from subscribing twice, which would run the offline reward twice
  // for one scene load.
  if (subscriptions_.Empty()) subscriptions_.Add(GetWorld().sceneLoaded, this, &IncrementalManager::OnSceneLoaded);
  assets_.kickForce.Init();
  assets_.maxScore.Init();
  assets_.offline.Init();
  assets_.speed.Init();
  assets_.bonusMultiplier.Init();
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

// Throws for a value outside the enum; the price, availability and colour queries pass that
// exception on.
const UpgradeData& IncrementalManager::GetUpgradeDataByType(UpgradeType type) const {
  switch (type) {
    case UpgradeType::KickForce: return assets_.kickForce;
    case UpgradeType::MaxScore: return assets_.maxScore;
    case UpgradeType::Offline: return assets_.offline;
    case UpgradeType::Speed: return assets_.speed;
  }
  throw std::out_of_range("no upgrade of type " + std::to_string(static_cast<int>(type)));
}

// Without save data every upgrade counts as level 1, so prices and speeds can still be worked out.
int IncrementalManager::GetCurrUpgradeLevelFor(UpgradeType type) const {
  const auto u = Levels();
  if (!u) return 1;
  switch (type) {
    case UpgradeType::KickForce: return u->KickForceLevel;
    case UpgradeType::MaxScore: return u->MaxScoreLevel;
    case UpgradeType::Offline: return u->OfflineEarningsLevel;
    case UpgradeType::Speed: return u->SpeedLevel();
  }
  throw std::out_of_range("no upgrade of type " + std::to_string(static_cast<int>(type)));
}

// The price follows from the current level, so it changes as soon as UpgradeFor raises that level.
int IncrementalManager::GetNextUpgradeCostFor(UpgradeType type) const {
  return GetUpgradeDataByType(type).GetNextUpgradeCost(GetCurrUpgradeLevelFor(type));
}

bool IncrementalManager::IsNextUpgradeAvailableFor(UpgradeType type) const {
  return CurrencyManager::CanPay(CurrencyType::Coins, GetNextUpgradeCostFor(type));
}

std::string IncrementalManager::GetUpgradeTextFor(UpgradeType type) const {
  const int level = GetCurrUpgradeLevelFor(type);
  // The score upgrade shows the asset's own label; the others show the plain level, such as "Lv.
  // 3".
  if (type == UpgradeType::MaxScore) return assets_.maxScore.Label(level);
  return "Lv. " + std::to_string(level);
}

// From the asset's text, so screens built before Init get it too.
glm::vec4 IncrementalManager::GetColorForUpgrade(UpgradeType type) const {
  return GetUpgradeDataByType(type).HexToColor();
}

// With ignoreAvailability the level rises without payment. Sound, save, event and callback follow
// even when nothing was raised, so listeners must read the level instead of assuming a rise.
void IncrementalManager::UpgradeFor(UpgradeType type, bool ignoreAvailability,
                                    const std::function<void(bool)>& callback) {
  // The flag in the preferences lets this event go out once. It marks the first attempt, as the
  // coins have not been checked yet.
  if (engine::Prefs::GetInt("FirstUpgrade", 0) == 0) {
    engine::Prefs::SetInt("FirstUpgrade", 1);
    Brindle::TrackCustomEvent("FirstUpgrade", {{"Level", CurrentGame::level}});
  }
  Brindle::TrackCustomEvent(Constants::Tracking::Upgrade::c_UPGRADE_ID,
                            {{Constants::Tracking::Upgrade::c_UPGRADE_TYPE_ID, UpgradeTypeName(type)}});
  // Must be read before the level rises, since afterwards it would answer for the price of the
  // following level.
  const bool affordable = IsNextUpgradeAvailableFor(type);
  GameDataManager& data = GameDataManager::Instance();
  std::shared_ptr<GameUpgradesData> u = data.GetGameUpgradesData();
  if (u && (affordable || ignoreAvailability)) {
    // Taken before the level goes up, so the player pays the price that was checked.
    if (!ignoreAvailability) CurrencyManager::ConsumeVirtualCurrency(CurrencyType::Coins, GetNextUpgradeCostFor(type));
    // Stops at the largest value, because adding one to it would overflow a signed integer.
    auto raised = [](std::int32_t level) {
      return level < std::numeric_limits<std::int32_t>::max() ? level + 1 : level;
    };
    switch (type) {
      case UpgradeType::KickForce: u->KickForceLevel = raised(u->KickForceLevel); break;
      case UpgradeType::MaxScore: u->MaxScoreLevel = raised(u->MaxScoreLevel); break;
      case UpgradeType::Offline: u->OfflineEarningsLevel = raised(u->OfflineEarningsLevel); break;
      case UpgradeType::Speed: u->SetSpeedLevel(raised(u->SpeedLevel())); break;
    }
    if (Ostrel::TjManager* tj = Ostrel::TjManager::Instance()) tj->TJCustomEvent(StatEventId(type), "levelUp");
  }
  AudioManager::Instance().PlayAudioClip("ChaChing", 1.0f);
  // The levels were changed in the live object, so this call serves to store them. If u is null,
  // the manager keeps its own data and still saves.
  data.SetGameUpgradesData(u);
  onUpgradeType().Raise(type);
  // Reports whether the coins sufficed, not whether the level rose: a free upgrade without enough
  // coins gives false.
  if (callback) callback(affordable);
}

float IncrementalManager::GetKickForceData() const {
  // Boss levels use this fixed level, so the player's own kick upgrade has no effect there.
  int level = Constants::Boss::c_KICK_LEVEL;
  if (!CurrentGame::isBossLevel) level = GetCurrUpgradeLevelFor(UpgradeType::KickForce);
  return assets_.kickForce.GetKickForce(level);
}

ScoreMultDetails IncrementalManager::GetScoreMultDetails() const {
  return assets_.maxScore.details.GetScoreMultDetails(GetCurrUpgradeLevelFor(UpgradeType::MaxScore));
}

float IncrementalManager::GetIncrementalSpeed() const {
  return assets_.speed.GetCurrentSpeed(GetCurrUpgradeLevelFor(UpgradeType::Speed));
}

float IncrementalManager::GetBaseSpeed() const { return assets_.speed.BaseSpeed(); }

// ------------------------------------------------------- Offline earnings

void IncrementalManager::OnQuit() {
  GameDataManager* dm = GameDataManager::Existing();
  std::shared_ptr<GameUpgradesData> u = dm ? dm->GetGameUpgradesData() : nullptr;
  if (!u) return;
  // Changes the live object; the setter below writes it to disk, where the next session finds it.
  u->LastOfflineStamp = UtcNowStamp();
  dm->SetGameUpgradesData(u);
}

void IncrementalManager::OnSceneLoaded(const std::string& scene) {
  if (scene != GameLevelName(GameLevels::MainLevel)) return;
  // With the test switched off the stamp is left as it is.
  if (!ABTestManager::Instance().IncrementalOfflineEarnings()) return;
  ProcessOfflineRewards();
}

// Ends the current offline period, so the same time is not paid again; the next OnQuit sets a new
// stamp.
void IncrementalManager::ClearStamp() {
  GameDataManager& dm = GameDataManager::Instance();
  std::shared_ptr<GameUpgradesData> u = dm.GetGameUpgradesData();
  if (!u) return;
  u->LastOfflineStamp = GameUpgradesData::NoStamp();
  dm.SetGameUpgradesData(u);
}

// Pays nothing itself: coins are given when the screen calls back. The callbacks hold plain copies
// of the amounts and stay valid after this object is gone.
std::shared_ptr<CoinDetails> IncrementalManager::OfflineCoinDetails(int reward) const {
  const OfflineEarningsData& d = assets_.offline;
  auto cd = std::make_shared<CoinDetails>();
  cd->ScoreText = std::to_string(reward);
  cd->CoinsText = "+" + std::to_string(reward);
  cd->totalCoinsGained = reward;
  cd->onAnimCompleteCB = [reward] { GiveCoins(reward); };
  // With a multiplier of 3 and a reward of 50, the plain reward pays 50 and a watched video adds
  // 100, which makes the 150 shown here. The 64-bit product is limited before it is narrowed to
  // int.
  const std::int64_t after = static_cast<std::int64_t>(d.rvMultiplier) * reward;
  cd->afterRVCoinsGained = static_cast<int>(std::min<std::int64_t>(after, std::numeric_limits<int>::max()));
  const int extra = static_cast<int>(
      std::min<std::int64_t>(static_cast<std::int64_t>(d.rvMultiplier - 1) * reward, std::numeric_limits<int>::max()));
  cd->RVCoinsGained = extra;
  cd->RVMsg = std::to_string(d.rvMultiplier) + "X";
  cd->RVTimer = static_cast<float>(d.rvTimer);
  cd->canShowRV = Brindle::IsRewardedVideoAvailable();
  cd->onRVCB = [extra](bool watched) {
    if (watched) GiveCoins(extra);
  };
  return cd;
}

void IncrementalManager::ProcessOfflineRewards() {
  try {
    const auto u = Levels();
    if (!u || !u->HasOfflineStamp()) return;
    // Both stamps are in UTC, so a change of time zone between sessions does not alter the gap.
    const std::int64_t ticks = UtcNowStamp().Ticks() - u->LastOfflineStamp.Ticks();
    const float s = static_cast<float>(static_cast<double>(ticks) / static_cast<double>(DateTime::kTicksPerSecond));
    // Too short a gap is dropped with its stamp, so it does not add up with later play.
    if (s < kMinOfflineSeconds) {
      ClearStamp();
      return;
    }
    const OfflineEarningsData& data = assets_.offline;
    const float t = data.ClampOfflineRewards(s);
    engine::Log::Info(fmt::format("Total Seconds Elapsed  since offline: {}", t));
    const int reward = data.GetCurrentOfflineRewardsPerHour(u->OfflineEarningsLevel, t);
    // Only a negative result is dropped; a reward of 0 still opens the screen and pays nothing.
    if (reward < 0) {
      ClearStamp();
      return;
    }
    engine::Log::Info("Final reward : " + std::to_string(reward));
    engine::SceneObject* screen = ObjectPool::Instance().GetItemFromPool(
        Tags::GameTags::UI, Constants::Incremental::OfflineEarnings::c_UI_OFFLINE_EARNINGS_MENU_ID);
    // Returns with the stamp in place, so a later load of the main scene can try again.
    if (!screen) return;
    EventOnOfflineEarnings().Raise();
    if (UICoinsPanel* panel = screen->GetComponent<UICoinsPanel>()) panel->Init(OfflineCoinDetails(reward));
    // Comes last, so an exception before this point leaves the stamp for another try.
    ClearStamp();
  } catch (const std::exception& e) {
    // The exception ends here and does not reach the scene-load event that called this method.
    engine::Log::Error(std::string("Something went wrong in processing offline rewards: ") + e.what());
  }
}

}  // namespace game
