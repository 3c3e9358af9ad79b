#pragma once
// Short vibrations on game events through the bridge's device tools, at
// least vibrateTime of game time apart, unless the player switched them off
// ("NoVibrateToggle" 1).
#include <functional>

#include "engine/core/event.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

// The haptics package's kinds; every kind is one short vibration here.
enum class HapticTypes { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

class VibrationManager final : public KESTO_OSTREL_Singleton<VibrationManager>, public IInitCallBack {
 public:
  bool m_CanVibrate = true;
  float vibrateTime = 0.1f;
  // Game time of the last vibration; 0 until the first.
  double curTime = 0.0;

  void Init(std::function<void()> callBack) override;
  void Vibrate();
  void HapticVibrate(HapticTypes type);

  void OnDestroy() override { subscriptions_.Clear(); }

 private:
  bool PassesGap();
  // Kept from Init for the manager's life, enabled or not.
  engine::Subscriptions subscriptions_;
};

}  // namespace game
