#pragma once
// Plays nothing; keeps what would play. Each voice's time moves on by the
// real frame time times its pitch; a clip that is not looped ends after its
// length, a looped one wraps.
#include <map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

class SilentAudioBackend final : public AudioBackend {
 public:
  struct Voice {
    AudioClipPtr clip;
    VoiceSettings settings;
    VoiceState state;
  };

  // max_voices bounds CreateVoice as a device would (OpenAL Soft's default).
  explicit SilentAudioBackend(std::size_t max_voices = 256);

  std::string_view Name() const override { return "silent"; }
  VoiceId CreateVoice() override;
  void DestroyVoice(VoiceId voice) override;
  void SetClip(VoiceId voice, AudioClipPtr clip) override;
  void Apply(VoiceId voice, const VoiceSettings& settings) override;
  void Play(VoiceId voice, double offset) override;
  void Pause(VoiceId voice) override;
  void Resume(VoiceId voice) override;
  void Stop(VoiceId voice) override;
  void Seek(VoiceId voice, double offset) override;
  VoiceState Query(VoiceId voice) const override;
  void Advance(double seconds) override;

  // Inspection.
  const Voice* Find(VoiceId voice) const;
  std::size_t VoiceCount() const { return voices_.size(); }

 private:
  Voice* Get(VoiceId voice);
  std::map<VoiceId, Voice> voices_;
  // Nodes of destroyed voices, for the next ones: a sound played again and
  // again allocates nothing.
  std::vector<std::map<VoiceId, Voice>::node_type> spare_;
  VoiceId next_id_ = 1;
  std::size_t max_voices_;
};

}  // namespace engine
