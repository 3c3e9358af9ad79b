/*
 * Reads the power-up configuration, decides which platforms get a power-up and of which kind, and
 * runs the timers of those in effect. A platform asks CanShowPowerUp first and GetPowerUpData for
 * the kind after that. A pickup touched by the runner raises onPowerUpTaken. The manager answers
 * by starting or restarting that type's timer, and onPowerUpStatus tells pickups and effects when
 * a type begins or ends. Init must have run before any of this, since it loads the groups and
 * subscribes the manager.
 */
#include "game/run/power_ups_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/collider.h"
#include "game/data/incremental_manager.h"
#include "engine/tween/tweens.h"
#include "game/core/config.h"
#include "game/core/current_game.h"
#include "game/core/object_pool.h"
#include "game/core/tags.h"
#include "game/core/track_links.h"
#include "game/core/ui_splash_screen.h"
#include "game/run/player_controller.h"
#include "game/services/audio_manager.h"
#include "game/track/platform_type.h"

namespace game {

const char* PowerUpTypeName(PowerUpType t) {
  switch (t) {
    case PowerUpType::Magnet: return "Magnet";
    case PowerUpType::X2: return "X2";
    case PowerUpType::SizeUp: return "SizeUp";
    case PowerUpType::Shield: return "Shield";
  }
  return "";
}

// Leaves out untouched when the name is unknown, so callers must test the result before they use
// it.
bool PowerUpTypeFromName(const std::string& name, PowerUpType& out) {
  static const std::pair<const char*, PowerUpType> kNames[] = {{"Magnet", PowerUpType::Magnet},
                                                               {"X2", PowerUpType::X2},
                                                               {"SizeUp", PowerUpType::SizeUp},
                                                               {"Shield", PowerUpType::Shield}};
  for (const auto& [n, t] : kNames)
    if (name == n) {
      out = t;
      return true;
    }
  return false;
}

namespace {

// The trace entry is written before the listeners run, so it precedes anything they trace in
// response.
void RaiseStatus(const PowerUpData& data, bool active) {
  if (engine::Trace::Enabled())
    engine::Trace::Emit("powerUp", {{"kind", PowerUpTypeName(data.type)}, {"active", active}});
  PowerUpsManager::onPowerUpStatus().Raise(data, active);
}

// Each entry gets its own copy of the kind's data, so a group stays usable without the map it was
// checked against. A sum above 100 is accepted, but the surplus is out of the roll's reach: with
// 60 and 60 the second entry wins only on 61 to 100.
PowerUpGroupData ReadGroup(const nlohmann::json& entries, const std::map<PowerUpType, PowerUpData>& kinds,
                           const std::string& where) {
  using F = PowerUpsManager;
  if (!entries.is_array() || entries.empty()) throw ConfigError(F::kFile, where, "must list at least one power-up");
  PowerUpGroupData g;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string w = where + "[" + std::to_string(i) + "]";
    const auto name = Config::Get<std::string>(entries[i], F::kFile, "type", w);
    PowerUpType t;
    if (!PowerUpTypeFromName(name, t) || !kinds.contains(t))
      throw ConfigError(F::kFile, w + ".type", "names no power-up \"" + name + "\"");
    ChancedPowerUpData c;
    c.powerUpData = kinds.at(t);
    c.chance = Config::GetIn<int>(entries[i], F::kFile, "chance", 0, 100, w);
    g.totalChance += c.chance;
    g.powerups.push_back(c);
  }
  // The choice rolls 0 to 100: chances short of that leave platforms that
  // asked for a power-up with none to place.
  if (g.totalChance < 100) throw ConfigError(F::kFile, where, "chances add up to less than 100");
  return g;
}

}  // namespace

// ------------------------------------------------------------ Assets

PowerUpAssets PowerUpsManager::ReadAssets(const nlohmann::json& j) {
  PowerUpAssets a;
  // The kinds are read before the groups because ReadGroup rejects an entry whose type is not yet
  // in byType.
  const auto kinds = Config::Get<nlohmann::json>(j, kFile, "powerUps");
  if (!kinds.is_object()) throw ConfigError(kFile, "powerUps", "must be an object");
  for (const auto& [name, v] : kinds.items()) {
    const std::string w = "powerUps." + name;
    PowerUpData d;
    if (!PowerUpTypeFromName(name, d.type)) throw ConfigError(kFile, w, "names no power-up");
    d.duration = Config::GetIn<float>(v, kFile, "duration", 0.5f, 600.0f, w);
    d.pickupTemplate = Config::Get<std::string>(v, kFile, "pickup", w);
    d.sprite = Config::Get<std::string>(v, kFile, "sprite", w);
    // The effect and the distance are optional and fall back to an empty name and 0.
    d.effectTemplate = Config::GetOr<std::string>(v, kFile, "effect", "", w);
    d.sizeUpDistance = Config::GetOrIn<float>(v, kFile, "sizeUpDistance", 0.0f, 0.0f, 1000.0f, w);
    a.byType[d.type] = d;
  }
  const auto groups = Config::Get<nlohmann::json>(j, kFile, "groups");
  if (!groups.is_object()) throw ConfigError(kFile, "groups", "must be an object");
  for (const auto& [name, v] : groups.items()) {
    PlatformType pt;
    if (!PlatformTypeFromName(name, pt)) throw ConfigError(kFile, "groups." + name, "names no platform kind");
    PowerUpGroupData g = ReadGroup(v, a.byType, "groups." + name);
    g.platformType = pt;
    a.collection.powerUpGroups.push_back(std::move(g));
  }
  a.fallback = ReadGroup(Config::Get<nlohmann::json>(j, kFile, "fallback"), a.byType, "fallback");
  return a;
}

const PowerUpAssets& PowerUpsManager::Assets() {
  // If reading throws, the static stays uninitialised and the next call tries the file again. Only
  // a successful read is kept.
  static const PowerUpAssets assets = ReadAssets(Config::Load(kFile));
  return assets;
}

// ------------------------------------------------------------ Rules

float PowerUpsManager::GetDurationBasedOnPlayerSpeed(float baseDuration, float speedRatio) {
  // Written as a negated comparison so that NaN is caught along with zero and negative ratios.
  // Otherwise 10 seconds at ratio 1.25 become 8.
  if (!(speedRatio > 0.0f)) return baseDuration;
  return baseDuration / speedRatio;
}

float PowerUpsManager::GetDurationBasedOnPlayerSpeed(float baseDuration) {
  const IncrementalManager* upgrades = IncrementalManager::Existing();
  // Without the upgrades, or with a base speed that cannot be divided by, the ratio is 1 and the
  // duration stays as configured.
  if (!upgrades || upgrades->GetBaseSpeed() <= 0.0f) return GetDurationBasedOnPlayerSpeed(baseDuration, 1.0f);
  return GetDurationBasedOnPlayerSpeed(baseDuration, upgrades->GetIncrementalSpeed() / upgrades->GetBaseSpeed());
}

int PowerUpsManager::ShowChance(int level, bool bonusLevel, int platformNumber, int lastShown, PlatformType ptype) {
  if (platformNumber <= 1 || level < 3 || bonusLevel) return 0;
  int chance = level <= 4 ? 15 : level <= 9 ? 20 : 25;
  // The cast drops the fraction: 15, 20 and 25 become 18, 24 and 30. The gap bonus below then
  // builds on the raised value.
  if (ptype == PlatformType::Obstacle) chance = static_cast<int>(static_cast<float>(chance) * 1.2f);
  const int d = platformNumber - lastShown;
  // Never on two platforms in a row.
  if (d == 1) return 0;
  // Mended: the share is a fraction (d = 5 adds 20 %, each platform more
  // 10 % more); in whole numbers it was 0 until d reached 13.
  if (d >= 5)
    chance += static_cast<int>(static_cast<double>((d - 5) * 10 + 20) / 100.0 * static_cast<double>(chance));
  // Level 5, an obstacle and a gap of 7 give 20, then 24, then 24 plus 40 % of it cut to 9, so 33.
  // The result is not capped at 100; a very long gap can exceed it, and the roll then always
  // succeeds.
  return chance;
}

// ------------------------------------------------------------ Manager

void PowerUpsManager::Init(std::function<void()> callBack) {
  LoadDatas();
  // The check keeps a second Init from subscribing twice, which would handle each pickup two
  // times.
  if (subscriptions_.Empty()) subscriptions_.Add(PowerUp::onPowerUpTaken(), this, &PowerUpsManager::OnPowerUpTaken);
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

void PowerUpsManager::OnDestroy() {
  // The event is a static that outlives this manager, so the subscription is dropped here.
  subscriptions_.Clear();
  for (auto& [type, timer] : powerUpTweenDict) timer.Kill();
}

void PowerUpsManager::LoadDatas() {
  try {
    const PowerUpAssets& a = Assets();
    m_fallbackPowerUps = a.fallback;
    LoadData(a.collection);
  } catch (const ConfigError& e) {
    // Start-up has read the file already; a copy made later (a test
    // without the assets) runs without power-ups.
    engine::Log::ErrorF("{}; no power-ups appear", e.what());
    // With the groups and the fallback both empty, GetPowerUpData returns null, even though
    // CanShowPowerUp can still say yes.
    m_fallbackPowerUps = {};
    LoadData({});
  }
}

void PowerUpsManager::LoadData(const PowerUpCollectionData& collection) {
  m_currCollection = collection;
  platformTypePowerUpDict.clear();
  // A later group of the same platform kind replaces an earlier one.
  for (const auto& g : collection.powerUpGroups) platformTypePowerUpDict[g.platformType] = g;
}

bool PowerUpsManager::CanShowPowerUp(int platformNumber, PlatformType ptype) {
  const int chance =
      ShowChance(CurrentGame::level, CurrentGame::isBonusLevel, platformNumber, lastShownPlatformNumber, ptype);
  if (chance <= 0) return false;
  // Rolls in tenths of a percent, 0 to 1000: a chance of 24 passes on 0 to 240.
  const int roll = engine::Random::Range(0, 1001);
  if (roll > chance * 10) return false;
  // A successful call changes state: the next platform's gap is measured from here, so this is not
  // a query to repeat freely.
  lastShownPlatformNumber = platformNumber;
  return true;
}

// Walks the entries and takes each chance off the roll until one covers the rest. With chances 60
// and 40, a roll of 75 leaves 15 after the first entry and picks the second. The pointer leads
// into the manager's own groups, so it must not be kept across a LoadDatas or LoadData call.
const PowerUpData* PowerUpsManager::GetPowerUpData(PlatformType ptype) {
  auto it = platformTypePowerUpDict.find(ptype);
  const PowerUpGroupData& group = it != platformTypePowerUpDict.end() ? it->second : m_fallbackPowerUps;
  int r = engine::Random::Range(0, 101);
  for (const auto& entry : group.powerups) {
    if (entry.chance >= r) return &entry.powerUpData;
    r -= entry.chance;
  }
  return nullptr;
}

bool PowerUpsManager::IsActive(PowerUpType type) const {
  return std::find(activePowerUps.begin(), activePowerUps.end(), type) != activePowerUps.end();
}

void PowerUpsManager::OnPowerUpTaken(const PowerUpData& data) {
  const PowerUpType type = data.type;
  engine::TweenHandle& timer = powerUpTweenDict[type];
  if (IsActive(type)) {
    // Taken again: the timer starts over, without an end in between.
    timer.Kill(false);
    // No status is raised for a repeat, so listeners see one start and one end. The end event
    // carries the data of the latest pickup.
    activeData_[type] = data;
  } else {
    // The type is listed and its data stored before the event goes out, so a listener that calls
    // IsActive already gets true.
    activePowerUps.push_back(type);
    activeData_[type] = data;
    RaiseStatus(data, true);
  }
  // The speed is read once, at the pickup; a later speed change does not alter a running timer.
  const float seconds = GetDurationBasedOnPlayerSpeed(data.duration);
  engine::Ref<PowerUpsManager> self(this);
  powerUpTweenDict[type] = engine::Tweens::Of(GetWorld())
                               .DelayedCall(seconds,
                                            [self, type] {
                                              // The reference is tested because the call comes
                                              // later, when the manager may be gone.
                                              if (self) self->EndPowerUp(type);
                                            })
                               .SetLink(*this);
  if (AudioManager* audio = AudioManager::Existing()) audio->PlayAudioClip("LetterPickup", 0.5f);
}

void PowerUpsManager::EndPowerUp(PowerUpType type) {
  // Reached from the timer and from DisableAllActivePowerUps. A call for a type that is not active
  // raises nothing.
  powerUpTweenDict[type] = {};
  if (!IsActive(type)) return;
  std::erase(activePowerUps, type);
  // Copied out before the erase, and raised only once all state is cleared, so listeners find the
  // type inactive.
  const PowerUpData data = activeData_[type];
  activeData_.erase(type);
  RaiseStatus(data, false);
}

void PowerUpsManager::DisableAllActivePowerUps() {
  // Mended: each end step takes its type off the list, so the walk goes
  // over a copy (the list itself skipped every other power-up).
  const std::vector<PowerUpType> active = activePowerUps;
  for (PowerUpType type : active) {
    // The timer is killed while its handle is still held, since EndPowerUp empties the handle.
    powerUpTweenDict[type].Kill(false);
    EndPowerUp(type);
  }
}

void PowerUpsManager::ResetParams() {
  engine::Log::Info("Restting params powereups");
  // Gaps count from platform 0 again. A number left over from higher platforms would make the gap
  // negative and withhold the long-gap bonus.
  lastShownPlatformNumber = 0;
}

// ------------------------------------------------------------ The pickup

void PowerUp::Init(const PowerUpData& data) {
  picked = false;
  m_data = data;
}

void PowerUp::ResetToDefaults() {
  picked = false;
  placedBy = nullptr;
}

void PowerUp::OnEnable() {
  subscriptions_.Add(PowerUpsManager::onPowerUpStatus(), this, &PowerUp::OnPowerUpStatus);
  // A disabled pickup hears no status events, so the magnet's state is asked for afresh each time
  // it is enabled.
  PowerUpsManager* m = PowerUpsManager::Existing();
  m_magnetPowerUpActive = m && m->IsActive(PowerUpType::Magnet);
}

void PowerUp::OnDisable() { subscriptions_.Clear(); }

void PowerUp::OnPowerUpStatus(const PowerUpData& data, bool active) {
  if (data.type == PowerUpType::Magnet) m_magnetPowerUpActive = active;
}

void PowerUp::OnUpdate() {
  if (!m_magnetPowerUpActive || picked) return;
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  auto* pc = runner ? runner->GetComponent<PlayerController>() : nullptr;
  if (!pc) return;
  const glm::vec3 target = pc->GetMainColliderPosition();
  const glm::vec3 p = GetTransform().Position();
  if (glm::distance(p, target) >= kMagnetDistance) return;
  // Covers a share of the remaining distance each frame: at 1/60 s the share is 0.1, so a pickup
  // 10 away moves 1. The cap at 1 stops a frame longer than 1/6 s from overshooting the runner.
  const float k = std::min(1.0f, engine::Time::DeltaTime() * kMagnetPullRate);
  GetTransform().SetPosition(p + (target - p) * k);
}

void PowerUp::OnTriggerEnter(engine::Collider& other) {
  if (picked || !other.Object().CompareTag(Tags::GetTagFor(Tags::GameTags::Player))) return;
  // Set before the event, so a further contact, such as with the runner's collector box that
  // shares the Player tag, does not count the pickup twice.
  picked = true;
  // The event may reach back into the pool: the data is copied first.
  const PowerUpData data = m_data;
  onPowerUpTaken().Raise(data);
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

// ------------------------------------------------------------ The effect

void PowerUpFX::OnEnable() { subscriptions_.Add(PowerUpsManager::onPowerUpStatus(), this, &PowerUpFX::OnPowerUpStatus); }

void PowerUpFX::OnDisable() { subscriptions_.Clear(); }

void PowerUpFX::OnPowerUpStatus(const PowerUpData& data, bool active) {
  // Only the end matters here. Taking the same type again raises no status, so the effect stays up
  // through a restarted timer.
  if (data.type == m_type && !active) ObjectPool::Instance().ReturnItemToPool(&Object());
}

}  // namespace game
