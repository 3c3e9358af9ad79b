#pragma once
// The frame-loop service behind every AudioSource: owns the backend, the
// mixer and one voice per source (plus a voice per live one-shot).
//
// Each frame, first (input phase) it moves the backend on by the real frame
// time and reads back which sounds ended, so game code in that frame sees
// an ended clip as stopped; late in the frame it pushes each source's gain
// (volume x mixer groups x mute), pitch and loop flag to its voices.
// Audio runs in real time: the time scale does not slow it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;

// One sound being heard, as tests and tools read it.
struct PlayingSound {
  const AudioSource* source = nullptr;
  std::string clip;
  float gain = 0.0f;  // as sent to the output: volume x mixer x mute
  float pitch = 1.0f;
  bool loop = false;
  bool one_shot = false;
  double time = 0.0;
};

class AudioSystem final : public System {
 public:
  // A null backend means the silent one.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
  ~AudioSystem() override;

  // The world's audio system; installs a silent one when the host added none.
  static AudioSystem& Of(World& world);

  Mixer& GetMixer() { return mixer_; }
  const Mixer& GetMixer() const { return mixer_; }
  AudioBackend& Backend() { return *backend_; }
  bool IsSilent() const { return silent_; }

  // Every voice that is sounding now (paused ones excluded), in the order the
  // sources first played. Mixer changes reach the voices late in the frame.
  std::vector<PlayingSound> PlayingSounds() const;
  // The final gain a source would be heard at now.
  float EffectiveGain(const AudioSource& source) const;

  void OnInput() override;
  void OnLateUpdate() override;

 private:
  friend class AudioSource;
  struct OneShot {
    VoiceId voice = kNoVoice;
    AudioClipPtr clip;
    float scale = 1.0f;
    VoiceSettings applied;
  };
  struct Entry {
    AudioSource* source = nullptr;
    std::shared_ptr<LifeToken> token;
    VoiceId main = kNoVoice;
    VoiceSettings applied;
    std::vector<OneShot> shots;
  };

  Entry& EntryFor(AudioSource& s);
  Entry* FindEntry(const AudioSource& s);
  const Entry* FindEntry(const AudioSource& s) const;
  VoiceId NewVoice();
  VoiceSettings SettingsFor(const AudioSource& s, float scale) const;
  void Push(Entry& e, bool force);
  void Release(Entry& e);

  // Called by AudioSource.
  void Play(AudioSource& s);
  void Pause(AudioSource& s);
  void UnPause(AudioSource& s);
  void Stop(AudioSource& s);
  void OneShotPlay(AudioSource& s, AudioClipPtr clip, float scale);
  void Seek(AudioSource& s, double seconds);
  void ClipChanged(AudioSource& s);
  void SettingsChanged(AudioSource& s);
  void Forget(AudioSource& s);

  std::unique_ptr<AudioBackend> backend_;
  bool silent_ = false;
  Mixer mixer_;
  using Entries = std::map<std::uint32_t, Entry>;
  // Takes an entry out, keeping its node for the next source.
  Entries::iterator Drop(Entries::iterator it);
  Entries entries_;
  // Nodes of dropped entries: a sound source made, played and put away
  // again and again allocates nothing once this holds as many as played at
  // once.
  std::vector<Entries::node_type> spare_entries_;
  std::uint32_t next_id_ = 1;
  bool warned_out_of_voices_ = false;
};

}  // namespace engine
