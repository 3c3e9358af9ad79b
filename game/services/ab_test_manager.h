#pragma once
// Turns the player's A/B cohort name into one of 24 feature flags, once,
// when created. Every other cohort plays with all flags off.
#include <array>
#include <string>
#include <string_view>

#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

class ABTestManager final : public KESTO_OSTREL_Singleton<ABTestManager>, public IInitCallBack {
 public:
  enum class Flag {
    IncrementalOfflineEarnings,
    SpiralRollControl,
    MultiplierWall,
    DeathOnWrongColor,
    CounterVersion,
    CounterVersion2,
    CurvedPath,
    StackRVAtStart,
    Bridge,
    BossLevel,
    LandscapeColorChange,
    HeightObstacle,
    UnlockablePlatforms,
    BackgroundArt,
    ComboScore,
    DynamicBridge,
    MultiColorChanger,
    Stages,
    ColorPaletteV2,
    CoherentObstacles,
    Shop,
    RowBehaviour,
    PowerUps,
    VerticalityV2,
    Count
  };
  static constexpr int kFlagCount = static_cast<int>(Flag::Count);

  // The cohort name that sets each flag, in flag order.
  static const std::array<std::string_view, kFlagCount>& CohortNames();

  // Replaces the base creation step: never registered, never a duplicate check.
  void OnCreate() override;
  void Init(std::function<void()> callBack) override;

  bool Get(Flag f) const { return flags_[static_cast<int>(f)]; }
  // Sets at most one flag from a cohort name (exact, case-sensitive).
  void ApplyCohort(const std::string& cohort);

  bool IncrementalOfflineEarnings() const { return Get(Flag::IncrementalOfflineEarnings); }
  bool SpiralRollControl() const { return Get(Flag::SpiralRollControl); }
  bool MultiplierWall() const { return Get(Flag::MultiplierWall); }
  bool DeathOnWrongColor() const { return Get(Flag::DeathOnWrongColor); }
  bool CounterVersion() const { return Get(Flag::CounterVersion); }
  bool CounterVersion2() const { return Get(Flag::CounterVersion2); }
  bool CurvedPath() const { return Get(Flag::CurvedPath); }
  bool StackRVAtStart() const { return Get(Flag::StackRVAtStart); }
  bool Bridge() const { return Get(Flag::Bridge); }
  bool BossLevel() const { return Get(Flag::BossLevel); }
  bool LandscapeColorChange() const { return Get(Flag::LandscapeColorChange); }
  bool HeightObstacle() const { return Get(Flag::HeightObstacle); }
  bool UnlockablePlatforms() const { return Get(Flag::UnlockablePlatforms); }
  bool BackgroundArt() const { return Get(Flag::BackgroundArt); }
  bool ComboScore() const { return Get(Flag::ComboScore); }
  bool DynamicBridge() const { return Get(Flag::DynamicBridge); }
  bool MultiColorChanger() const { return Get(Flag::MultiColorChanger); }
  bool Stages() const { return Get(Flag::Stages); }
  bool ColorPaletteV2() const { return Get(Flag::ColorPaletteV2); }
  bool CoherentObstacles() const { return Get(Flag::CoherentObstacles); }
  bool Shop() const { return Get(Flag::Shop); }
  bool RowBehaviour() const { return Get(Flag::RowBehaviour); }
  bool PowerUps() const { return Get(Flag::PowerUps); }
  bool VerticalityV2() const { return Get(Flag::VerticalityV2); }

 private:
  std::array<bool, kFlagCount> flags_{};
};

}  // namespace game
