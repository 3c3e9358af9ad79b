#pragma once
// The game's audio mixer: a master group with a music and a sound-effect
// group below it, and exposed volume parameters in decibels.
//
//   "masterVol" -> Master, "musicVol" -> Music, "sfxVol" -> SFX
//
// -80 dB and below is silence; otherwise gain = 10^(dB / 20). A source's
// gain is its own volume times the gains of its group and every group above.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class MixerGroup final {
 public:
  MixerGroup(std::string name, MixerGroup* parent) : name_(std::move(name)), parent_(parent) {}
  MixerGroup(const MixerGroup&) = delete;
  MixerGroup& operator=(const MixerGroup&) = delete;

  const std::string& Name() const { return name_; }
  MixerGroup* Parent() const { return parent_; }
  float VolumeDb() const { return volume_db_; }
  void SetVolumeDb(float db);
  // Gain of this group alone, and of the chain up to the master.
  float Gain() const;
  float EffectiveGain() const;

 private:
  std::string name_;
  MixerGroup* parent_;
  float volume_db_ = 0.0f;
};

class Mixer final {
 public:
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  MixerGroup& Master() { return *master_; }
  MixerGroup& Music() { return *music_; }
  MixerGroup& Sfx() { return *sfx_; }
  const MixerGroup& Master() const { return *master_; }
  const MixerGroup& Music() const { return *music_; }
  const MixerGroup& Sfx() const { return *sfx_; }
  // By name ("Master", "Music", "SFX"); null when there is none.
  MixerGroup* FindGroup(const std::string& name) const;

  // Exposed parameters. SetFloat returns false (and logs) for an unknown name
  // or a value that is not a number; values are clamped to [-80, 20] dB.
  bool SetFloat(const std::string& parameter, float db);
  // Writes the parameter's value to out; false (out untouched) when unknown.
  bool GetFloat(const std::string& parameter, float& out) const;
  // Binds a further parameter name to a group.
  void ExposeParameter(const std::string& parameter, MixerGroup& group);

  static float DbToGain(float db);
  static float GainToDb(float gain);

 private:
  std::vector<std::unique_ptr<MixerGroup>> groups_;
  MixerGroup* master_;
  MixerGroup* music_;
  MixerGroup* sfx_;
  std::map<std::string, MixerGroup*> parameters_;
};

}  // namespace engine
