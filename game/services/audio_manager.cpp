#include "game/services/audio_manager.h"

#include "game/core/ui_splash_screen.h"

namespace game {

void AudioManager::Init(std::function<void()> callBack) {
  UISplashScreen::UnRegisterSingleton(Object());
  if (callBack) callBack();
}

void AudioManager::StopAllAudio(std::function<void()> callback) {
  if (stopping_) return;
  stopping_ = true;
  // Nothing plays yet, so there is nothing to fade.
  if (callback) callback();
  stopping_ = false;
}

}  // namespace game
