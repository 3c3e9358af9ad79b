#pragma once
// The persistent manager every sound of the game goes through: short
// effects, the looping music and a few event sounds of its own. Clips are
// loaded by name from "Audio/" and cached (misses too); sources come from a
// pool on the manager's own object, play through the mixer's groups, fade,
// pause and resume with the application's focus and all stop before every
// scene load.
//
// A lent source goes back to the pool within 0.5 s (scaled) after it stops;
// a source made because the pool was empty is lent but tracked by no list,
// so pausing and stopping do not reach it. The pool only grows.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "game/core/init_callback.h"
#include "game/core/singleton.h"

namespace game {

class ComboScoreAudioCollection;
struct StackPieceInfo;

class AudioManager final : public KESTO_OSTREL_Singleton<AudioManager>, public IInitCallBack {
 public:
  enum class SourceType { Music = 0, SFX = 1 };
  using Ease = engine::Ease;

  static constexpr float musicSourceVolume = 0.75f;

  // Editor values (config/audio.json).
  int InitialPoolSize = 12;
  float fadeOutDuration = 0.25f;
  float fadeInDuration = 1.0f;

  // Reads config/audio.json into the three settings above; a value that does
  // not fit its field throws a ConfigError naming the file and the field.
  // Start-up checks the file with it, so a bad value never ships silently.
  static void ReadSettings(int& initialPoolSize, float& fadeOut, float& fadeIn);
  std::string audioPath = "Audio/";
  // The world's mixer and its groups, set on creation.
  engine::Mixer* masterMixer = nullptr;
  engine::MixerGroup* musicGroup = nullptr;
  engine::MixerGroup* soundEffectsGroup = nullptr;
  // Never null; empty until Init reads the ladder (the header only names the type).
  std::unique_ptr<ComboScoreAudioCollection> m_ComboScoreAudioCollection;

  AudioManager();
  ~AudioManager() override;

  void OnCreate() override;
  void OnUpdate() override;
  // Listening to the game's events follows the manager's life: from Init on
  // while enabled, never after it is destroyed.
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Init(std::function<void()> callBack) override;

  // Plays a clip by name; null when there is no such clip.
  engine::AudioSource* PlayAudioClip(const std::string& clipName, float volume = 1.0f, float pitch = 1.0f,
                                     bool loop = false, bool fadeIn = false, Ease ease = Ease::Linear,
                                     float delay = 0.0f);
  engine::AudioSource* PlayAudioClip(const engine::AudioClipPtr& clip, float volume = 1.0f, float pitch = 1.0f,
                                     bool loop = false, bool fadeIn = false, Ease ease = Ease::Linear,
                                     float delay = 0.0f);
  // The music plays once per scene: refused (null) while the music mark is set.
  engine::AudioSource* PlayMusic(const std::string& clipName, float volume = musicSourceVolume, float pitch = 1.0f,
                                 bool loop = true, bool fadeIn = false, Ease ease = Ease::Linear, float delay = 0.0f);
  // Calls back at once; the music keeps playing and its mark stays set.
  void StopMusic(std::function<void()> callback);
  // Fades (in and out) run in scaled time, one per source: a new fade
  // replaces the running one and a source going back to the pool drops its
  // fade, so a re-lent source never inherits a stale one. They are the
  // manager's own, so no tween kill elsewhere can leave a sound half faded.
  //
  // Fades every tracked sound out over fadeOutDuration and stops it, clears
  // the music mark, and calls back fadeOutDuration + 1 s (scaled) later. A
  // call while a stop is running only calls back, at once.
  void StopAllAudio(std::function<void()> callback);
  void PauseAllAudio();
  void ResumeAllAudio();

  // The manager's own event sounds. Each is subscribed at Init to its
  // game event where that event exists (see Init).
  void OnWrongStackPieceHit();
  // A new stack piece: nothing for a preview piece, "combo5" for a large one,
  // "BlockStop2" otherwise.
  void PlayStackPieceSound(bool isLarge, bool isPreview);
  void OnStackPieceAdded(const StackPieceInfo& info);
  void OnGameStart();
  void OnPerfectScore(int multiplier, bool show);

  // The clip cache: "Audio/" + name, loaded once; a miss is cached as null.
  engine::AudioClipPtr GetClip(const std::string& clipName);
  engine::Routine PreloadRunClips();

  // Read-outs for tests and tools.
  const std::vector<engine::AudioSource*>& AudioSourcePool() const { return audioSourcePool; }
  const std::vector<engine::AudioSource*>& PlayingSources() const { return playingSources; }
  const std::vector<engine::AudioSource*>& LoopingSources() const { return loopingSources; }
  const std::vector<engine::AudioSource*>& PausedStateList() const { return pausedStateList; }
  // Whether a clip name has been read (or found missing) already.
  bool ClipRead(const std::string& clipName) const { return soundCache.count(clipName) > 0; }
  bool IsPlayingMusic() const { return isPlayingMusic; }
  bool IsBusyStoppingAudioSources() const { return isBusyStoppingAudioSources; }
  bool IsFading(const engine::AudioSource* source) const;

 private:
  struct Fade {
    engine::AudioSource* source;
    float from, to, duration, elapsed;
    Ease ease;
    bool stopAtEnd;
  };

  void Subscribe();
  void LoadSettings();
  void ApplyStoredVolumes();
  void OnSceneLoaded(const std::string& scene);
  engine::AudioSource* GetAudioSource(SourceType type, bool loop);
  engine::AudioSource* AddSource();
  engine::AudioSource* PlayClip(const engine::AudioClipPtr& clip, float volume, float pitch, bool loop, bool fadeIn,
                                Ease ease, float delay);
  void ReturnToPool(engine::AudioSource* source);
  void StartFade(engine::AudioSource* source, float to, float duration, Ease ease, bool stopAtEnd);
  void CancelFade(const engine::AudioSource* source);
  bool InPausedList(const engine::AudioSource* source) const;
  engine::Routine PlayAndReturn(engine::AudioSource* source, float delay, unsigned lend);
  engine::Routine FinishStop(std::function<void()> callback);

  std::vector<engine::AudioSource*> audioSourcePool;
  std::vector<engine::AudioSource*> playingSources;
  std::vector<engine::AudioSource*> loopingSources;
  std::vector<engine::AudioSource*> pausedStateList;
  std::map<std::string, engine::AudioClipPtr> soundCache;
  std::vector<Fade> fades_;
  // Sources lent with a delay that have not started yet; a stop in that
  // time cancels the sound (see PlayAndReturn).
  struct Pending {
    unsigned lend;
    bool cancelled;
  };
  std::map<const engine::AudioSource*, Pending> pending_;
  unsigned next_lend_ = 1;
  bool isBusyStoppingAudioSources = false;
  bool isPlayingMusic = false;
  bool initialised_ = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
