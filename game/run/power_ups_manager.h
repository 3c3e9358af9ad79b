#pragma once
// The power-ups: which platform gets one and which kind, the timers of the
// active ones, and the events their start and end raise (the effects live
// with the listeners). With the cohort flag PowerUps only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"
#include "game/run/power_up_events.h"
#include "game/run/power_ups.h"

namespace game {

enum class PlatformType;

struct ChancedPowerUpData {
  PowerUpData powerUpData;
  int chance = 0;  // percent
};

struct PowerUpGroupData {
  int totalChance = 0;
  PlatformType platformType{};
  std::vector<ChancedPowerUpData> powerups;
};

struct PowerUpCollectionData {
  std::vector<PowerUpGroupData> powerUpGroups;
};

// What config/power_ups.json holds: the default collection and the group
// for platform kinds it does not name.
struct PowerUpAssets {
  PowerUpCollectionData collection;
  PowerUpGroupData fallback;
  // Every kind's data, for whoever needs one by its type (tests, tools).
  std::map<PowerUpType, PowerUpData> byType;
};

// The pickup on the track that starts a power-up when the runner touches it.
class PowerUp final : public engine::Component, public IResetToDefaults {
 public:
  // Within this of the runner the magnet draws a power-up in.
  static constexpr float kMagnetDistance = 20.0f;
  static constexpr float kMagnetPullRate = 6.0f;

  // A power-up was collected.
  static engine::Event<const PowerUpData&>& onPowerUpTaken() { return PowerUpEvents::onPowerUpTaken(); }

  // The object that placed it (a platform), which takes it back when it
  // goes itself; cleared when the pickup returns to the pool.
  const void* placedBy = nullptr;

  void Init(const PowerUpData& data);
  const PowerUpData& Data() const { return m_data; }
  bool Picked() const { return picked; }

  void ResetToDefaults() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnPowerUpStatus(const PowerUpData& data, bool active);

  bool picked = false;
  PowerUpData m_data;
  bool m_magnetPowerUpActive = false;
  engine::Subscriptions subscriptions_;
};

// The effect a power-up shows on the character; it goes back to the pool
// when its kind ends.
class PowerUpFX final : public engine::Component {
 public:
  PowerUpType m_type = PowerUpType::Magnet;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPowerUpStatus(const PowerUpData& data, bool active);
  engine::Subscriptions subscriptions_;
};

class PowerUpsManager final : public KESTO_OSTREL_Singleton<PowerUpsManager>, public IInitCallBack {
 public:
  static constexpr const char* kFile = "power_ups";
  static constexpr const char* kPickupTag = "Pickup";
  static constexpr const char* kEffectTag = "FX";

  // A type became active (true) or ended (false).
  static engine::Event<const PowerUpData&, bool>& onPowerUpStatus() {
    static engine::Event<const PowerUpData&, bool> e;
    return e;
  }

  // config/power_ups.json, read once; throws ConfigError on a bad file.
  static const PowerUpAssets& Assets();
  static PowerUpAssets ReadAssets(const nlohmann::json& j);

  // Seconds a power-up lasts: a faster runner (speed upgrades) has shorter
  // ones. speedRatio is the runner's speed over the base speed.
  static float GetDurationBasedOnPlayerSpeed(float baseDuration, float speedRatio);
  // For the runner's current speed, as the speed upgrade sets it.
  static float GetDurationBasedOnPlayerSpeed(float baseDuration);
  // The chance in percent of a power-up on platform `platformNumber`, when
  // the last one was on `lastShown`, before the roll (0: none possible).
  static int ShowChance(int level, bool bonusLevel, int platformNumber, int lastShown, PlatformType ptype);

  PowerUpGroupData m_fallbackPowerUps;
  int lastShownPlatformNumber = 0;

  void Init(std::function<void()> callBack) override;
  void OnDestroy() override;

  void LoadDatas();
  void LoadData(const PowerUpCollectionData& collection);
  bool CanShowPowerUp(int platformNumber, PlatformType ptype);
  // Null when the group's chances do not cover the roll.
  const PowerUpData* GetPowerUpData(PlatformType ptype);
  void DisableAllActivePowerUps();
  void ResetParams();

  bool IsActive(PowerUpType type) const;
  const std::vector<PowerUpType>& ActivePowerUps() const { return activePowerUps; }

 private:
  void OnPowerUpTaken(const PowerUpData& data);

  PowerUpCollectionData m_currCollection;
  std::map<PlatformType, PowerUpGroupData> platformTypePowerUpDict;
  std::vector<PowerUpType> activePowerUps;
  std::map<PowerUpType, engine::TweenHandle> powerUpTweenDict;
  // The data each active type started with, for its end event.
  std::map<PowerUpType, PowerUpData> activeData_;
  engine::Subscriptions subscriptions_;

  void EndPowerUp(PowerUpType type);
};

}  // namespace game
