/*
 * Holds a source's settings and hands its playback commands to the world's AudioSystem, which
 * drives the voices. Setters store the new value before notifying the system, because the system
 * reads it back from the source. An audio_id_ of 0 means the system has no entry for this source,
 * so setters just store and Pause, UnPause and Stop do nothing. Play and PlayOneShot lead to an
 * entry being made, and OnDestroy gives it up.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace engine {

AudioSystem& AudioSource::System() {
  if (!system_) system_ = &AudioSystem::Of(GetWorld());
  return *system_;
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  if (audio_id_ != 0 || playing_) System().ClipChanged(*this);
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let NaN through, so it is caught first and becomes silence.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  if (audio_id_ != 0) System().SettingsChanged(*this);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, -3.0f, 3.0f);
  if (audio_id_ != 0) System().SettingsChanged(*this);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (audio_id_ != 0) System().SettingsChanged(*this);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (audio_id_ != 0) System().SettingsChanged(*this);
}

void AudioSource::SetOutputGroup(MixerGroup* group) {
  group_ = group;
  if (audio_id_ != 0) System().SettingsChanged(*this);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::WarningF("Audio: \"{}\" cannot play while its source is disabled", Object().Name());
    return;
  }
  if (!clip_) return;  // nothing to play, as a source without a clip does
  System().Play(*this);
}

void AudioSource::Pause() {
  if (audio_id_ != 0) System().Pause(*this);
}

void AudioSource::UnPause() {
  if (audio_id_ != 0) System().UnPause(*this);
}

void AudioSource::Stop() {
  if (audio_id_ != 0) System().Stop(*this);
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volume_scale) {
  if (!clip) {
    Log::WarningF("Audio: PlayOneShot on \"{}\" without a clip", Object().Name());
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::WarningF("Audio: \"{}\" cannot play while its source is disabled", Object().Name());
    return;
  }
  // The scale has no upper limit, so a one-shot may be louder than Volume().
  System().OneShotPlay(*this, std::move(clip), std::isnan(volume_scale) ? 0.0f : std::max(volume_scale, 0.0f));
}

bool AudioSource::IsPlaying() const { return !paused_ && (playing_ || one_shots_ > 0); }

void AudioSource::SetTime(double seconds) {
  if (!clip_) return;
  // The negated test also catches NaN. With a 3 s clip, 2.5 is kept, while 3.0 and -1 become 0.
  if (!(seconds >= 0.0) || seconds >= clip_->Length()) seconds = 0.0;
  // On a stopped source this is where the next Play starts.
  time_ = seconds;
  if (audio_id_ != 0) System().Seek(*this, seconds);
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  if (audio_id_ != 0) System().Forget(*this);
}

}  // namespace engine
