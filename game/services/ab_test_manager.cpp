/*
 * Compares the player's cohort name with a fixed table and switches on the flag at the matching
 * position. OnCreate does this, so the flags are set before Init reports back and signs off from
 * the splash screen. The getters in the header read the result.
 */
#include "game/services/ab_test_manager.h"

#include "game/core/ui_splash_screen.h"
#include "game/services/brindle.h"

namespace game {

// The position links a name to its flag, so this table and the Flag enum must be changed together
// and in the same order. The texts need not equal the enum names: the second one ends in 3Lanes,
// its flag does not.
const std::array<std::string_view, ABTestManager::kFlagCount>& ABTestManager::CohortNames() {
  static const std::array<std::string_view, kFlagCount> names = {"IncrementalOfflineEarnings",
                                                                 "SpiralRollControl3Lanes",
                                                                 "MultiplierWall",
                                                                 "DeathOnWrongColor",
                                                                 "CounterVersion",
                                                                 "CounterVersion2",
                                                                 "CurvedPath",
                                                                 "StackRVAtStart",
                                                                 "Bridge",
                                                                 "BossLevel",
                                                                 "LandscapeColorChange",
                                                                 "HeightObstacle",
                                                                 "UnlockablePlatforms",
                                                                 "BackgroundArt",
                                                                 "ComboScore",
                                                                 "DynamicBridge",
                                                                 "MultiColorChanger",
                                                                 "Stages",
                                                                 "ColorPaletteV2",
                                                                 "CoherentObstacles",
                                                                 "Shop",
                                                                 "RowBehaviour",
                                                                 "PowerUps",
                                                                 "VerticalityV2"};
  return names;
}

void ABTestManager::OnCreate() { ApplyCohort(Brindle::GetPlayerCohort()); }

// Clears all flags first, so a second call replaces the earlier cohort instead of adding to it.
// "Shop" stands at index 20 and sets Flag::Shop alone; "shop", an empty or an unknown name matches
// nothing and leaves every flag off.
void ABTestManager::ApplyCohort(const std::string& cohort) {
  flags_.fill(false);
  const auto& names = CohortNames();
  for (int i = 0; i < kFlagCount; ++i)
    if (names[static_cast<std::size_t>(i)] == cohort) {
      flags_[static_cast<std::size_t>(i)] = true;
      return;
    }
}

void ABTestManager::Init(std::function<void()> callBack) {
  // The callback is optional and runs before this object leaves the splash screen's list.
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

}  // namespace game
