/*
 * Maps each source that has been played to an entry holding its voices, and keeps the source's
 * mirrored state in step with the backend. Commands from AudioSource act on the voices at once.
 * OnInput then advances the backend and collects what has ended, and OnLateUpdate sends settings
 * that have changed since they were last applied. An entry's source pointer may be followed only
 * while its life token is alive. Entries leave the map through Release and then Drop, which
 * recycles the map node.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = CreateSilentAudioBackend();
  // Room for the sources a game plays at once, made now rather than on
  // each source's first sound.
  constexpr int kSpareEntries = 64;
  spare_entries_.reserve(2 * kSpareEntries);
  for (int i = 0; i < kSpareEntries; ++i) {
    Entries made;
    // Key 0 is a placeholder; EntryFor writes the real id into the node before it enters entries_.
    made.try_emplace(0).first->second.shots.reserve(4);
    spare_entries_.push_back(made.extract(made.begin()));
  }
  silent_ = backend_->Name() == "silent";
}

AudioSystem::~AudioSystem() {
  for (auto& [id, e] : entries_) {
    // The token is tested first, since the source pointer dangles once the source is gone.
    // Clearing the id and the cached system keeps a surviving source from calling into this
    // destroyed one.
    if (e.token && e.token->alive && e.source) {
      e.source->audio_id_ = 0;
      e.source->system_ = nullptr;
    }
    Release(e);
  }
}

AudioSystem& AudioSystem::Of(World& world) {
  if (auto* s = world.GetSystem<AudioSystem>()) return *s;
  Log::Info("Audio: no audio system installed; playing through the silent backend");
  return world.AddSystem(std::make_unique<AudioSystem>());
}

AudioSystem::Entry& AudioSystem::EntryFor(AudioSource& s) {
  if (s.audio_id_ != 0) {
    auto it = entries_.find(s.audio_id_);
    if (it != entries_.end()) return it->second;
  }
  std::uint32_t id = next_id_++;
  // 0 stands for no entry, so the counter skips it when it wraps: after 4294967295 comes 1.
  if (next_id_ == 0) next_id_ = 1;
  s.audio_id_ = id;
  Entries::iterator it;
  if (!spare_entries_.empty()) {
    Entries::node_type node = std::move(spare_entries_.back());
    spare_entries_.pop_back();
    node.key() = id;
    it = entries_.insert(std::move(node)).position;
  } else {
    it = entries_.try_emplace(id).first;
  }
  Entry& e = it->second;
  e.source = &s;
  // The token lets later passes notice that the source has died without touching the source
  // itself.
  e.token = s.LifeTokenPtr();
  return e;
}

// Expects Release to have run already: resetting main here would otherwise lose the voice without
// destroying it. Returns the following entry so that a loop can carry on.
AudioSystem::Entries::iterator AudioSystem::Drop(Entries::iterator it) {
  // Taken before the extract, after which the iterator can no longer be advanced within entries_.
  const auto next = std::next(it);
  Entries::node_type node = entries_.extract(it);
  // Nothing of the old source stays with the node (its one-shot list keeps
  // only its room).
  Entry& e = node.mapped();
  e.source = nullptr;
  e.token.reset();
  e.main = kNoVoice;
  e.applied = {};
  e.shots.clear();
  spare_entries_.push_back(std::move(node));
  return next;
}

AudioSystem::Entry* AudioSystem::FindEntry(const AudioSource& s) {
  if (s.audio_id_ == 0) return nullptr;
  auto it = entries_.find(s.audio_id_);
  return it == entries_.end() ? nullptr : &it->second;
}

const AudioSystem::Entry* AudioSystem::FindEntry(const AudioSource& s) const {
  if (s.audio_id_ == 0) return nullptr;
  auto it = entries_.find(s.audio_id_);
  return it == entries_.end() ? nullptr : &it->second;
}

VoiceId AudioSystem::NewVoice() {
  VoiceId v = backend_->CreateVoice();
  // Logged once per system, not for each skipped sound.
  if (v == kNoVoice && !warned_out_of_voices_) {
    warned_out_of_voices_ = true;
    Log::Warning("Audio: the output has no free voice; further sounds are skipped until one frees up");
  }
  return v;
}

float AudioSystem::EffectiveGain(const AudioSource& s) const {
  if (s.mute_) return 0.0f;
  const MixerGroup* group = s.group_ ? s.group_ : &mixer_.Master();
  // With volume 0.5 in a group at -20 dB under a master at 0 dB, this gives 0.5 x 0.1 x 1 = 0.05.
  return s.volume_ * group->EffectiveGain();
}

VoiceSettings AudioSystem::SettingsFor(const AudioSource& s, float scale) const {
  // Loop stays false here and Push sets it for the main voice alone. A looping one-shot would
  // never end, so OnInput would never collect it.
  return VoiceSettings{EffectiveGain(s) * scale, s.pitch_, false};
}

// Sends settings only where they differ from the last ones applied, which keeps the per-frame pass
// cheap. Follows e.source unchecked, so the caller must know that the source is alive.
void AudioSystem::Push(Entry& e, bool force) {
  const AudioSource& s = *e.source;
  if (e.main != kNoVoice) {
    VoiceSettings want = SettingsFor(s, 1.0f);
    want.loop = s.loop_;
    if (force || !(want == e.applied)) {
      backend_->Apply(e.main, want);
      e.applied = want;
    }
  }
  for (auto& shot : e.shots) {
    VoiceSettings want = SettingsFor(s, shot.scale);
    if (force || !(want == shot.applied)) {
      backend_->Apply(shot.voice, want);
      shot.applied = want;
    }
  }
}

void AudioSystem::Release(Entry& e) {
  if (e.main != kNoVoice) backend_->DestroyVoice(e.main);
  e.main = kNoVoice;
  for (auto& shot : e.shots) backend_->DestroyVoice(shot.voice);
  e.shots.clear();
}

void AudioSystem::Play(AudioSource& s) {
  Entry& e = EntryFor(s);
  if (e.main == kNoVoice) {
    e.main = NewVoice();
    if (e.main == kNoVoice) return;
    // Needed only for a new voice; ClipChanged keeps an existing one up to date.
    backend_->SetClip(e.main, s.clip_);
  }
  // A playing or paused source starts over; a stopped one starts at Time().
  const double from = (s.playing_ || s.paused_) ? 0.0 : s.time_;
  if (s.paused_) {
    // The pause held the one-shots too; playing again lets them go on.
    for (auto& shot : e.shots) backend_->Resume(shot.voice);
  }
  // Forced because a fresh voice has received nothing yet, and settings equal to the default
  // applied value would otherwise be skipped. Done before Play so that the sound starts at the
  // right gain.
  Push(e, true);
  backend_->Play(e.main, from);
  // The backend decides whether the clip really started, so its answer is mirrored rather than
  // assumed.
  const VoiceState st = backend_->Query(e.main);
  s.playing_ = st.playing;
  s.paused_ = false;
  s.time_ = st.time;
}

void AudioSystem::Pause(AudioSource& s) {
  Entry* e = FindEntry(s);
  if (!e || s.paused_ || !s.IsPlaying()) return;
  // playing_ stays true through a pause; UnPause relies on it to tell whether the main voice has
  // something to resume.
  if (e->main != kNoVoice && s.playing_) backend_->Pause(e->main);
  for (auto& shot : e->shots) backend_->Pause(shot.voice);
  s.paused_ = true;
}

void AudioSystem::UnPause(AudioSource& s) {
  Entry* e = FindEntry(s);
  if (!e || !s.paused_) return;
  if (e->main != kNoVoice && s.playing_) backend_->Resume(e->main);
  for (auto& shot : e->shots) backend_->Resume(shot.voice);
  s.paused_ = false;
}

void AudioSystem::Stop(AudioSource& s) {
  Entry* e = FindEntry(s);
  if (!e) return;
  // The main voice is stopped but kept for the next Play, while one-shot voices are destroyed.
  if (e->main != kNoVoice) backend_->Stop(e->main);
  for (auto& shot : e->shots) backend_->DestroyVoice(shot.voice);
  e->shots.clear();
  s.playing_ = false;
  s.paused_ = false;
  s.one_shots_ = 0;
  s.time_ = 0.0;
}

void AudioSystem::OneShotPlay(AudioSource& s, AudioClipPtr clip, float scale) {
  Entry& e = EntryFor(s);
  OneShot shot;
  shot.voice = NewVoice();
  // Without a voice the one-shot is dropped; the main clip and the earlier one-shots carry on.
  if (shot.voice == kNoVoice) return;
  shot.clip = clip;
  shot.scale = scale;
  backend_->SetClip(shot.voice, std::move(clip));
  shot.applied = SettingsFor(s, scale);
  backend_->Apply(shot.voice, shot.applied);
  backend_->Play(shot.voice, 0.0);
  // A one-shot on a paused source waits with it.
  if (s.paused_) backend_->Pause(shot.voice);
  e.shots.push_back(std::move(shot));
  s.one_shots_ = static_cast<int>(e.shots.size());
}

void AudioSystem::Seek(AudioSource& s, double seconds) {
  Entry* e = FindEntry(s);
  if (!e || e->main == kNoVoice) return;
  // A stopped source needs nothing here: SetTime has stored the position, and Play will read it.
  if (s.playing_) {
    backend_->Seek(e->main, seconds);
    s.time_ = backend_->Query(e->main).time;
  }
}

void AudioSystem::ClipChanged(AudioSource& s) {
  Entry& e = EntryFor(s);
  if (e.main != kNoVoice) backend_->SetClip(e.main, s.clip_);  // stops it
  s.playing_ = false;
  s.time_ = 0.0;
  // One-shots held by a pause stay held when the clip changes, so the flag is cleared only when
  // none are left.
  if (e.shots.empty()) s.paused_ = false;
}

void AudioSystem::SettingsChanged(AudioSource& s) {
  if (Entry* e = FindEntry(s)) Push(*e, false);
}

// Releases the voices while the source still exists. With the id back at 0, a later Stop or setter
// finds nothing to do.
void AudioSystem::Forget(AudioSource& s) {
  auto it = entries_.find(s.audio_id_);
  if (it != entries_.end()) {
    Release(it->second);
    Drop(it);
  }
  s.audio_id_ = 0;
  s.playing_ = false;
  s.paused_ = false;
  s.one_shots_ = 0;
}

void AudioSystem::OnInput() {
  // Advancing first means the queries below see sounds that ended within this frame.
  backend_->Advance(Time::UnscaledDeltaTime());
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    // The source died without Forget being called, so the voices are freed and e.source is left
    // alone.
    if (!e.token || !e.token->alive) {
      Release(e);
      it = Drop(it);
      continue;
    }
    AudioSource& s = *e.source;
    if (e.main != kNoVoice && s.playing_) {
      const VoiceState st = backend_->Query(e.main);
      s.playing_ = st.playing;
      // A clip that has ended goes back to 0, so the next Play starts from the beginning.
      s.time_ = st.playing ? st.time : 0.0;
    }
    std::erase_if(e.shots, [&](const OneShot& shot) {
      // A paused voice still reports playing, so held one-shots survive this sweep.
      if (backend_->Query(shot.voice).playing) return false;
      backend_->DestroyVoice(shot.voice);
      return true;
    });
    s.one_shots_ = static_cast<int>(e.shots.size());
    // Once nothing is left to hold, the pause ends too.
    if (!s.playing_ && e.shots.empty()) s.paused_ = false;
    ++it;
  }
}

// Mixer changes notify no source, so comparing each live entry once a frame is how they reach the
// voices.
void AudioSystem::OnLateUpdate() {
  for (auto& [id, e] : entries_)
    if (e.token && e.token->alive) Push(e, false);
}

std::vector<PlayingSound> AudioSystem::PlayingSounds() const {
  std::vector<PlayingSound> out;
  for (const auto& [id, e] : entries_) {
    if (!e.token || !e.token->alive) continue;
    const AudioSource& s = *e.source;
    if (s.paused_) continue;
    if (e.main != kNoVoice && s.playing_ && s.clip_) {
      // Asks the backend again, since a voice may have ended after OnInput last refreshed
      // playing_.
      const VoiceState st = backend_->Query(e.main);
      if (st.playing && !st.paused)
        out.push_back({&s, s.clip_->Name(), e.applied.gain, s.pitch_, s.loop_, false, st.time});
    }
    for (const auto& shot : e.shots) {
      const VoiceState st = backend_->Query(shot.voice);
      if (st.playing && !st.paused)
        out.push_back({&s, shot.clip->Name(), shot.applied.gain, s.pitch_, false, true, st.time});
    }
  }
  return out;
}

}  // namespace engine
