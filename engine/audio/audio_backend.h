#pragma once
// What the audio system asks of a sound output. A voice plays one clip at a
// time; the system owns the logical state (sources, groups, mixer) and pushes
// the resulting gain, pitch and loop flag to the voice.
//
// Two implementations: OpenAL (openal_backend.h, in the windowed backend
// library) and the silent backend, which plays nothing but keeps the same
// state and moves each voice's time on by the frame time, so tests and
// headless runs see what would be heard.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint32_t;
constexpr VoiceId kNoVoice = 0;

struct VoiceSettings {
  float gain = 1.0f;  // final linear gain: volume x mixer x mute
  float pitch = 1.0f;
  bool loop = false;
  bool operator==(const VoiceSettings&) const = default;
};

struct VoiceState {
  bool playing = false;  // started, not ended or stopped (paused counts)
  bool paused = false;
  double time = 0.0;  // seconds into the clip
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view Name() const = 0;
  // kNoVoice when no more voices can be had; the sound is then skipped.
  virtual VoiceId CreateVoice() = 0;
  virtual void DestroyVoice(VoiceId voice) = 0;
  // Stops the voice and puts the clip on it (null clears it).
  virtual void SetClip(VoiceId voice, AudioClipPtr clip) = 0;
  virtual void Apply(VoiceId voice, const VoiceSettings& settings) = 0;
  // Plays the voice's clip from offset seconds (clamped into the clip).
  virtual void Play(VoiceId voice, double offset) = 0;
  virtual void Pause(VoiceId voice) = 0;
  virtual void Resume(VoiceId voice) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void Seek(VoiceId voice, double offset) = 0;
  virtual VoiceState Query(VoiceId voice) const = 0;
  // Called once a frame with the real (unscaled) time since the last call.
  virtual void Advance(double /*seconds*/) {}
};

// The backend for headless runs and for hosts without a sound device.
std::unique_ptr<AudioBackend> CreateSilentAudioBackend();

}  // namespace engine
