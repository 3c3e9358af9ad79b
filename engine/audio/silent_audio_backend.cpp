#include "engine/audio/silent_audio_backend.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<AudioBackend> CreateSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

namespace {
double ClampOffset(const AudioClipPtr& clip, double offset) {
  if (!clip || !(offset > 0.0)) return 0.0;
  return offset < clip->Length() ? offset : 0.0;
}
}  // namespace

SilentAudioBackend::SilentAudioBackend(std::size_t max_voices) : max_voices_(max_voices) {
  // The voices a game plays at once, made now rather than on first use.
  constexpr int kSpareVoices = 64;
  spare_.reserve(2 * kSpareVoices);
  for (int i = 0; i < kSpareVoices; ++i) {
    std::map<VoiceId, Voice> made;
    made.try_emplace(0);
    spare_.push_back(made.extract(made.begin()));
  }
}

VoiceId SilentAudioBackend::CreateVoice() {
  if (voices_.size() >= max_voices_) return kNoVoice;
  VoiceId id = next_id_++;
  if (next_id_ == kNoVoice) next_id_ = 1;
  if (!spare_.empty()) {
    auto node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = id;
    voices_.insert(std::move(node));
  } else {
    voices_[id] = Voice{};
  }
  return id;
}

void SilentAudioBackend::DestroyVoice(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  auto node = voices_.extract(it);
  node.mapped() = Voice{};  // lets go of the clip
  spare_.push_back(std::move(node));
}

SilentAudioBackend::Voice* SilentAudioBackend::Get(VoiceId voice) {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

const SilentAudioBackend::Voice* SilentAudioBackend::Find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : &it->second;
}

void SilentAudioBackend::SetClip(VoiceId voice, AudioClipPtr clip) {
  if (Voice* v = Get(voice)) {
    v->clip = std::move(clip);
    v->state = {};
  }
}

void SilentAudioBackend::Apply(VoiceId voice, const VoiceSettings& settings) {
  if (Voice* v = Get(voice)) v->settings = settings;
}

void SilentAudioBackend::Play(VoiceId voice, double offset) {
  Voice* v = Get(voice);
  if (!v || !v->clip) return;
  v->state = VoiceState{true, false, ClampOffset(v->clip, offset)};
}

void SilentAudioBackend::Pause(VoiceId voice) {
  if (Voice* v = Get(voice); v && v->state.playing) v->state.paused = true;
}

void SilentAudioBackend::Resume(VoiceId voice) {
  if (Voice* v = Get(voice); v && v->state.playing) v->state.paused = false;
}

void SilentAudioBackend::Stop(VoiceId voice) {
  if (Voice* v = Get(voice)) v->state = {};
}

void SilentAudioBackend::Seek(VoiceId voice, double offset) {
  if (Voice* v = Get(voice); v && v->clip) v->state.time = ClampOffset(v->clip, offset);
}

VoiceState SilentAudioBackend::Query(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? v->state : VoiceState{};
}

void SilentAudioBackend::Advance(double seconds) {
  if (!(seconds > 0.0)) return;
  for (auto& [id, v] : voices_) {
    if (!v.state.playing || v.state.paused || !v.clip) continue;
    const double length = v.clip->Length();
    v.state.time += seconds * std::fabs(v.settings.pitch);
    // Less than half a sample left is the end, as a device counting whole
    // samples would see it; frame times summed in floating point fall a hair
    // short of a clip's exact length.
    const double half_sample = 0.5 / v.clip->SampleRate();
    if (v.state.time < length - half_sample) continue;
    if (v.settings.loop && length > 0.0) {
      v.state.time = std::fmod(v.state.time + half_sample, length) - half_sample;
      if (v.state.time < 0.0) v.state.time = 0.0;
    } else {
      v.state = {};  // ended: reads as stopped at the start, as a device reports it
    }
  }
}

}  // namespace engine
