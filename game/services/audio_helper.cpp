/*
 * Each enable starts a routine that waits, then asks AudioManager for one unlooped play at normal
 * pitch, without a fade.
 */
#include "game/services/audio_helper.h"

#include "game/services/audio_manager.h"

namespace game {

void AudioHelper::OnEnable() { StartRoutine(PlayAfterDelay()); }

engine::Routine AudioHelper::PlayAfterDelay() {
  co_await engine::Seconds{startDelay};
  AudioManager::Instance().PlayAudioClip(audioClipName, volume, 1.0f, false, false, engine::Ease::Linear, 0.0f);
}

}  // namespace game
