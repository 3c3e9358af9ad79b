/*
 * Turns game events into short phone vibrations. Init reads the player's setting and subscribes to
 * the events; their handlers end in Vibrate, directly or through HapticVibrate, which asks the
 * setting and then the time gap before calling the device tool.
 */
#include "game/services/vibration_manager.h"

#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/core/ui_splash_screen.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/power_up_events.h"
#include "game/services/ostrel_managers.h"
#include "game/track/color_changer.h"
#include "game/track/multiplier_wall_events.h"
#include "game/ui/ui_screen_events.h"

namespace game {

void VibrationManager::Init(std::function<void()> callBack) {
  m_CanVibrate = engine::Prefs::GetInt("NoVibrateToggle", 0) == 0;
  // Guards against a repeated Init, which would otherwise add each handler twice.
  if (subscriptions_.Empty()) {
    subscriptions_.Add(UISettingsMenuEvents::EventOnVibrationChange(), this,
                       [this](bool enabled) { m_CanVibrate = enabled; });
    subscriptions_.Add(PlayerController::onWrongStackPieceHit(), this, [this] { HapticVibrate(HapticTypes::Failure); });
    subscriptions_.Add(ColorChanger::onChangeColor(), this,
                       [this](BlockColor, int) { HapticVibrate(HapticTypes::Success); });
    subscriptions_.Add(GameManager::onGameStart(), this, [this] { HapticVibrate(HapticTypes::Success); });
    subscriptions_.Add(UITapTapSliderEvents::onTapTap(), this,
                       [this](float) { HapticVibrate(HapticTypes::LightImpact); });
    subscriptions_.Add(MultiplierWallEvents::EventOnBreak(), this, [this](int) { Vibrate(); });
    subscriptions_.Add(PowerUpEvents::onPowerUpTaken(), this, [this](const PowerUpData&) { Vibrate(); });
  }
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

bool VibrationManager::PassesGap() {
  const double now = engine::Time::TimeSinceStart();
  // With a gap of 0.1 and the last vibration at 10.0, a call at 10.05 is refused and one at 10.25
  // passes. A refusal leaves curTime alone, so a steady stream of events cannot block vibration
  // for good.
  if (curTime == 0.0 || now - curTime > static_cast<double>(vibrateTime)) {
    curTime = now;
    return true;
  }
  return false;
}

void VibrationManager::Vibrate() {
  // The setting is tested first, so calls made while switched off do not move curTime.
  if (!m_CanVibrate || !PassesGap()) return;
  if (Ostrel::ToolManager* tool = Ostrel::ToolManager::Instance()) tool->ShockPhone();
}

void VibrationManager::HapticVibrate(HapticTypes) { Vibrate(); }

}  // namespace game
