/*
 * Converts between decibels and linear gain and keeps the tree of mixer groups. Named parameters
 * lead to groups, whose stored decibels become gain only when asked for, so a change to a parent
 * counts at the next EffectiveGain call.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

float Mixer::DbToGain(float db) {
  if (!(db > kSilentDb)) return 0.0f;  // also NaN
  // -20 dB gives 0.1, 0 dB gives 1, and anything above 20 dB is held at 10.
  return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

float Mixer::GainToDb(float gain) {
  // Zero, negative and NaN gains have no usable logarithm and read as silence.
  if (!(gain > 0.0f)) return kSilentDb;
  return std::clamp(20.0f * std::log10(gain), kSilentDb, kMaxDb);
}

void MixerGroup::SetVolumeDb(float db) { volume_db_ = std::clamp(db, Mixer::kSilentDb, Mixer::kMaxDb); }

float MixerGroup::Gain() const { return Mixer::DbToGain(volume_db_); }

float MixerGroup::EffectiveGain() const {
  float g = 1.0f;
  // Gains multiply up the chain: Music and Master both at -20 dB give 0.1 x 0.1 = 0.01. One silent
  // group silences everything below it.
  for (const MixerGroup* m = this; m; m = m->parent_) g *= m->Gain();
  return g;
}

Mixer::Mixer() {
  // Master comes first because the others take it as parent. The groups are held by pointer, so
  // these addresses survive growth of the vector.
  groups_.push_back(std::make_unique<MixerGroup>("Master", nullptr));
  master_ = groups_.back().get();
  groups_.push_back(std::make_unique<MixerGroup>("Music", master_));
  music_ = groups_.back().get();
  groups_.push_back(std::make_unique<MixerGroup>("SFX", master_));
  sfx_ = groups_.back().get();
  parameters_["masterVol"] = master_;
  parameters_["musicVol"] = music_;
  parameters_["sfxVol"] = sfx_;
}

MixerGroup* Mixer::FindGroup(const std::string& name) const {
  for (const auto& g : groups_)
    if (g->Name() == name) return g.get();
  return nullptr;
}

bool Mixer::SetFloat(const std::string& parameter, float db) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) {
    Log::WarningF("Mixer: no exposed parameter \"{}\"", parameter);
    return false;
  }
  if (std::isnan(db)) {
    Log::WarningF("Mixer: \"{}\" set to a value that is not a number; kept at {} dB", parameter,
                  it->second->VolumeDb());
    return false;
  }
  it->second->SetVolumeDb(db);
  return true;
}

bool Mixer::GetFloat(const std::string& parameter, float& out) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  out = it->second->VolumeDb();
  return true;
}

// An existing name is rebound. Only the address is kept, so the group must outlive its use here.
void Mixer::ExposeParameter(const std::string& parameter, MixerGroup& group) { parameters_[parameter] = &group; }

}  // namespace engine
