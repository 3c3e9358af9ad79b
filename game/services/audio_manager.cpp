#include "game/services/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/core/config.h"
#include "game/core/game_levels.h"
#include "game/core/ui_splash_screen.h"
#include "game/run/combo_score_audio.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"

namespace game {

namespace {

template <typename T>
bool Contains(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
bool EraseOne(std::vector<T*>& list, const T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

AudioManager::AudioManager() : m_ComboScoreAudioCollection(std::make_unique<ComboScoreAudioCollection>()) {}

AudioManager::~AudioManager() = default;

void AudioManager::OnCreate() {
  SingletonCreationStep();
  if (!Object().IsAlive()) return;  // a duplicate on its way out
  auto& audio = engine::AudioSystem::Of(GetWorld());
  masterMixer = &audio.GetMixer();
  musicGroup = &masterMixer->Music();
  soundEffectsGroup = &masterMixer->Sfx();
  // The asset folder in use (it may be moved by --assets) comes before the
  // built-in folders.
  engine::AudioClip::AddSearchPath(Config::AssetDir() / "audio", true);
  LoadSettings();
}

void AudioManager::ReadSettings(int& initialPoolSize, float& fadeOut, float& fadeIn) {
  const std::string file = "audio";
  const nlohmann::json j = Config::Load(file);
  // Each pooled source is made at start-up; more than a few dozen never play at once.
  initialPoolSize = Config::GetOrIn<int>(j, file, "initialPoolSize", initialPoolSize, 0, 256);
  fadeOut = Config::GetOrIn<float>(j, file, "fadeOutDuration", fadeOut, 0.0f, 60.0f);
  fadeIn = Config::GetOrIn<float>(j, file, "fadeInDuration", fadeIn, 0.0f, 60.0f);
}

void AudioManager::LoadSettings() {
  try {
    ReadSettings(InitialPoolSize, fadeOutDuration, fadeInDuration);
  } catch (const ConfigError& e) {
    // Sound is not worth refusing to start over; the defaults are sane.
    engine::Log::ErrorF("AudioManager: {}; using the built-in settings", e.what());
    InitialPoolSize = std::max(InitialPoolSize, 0);
    fadeOutDuration = 0.25f;
    fadeInDuration = 1.0f;
  }
  try {
    *m_ComboScoreAudioCollection = ComboScoreAudioCollection::Load();
  } catch (const ConfigError& e) {
    engine::Log::ErrorF("AudioManager: {}; perfect rows stay silent", e.what());
  }
}

void AudioManager::Init(std::function<void()> callBack) {
  for (int i = 0; i < InitialPoolSize; ++i) audioSourcePool.push_back(AddSource());
  StartRoutine(PreloadRunClips());
  ApplyStoredVolumes();
  initialised_ = true;
  Subscribe();
  if (callBack) callBack();
  UISplashScreen::UnRegisterSingleton(Object());
}

// The game's events are static and outlive any manager: a quiet or destroyed
// manager is never called, and an enabled one listens again.
void AudioManager::Subscribe() {
  if (!initialised_ || !subscriptions_.Empty()) return;
  subscriptions_.Add(GetWorld().sceneLoaded, this, &AudioManager::OnSceneLoaded);
  subscriptions_.Add(GameManager::onGameStart(), this, &AudioManager::OnGameStart);
  subscriptions_.Add(PlayerController::onWrongStackPieceHit(), this, &AudioManager::OnWrongStackPieceHit);
  subscriptions_.Add(PlayerController::onStackPieceAdded(), this, &AudioManager::OnStackPieceAdded);
  subscriptions_.Add(ScoringSystem::onPerfectScore(), this, &AudioManager::OnPerfectScore);
}

void AudioManager::OnEnable() { Subscribe(); }

void AudioManager::OnDisable() { subscriptions_.Clear(); }

void AudioManager::OnDestroy() { subscriptions_.Clear(); }

void AudioManager::OnStackPieceAdded(const StackPieceInfo& info) {
  PlayStackPieceSound(info.height == ColorBlockHeight::Large, info.isPreview);
}

void AudioManager::OnSceneLoaded(const std::string&) { ApplyStoredVolumes(); }

void AudioManager::ApplyStoredVolumes() {
  if (!masterMixer) return;
  masterMixer->SetFloat("musicVol", engine::Prefs::GetFloat("MusicVolume", 0.0f));
  masterMixer->SetFloat("sfxVol", engine::Prefs::GetFloat("SFXVolume", 0.0f));
  masterMixer->SetFloat("masterVol", engine::Prefs::GetInt("MuteToggle", 0) == 1 ? -80.0f : 0.0f);
}

engine::AudioSource* AudioManager::AddSource() { return Object().AddComponent<engine::AudioSource>(); }

engine::Routine AudioManager::PreloadRunClips() {
  // The effects of a run (stacking, pickups, gates, letters, the end), read
  // once the main scene is up, while its start screen waits for a tap, one a
  // frame (all at once would make one long frame): a clip read on its first
  // play costs that frame a file read and a decode. Not before the main
  // scene: the decodes would lengthen the start-up and its longest frame.
  // Only clips that are there: a missing one still warns when it is first
  // asked for, as before. A clip played before its turn here is read then,
  // as it always was.
  const std::string mainScene = GameLevelName(GameLevels::MainLevel);
  while (GetWorld().ActiveSceneName() != mainScene) co_await engine::NextFrame{};
  static constexpr const char* kRunClips[] = {"BlockStop2", "combo5",   "UIError", "Welcome", "ChaChing",
                                              "ColorChange", "LetterPickup", "GemPickup", "Thud", "WordComplete",
                                              "cheer",      "Whoosh",   "UIClick", "GemExplode", "combo1", "combo2", "combo3", "combo4"};
  for (const char* name : kRunClips) {
    const std::string clipName = name;
    if (soundCache.count(clipName) || engine::AudioClip::Resolve(audioPath + clipName).empty()) continue;
    if (engine::AudioClipPtr clip = engine::AudioClip::Load(audioPath + clipName)) soundCache[clipName] = clip;
    co_await engine::NextFrame{};
  }
}

engine::AudioClipPtr AudioManager::GetClip(const std::string& clipName) {
  if (auto it = soundCache.find(clipName); it != soundCache.end()) return it->second;
  engine::AudioClipPtr clip = engine::AudioClip::Load(audioPath + clipName);
  if (!clip) engine::Log::WarningF("AudioManager: no clip \"{}{}\"; it stays silent", audioPath, clipName);
  soundCache[clipName] = clip;
  return clip;
}

engine::AudioSource* AudioManager::PlayAudioClip(const std::string& clipName, float volume, float pitch, bool loop,
                                                 bool fadeIn, Ease ease, float delay) {
  engine::AudioClipPtr clip = GetClip(clipName);
  if (!clip) return nullptr;
  return PlayClip(clip, volume, pitch, loop, fadeIn, ease, delay);
}

engine::AudioSource* AudioManager::PlayAudioClip(const engine::AudioClipPtr& clip, float volume, float pitch, bool loop,
                                                 bool fadeIn, Ease ease, float delay) {
  if (!clip) return nullptr;
  return PlayClip(clip, volume, pitch, loop, fadeIn, ease, delay);
}

engine::AudioSource* AudioManager::PlayMusic(const std::string& clipName, float volume, float pitch, bool loop,
                                             bool fadeIn, Ease ease, float delay) {
  if (isPlayingMusic) return nullptr;
  engine::AudioClipPtr clip = GetClip(clipName);
  if (!clip) return nullptr;
  isPlayingMusic = true;
  // The music is an effect source like any other (the music group stays
  // empty), so the effects volume governs it too.
  return PlayClip(clip, volume, pitch, loop, fadeIn, ease, delay);
}

engine::AudioSource* AudioManager::PlayClip(const engine::AudioClipPtr& clip, float volume, float pitch, bool loop,
                                            bool fadeIn, Ease ease, float delay) {
  engine::AudioSource* source = GetAudioSource(SourceType::SFX, loop);
  source->SetLoop(loop);
  source->SetClip(clip);
  source->SetPitch(pitch);
  if (fadeIn) {
    // The fade starts now, during any delay.
    source->SetVolume(0.0f);
    StartFade(source, volume, fadeInDuration, ease, false);
  } else {
    CancelFade(source);
    source->SetVolume(volume);
  }
  const unsigned lend = next_lend_++;
  if (delay > 0.0f) pending_[source] = Pending{lend, false};
  if (IsActiveAndEnabled()) {
    StartRoutine(PlayAndReturn(source, delay, lend));
  } else {
    // Without routines the source cannot be watched; play it and let the
    // next stop take it back.
    engine::Log::Warning("AudioManager: inactive; playing without the return to the pool");
    pending_.erase(source);
    source->Play();
  }
  return source;
}

engine::AudioSource* AudioManager::GetAudioSource(SourceType type, bool loop) {
  engine::AudioSource* source = nullptr;
  if (!audioSourcePool.empty()) {
    source = audioSourcePool.back();
    audioSourcePool.pop_back();
    if (type == SourceType::SFX) (loop ? loopingSources : playingSources).push_back(source);
  } else {
    source = AddSource();  // untracked: in neither list
  }
  source->SetOutputGroup(type == SourceType::SFX ? soundEffectsGroup : musicGroup);
  return source;
}

engine::Routine AudioManager::PlayAndReturn(engine::AudioSource* source, float delay, unsigned lend) {
  if (delay > 0.0f) {
    co_await engine::Seconds{delay};
    auto it = pending_.find(source);
    const bool cancelled = it != pending_.end() && it->second.lend == lend && it->second.cancelled;
    if (it != pending_.end() && it->second.lend == lend) pending_.erase(it);
    if (cancelled) {
      // Stopped before it was heard: it never starts.
      ReturnToPool(source);
      co_return;
    }
  }
  source->Play();
  while (source->IsPlaying() || InPausedList(source)) co_await engine::Seconds{0.5};
  ReturnToPool(source);
}

void AudioManager::ReturnToPool(engine::AudioSource* source) {
  if (!source || Contains(audioSourcePool, source)) return;
  CancelFade(source);
  source->SetClip(nullptr);
  source->SetPitch(1.0f);
  source->SetLoop(false);
  source->Stop();
  audioSourcePool.push_back(source);
  if (!EraseOne(playingSources, source)) EraseOne(loopingSources, source);
}

void AudioManager::StopMusic(std::function<void()> callback) {
  if (callback) callback();
}

void AudioManager::StopAllAudio(std::function<void()> callback) {
  if (isBusyStoppingAudioSources) {
    if (callback) callback();
    return;
  }
  isBusyStoppingAudioSources = true;
  isPlayingMusic = false;
  std::vector<engine::AudioSource*> tracked = playingSources;
  tracked.insert(tracked.end(), loopingSources.begin(), loopingSources.end());
  for (engine::AudioSource* s : tracked) {
    if (auto it = pending_.find(s); it != pending_.end()) it->second.cancelled = true;
    StartFade(s, 0.0f, fadeOutDuration, Ease::Linear, true);
  }
  if (IsActiveAndEnabled()) {
    StartRoutine(FinishStop(std::move(callback)));
  } else {
    for (engine::AudioSource* s : tracked) s->Stop();
    isBusyStoppingAudioSources = false;
    if (callback) callback();
  }
}

engine::Routine AudioManager::FinishStop(std::function<void()> callback) {
  co_await engine::Seconds{fadeOutDuration + 1.0f};
  isBusyStoppingAudioSources = false;
  if (callback) callback();
}

void AudioManager::PauseAllAudio() {
  for (auto* list : {&playingSources, &loopingSources}) {
    for (engine::AudioSource* s : *list) {
      s->Pause();
      // Once per source: a second pause before a resume must not leave a
      // stale entry that keeps the source out of the pool for good.
      if (!InPausedList(s)) pausedStateList.push_back(s);
    }
  }
}

void AudioManager::ResumeAllAudio() {
  for (auto* list : {&playingSources, &loopingSources}) {
    for (engine::AudioSource* s : *list) {
      s->UnPause();
      EraseOne(pausedStateList, s);
    }
  }
}

bool AudioManager::InPausedList(const engine::AudioSource* source) const { return Contains(pausedStateList, source); }

// ---- Fades, in scaled time: one per source; a new one replaces it.

void AudioManager::StartFade(engine::AudioSource* source, float to, float duration, Ease ease, bool stopAtEnd) {
  CancelFade(source);
  if (!(duration > 0.0f)) {
    source->SetVolume(to);
    if (stopAtEnd) source->Stop();
    return;
  }
  fades_.push_back(Fade{source, source->Volume(), to, duration, 0.0f, ease, stopAtEnd});
}

void AudioManager::CancelFade(const engine::AudioSource* source) {
  std::erase_if(fades_, [source](const Fade& f) { return f.source == source; });
}

bool AudioManager::IsFading(const engine::AudioSource* source) const {
  return std::any_of(fades_.begin(), fades_.end(), [source](const Fade& f) { return f.source == source; });
}

void AudioManager::OnUpdate() {
  if (fades_.empty()) return;
  const float dt = engine::Time::DeltaTime();
  std::vector<engine::AudioSource*> to_stop;
  for (auto it = fades_.begin(); it != fades_.end();) {
    it->elapsed += dt;
    // Frame times summed in floats fall a hair short of the duration; the
    // frame that reaches it within a tenth of a millisecond ends the fade.
    const float t = it->elapsed >= it->duration - 1e-4f ? 1.0f : it->elapsed / it->duration;
    const float k = engine::EaseValue(it->ease, t);
    it->source->SetVolume(it->from + (it->to - it->from) * k);
    if (t >= 1.0f) {
      if (it->stopAtEnd) to_stop.push_back(it->source);
      it = fades_.erase(it);
    } else {
      ++it;
    }
  }
  for (engine::AudioSource* s : to_stop) s->Stop();
}

// ---- Event sounds.

void AudioManager::OnWrongStackPieceHit() { PlayAudioClip("UIError", 1.0f); }

void AudioManager::PlayStackPieceSound(bool isLarge, bool isPreview) {
  if (isPreview) return;
  if (isLarge)
    PlayAudioClip("combo5", 0.25f);
  else
    PlayAudioClip("BlockStop2", 1.0f);
}

void AudioManager::OnGameStart() { PlayAudioClip("Welcome", 0.65f); }

void AudioManager::OnPerfectScore(int multiplier, bool /*show*/) {
  PlayAudioClip(m_ComboScoreAudioCollection->GetAudioClipByValue(multiplier), 0.5f);
}

}  // namespace game
