#pragma once
// A sound player on a scene object: one clip at a time, plus any number of
// one-shots layered on top. All sounds are non-positional (2D).
//
// Play starts the clip from Time() when the source is stopped (0 unless set
// with SetTime) and from the beginning when it was playing or paused. Pause holds the clip and its
// one-shots where they are (IsPlaying reads false while paused); UnPause
// goes on from there. Stop ends everything and rewinds. Changing the clip
// stops the source. Disabling the component or its object stops it too.
// Mute silences the source but its time keeps running.
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace engine {

class AudioSystem;
class MixerGroup;

class AudioSource final : public Component {
 public:
  AudioSource() = default;

  const AudioClipPtr& Clip() const { return clip_; }
  void SetClip(AudioClipPtr clip);

  float Volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);  // clamped to [-3, 3]; playback speed
  bool Loop() const { return loop_; }
  void SetLoop(bool loop);
  bool Mute() const { return mute_; }
  void SetMute(bool mute);
  // The mixer group this source plays through; null routes it to the master
  // group, so the player's master volume always reaches it.
  MixerGroup* OutputGroup() const { return group_; }
  void SetOutputGroup(MixerGroup* group);

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  // Plays clip once at Volume() x volume_scale, beside the main clip.
  void PlayOneShot(AudioClipPtr clip, float volume_scale = 1.0f);

  // The main clip or a one-shot is sounding (not paused, not ended).
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  // Seconds into the main clip; 0 when stopped or ended.
  double Time() const { return time_; }
  void SetTime(double seconds);

  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  AudioSystem& System();

  AudioClipPtr clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  MixerGroup* group_ = nullptr;

  // Mirrored from the voices by the audio system.
  bool playing_ = false;  // main clip started and not ended (paused counts)
  bool paused_ = false;
  int one_shots_ = 0;  // one-shots still sounding or held by a pause
  double time_ = 0.0;
  std::uint32_t audio_id_ = 0;  // the system's entry, 0 for none
  AudioSystem* system_ = nullptr;
};

}  // namespace engine
