/*
 * Completes start-up inside Init itself, so the first callback runs while isInitComplete is still
 * false.
 */
#include "game/core/kesto_local_notifications_manager.h"

#include "game/core/ui_splash_screen.h"

namespace game {

void KESTO_LocalNotificationsManager::Init(std::function<void()> callBack) {
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
  isInitComplete = true;
}

}  // namespace game
