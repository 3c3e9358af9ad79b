// The sound manager on the silent backend: pool, cache, mixer settings,
// fades, the music mark, the stop guard, pause and resume, event sounds.
#include "game/services/audio_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/audio_system.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/scoring_system.h"
#include "game/services/audio_helper.h"
#include "support/world_fixture.h"

namespace {

using engine::AudioSource;
using engine::LogLevel;
using game::AudioManager;

class AudioManagerTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    engine::Prefs::DeleteAll();
    audio = &world.AddSystem(std::make_unique<engine::AudioSystem>());
    world.RegisterScene("MainLevel", [](engine::World& w) { w.CreateObject("main"); });
    auto& root = world.CreateObject("managers");
    root.SetPersistent();
    manager = world.CreateObject("AudioManager", &root.GetTransform()).AddComponent<AudioManager>();
  }

  void InitManager(int pool_size = 4) {
    manager->InitialPoolSize = pool_size;
    manager->Init([this] { ++init_callbacks; });
  }

  std::vector<engine::PlayingSound> Playing() const { return audio->PlayingSounds(); }
  int CountPlaying(const std::string& clip) const {
    int n = 0;
    for (const auto& p : Playing()) n += p.clip == clip;
    return n;
  }
  float Db(const char* parameter) const {
    float v = 999.0f;
    EXPECT_TRUE(manager->masterMixer->GetFloat(parameter, v));
    return v;
  }
  bool InPool(const AudioSource* s) const {
    const auto& pool = manager->AudioSourcePool();
    return std::find(pool.begin(), pool.end(), s) != pool.end();
  }

  engine::AudioSystem* audio = nullptr;
  AudioManager* manager = nullptr;
  int init_callbacks = 0;
};

TEST_F(AudioManagerTest, InitFillsThePoolAndCallsBack) {
  InitManager(5);
  EXPECT_EQ(init_callbacks, 1);
  EXPECT_EQ(manager->AudioSourcePool().size(), 5u);
  EXPECT_EQ(manager->Object().GetComponents<AudioSource>().size(), 5u);
  EXPECT_EQ(manager->masterMixer, &audio->GetMixer());
  EXPECT_EQ(manager->soundEffectsGroup, &audio->GetMixer().Sfx());
  EXPECT_EQ(manager->musicGroup, &audio->GetMixer().Music());
}

TEST_F(AudioManagerTest, StoredVolumesApplyAtStartAndAfterEveryLoad) {
  struct Case {
    const char* name;
    int mute;  // -1: not stored
    float master;
  };
  const Case cases[] = {{"missing", -1, 0.0f}, {"off", 0, 0.0f}, {"on", 1, -80.0f}, {"odd value", 2, 0.0f}};
  for (const auto& c : cases) {
    engine::Prefs::DeleteAll();
    if (c.mute >= 0) engine::Prefs::SetInt("MuteToggle", c.mute);
    engine::Prefs::SetFloat("MusicVolume", -12.0f);
    engine::Prefs::SetFloat("SFXVolume", -3.0f);
    manager->masterMixer->SetFloat("masterVol", 5.0f);
    if (manager->AudioSourcePool().empty())
      InitManager();
    else
      world.LoadSceneNow("MainLevel");  // the later cases go through a scene load
    EXPECT_EQ(Db("masterVol"), c.master) << c.name;
    EXPECT_EQ(Db("musicVol"), -12.0f) << c.name;
    EXPECT_EQ(Db("sfxVol"), -3.0f) << c.name;
  }
  // Muted after start-up: every later load keeps the master at -80 dB, even
  // when something set it in between.
  engine::Prefs::SetInt("MuteToggle", 1);
  world.LoadSceneNow("MainLevel");
  manager->masterMixer->SetFloat("masterVol", 0.0f);
  world.LoadSceneAsync("MainLevel");
  Step(3);
  EXPECT_EQ(Db("masterVol"), -80.0f);
}

TEST_F(AudioManagerTest, EffectPlaysOnAPooledSourceAndComesBackAfterIt) {
  InitManager(3);
  AudioSource* s = manager->PlayAudioClip("UIClick", 0.8f, 1.1f);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FALSE(InPool(s));
  EXPECT_EQ(manager->PlayingSources(), std::vector<AudioSource*>{s});
  EXPECT_TRUE(manager->LoopingSources().empty());
  EXPECT_EQ(s->OutputGroup(), manager->soundEffectsGroup);
  ASSERT_EQ(Playing().size(), 1u);
  EXPECT_EQ(Playing()[0].clip, "UIClick");
  EXPECT_FLOAT_EQ(Playing()[0].gain, 0.8f);
  EXPECT_FLOAT_EQ(Playing()[0].pitch, 1.1f);

  // The click is short; within 0.5 s of its end the source is idle again,
  // reset for the next use.
  StepSeconds(s->Clip()->Length() / 1.1 + 0.55);
  EXPECT_TRUE(InPool(s));
  EXPECT_TRUE(manager->PlayingSources().empty());
  EXPECT_EQ(s->Clip(), nullptr);
  EXPECT_EQ(s->Pitch(), 1.0f);
  EXPECT_FALSE(s->Loop());

  // A looping sound is tracked as looping and never comes back by itself.
  AudioSource* loop = manager->PlayAudioClip("Whoosh", 1.0f, 1.0f, true);
  EXPECT_EQ(manager->LoopingSources(), std::vector<AudioSource*>{loop});
  StepSeconds(3.0);
  EXPECT_TRUE(loop->IsPlaying());
  EXPECT_FALSE(InPool(loop));
}

TEST_F(AudioManagerTest, MissingClipIsNoneAndTheMissIsCached) {
  InitManager();
  const auto dir = std::filesystem::temp_directory_path() / ("kesto_audio_miss_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  engine::AudioClip::AddSearchPath(dir, true);

  EXPECT_EQ(manager->PlayAudioClip("NoSuchSound"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(manager->AudioSourcePool().size(), 4u);  // nothing was lent

  // The file appearing later changes nothing: the name is not looked up again.
  std::filesystem::copy_file(engine::AudioClip::Resolve("Audio/UIClick"), dir / "NoSuchSound.wav");
  EXPECT_EQ(manager->PlayAudioClip("NoSuchSound"), nullptr);
  EXPECT_EQ(manager->PlayMusic("NoSuchSound"), nullptr);
  EXPECT_FALSE(manager->IsPlayingMusic());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_EQ(manager->PlayAudioClip(engine::AudioClipPtr{}), nullptr);

  // Found names are cached too: one clip object per name.
  EXPECT_EQ(manager->GetClip("Thud"), manager->GetClip("Thud"));
  std::filesystem::remove_all(dir);
}

// A run's effects are read before the run asks for them, so their first
// play costs the frame no file read; but not before the main scene is up,
// so the start-up is no longer for them.
TEST_F(AudioManagerTest, RunClipsAreReadOnceTheMainSceneIsUpAFewAFrame) {
  InitManager();
  Step(40);
  EXPECT_FALSE(manager->ClipRead("Thud")) << "no scene yet: nothing is read";
  EXPECT_FALSE(manager->ClipRead("combo4"));

  world.LoadSceneNow("MainLevel");
  Step(1);
  int read = 0;
  for (const char* name : {"BlockStop2", "Thud", "ColorChange", "combo4"}) read += manager->ClipRead(name);
  EXPECT_LT(read, 4) << "one a frame, not all in one";
  Step(40);
  for (const char* name : {"BlockStop2", "Thud", "ColorChange", "combo4"}) {
    EXPECT_TRUE(manager->ClipRead(name)) << name;
    EXPECT_NE(manager->GetClip(name), nullptr) << name;
  }
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AudioManagerTest, MusicPlaysOncePerSceneAndAgainAfterAStop) {
  InitManager();
  AudioSource* music = manager->PlayMusic("bgMusic", AudioManager::musicSourceVolume, 1.0f, true);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(manager->PlayMusic("bgMusic", 0.75f, 1.0f, true), nullptr);
  EXPECT_EQ(CountPlaying("bgMusic"), 1);
  EXPECT_TRUE(manager->IsPlayingMusic());
  EXPECT_FLOAT_EQ(Playing()[0].gain, 0.75f);
  EXPECT_TRUE(Playing()[0].loop);
  EXPECT_EQ(manager->LoopingSources(), std::vector<AudioSource*>{music});

  // StopMusic only calls back; the music plays on.
  int stopped = 0;
  manager->StopMusic([&] { ++stopped; });
  EXPECT_EQ(stopped, 1);
  EXPECT_TRUE(manager->IsPlayingMusic());
  Step(30);
  EXPECT_EQ(CountPlaying("bgMusic"), 1);

  manager->StopAllAudio(nullptr);
  EXPECT_FALSE(manager->IsPlayingMusic());
  StepSeconds(0.1);
  EXPECT_GT(music->Volume(), 0.0f);
  EXPECT_LT(music->Volume(), 0.75f);
  StepSeconds(0.2);
  EXPECT_EQ(CountPlaying("bgMusic"), 0);

  // The mark is clear at once, so the next scene's music can start.
  AudioSource* again = manager->PlayMusic("bgMusic", 0.75f, 1.0f, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CountPlaying("bgMusic"), 1);
}

TEST_F(AudioManagerTest, StopDuringAStopOnlyCallsBack) {
  InitManager();
  AudioSource* a = manager->PlayAudioClip("bgMusic", 1.0f, 1.0f, true);
  std::vector<std::string> calls;
  manager->StopAllAudio([&] { calls.push_back("first"); });
  EXPECT_TRUE(manager->IsBusyStoppingAudioSources());
  StepSeconds(0.1);
  // A sound started now is not faded by the second request.
  AudioSource* b = manager->PlayAudioClip("Whoosh", 1.0f, 1.0f, true);
  manager->StopAllAudio([&] { calls.push_back("second"); });
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  EXPECT_FALSE(manager->IsFading(b));
  StepSeconds(0.5);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_EQ(b->Volume(), 1.0f);

  // The first stop calls back 1.25 s after it was asked for, not before.
  StepSeconds(0.6);  // 1.2 s in
  EXPECT_EQ(calls.size(), 1u);
  StepSeconds(0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
  EXPECT_FALSE(manager->IsBusyStoppingAudioSources());
}

TEST_F(AudioManagerTest, DelayedFadeInReachesItsVolumeBeforeItIsHeard) {
  InitManager();
  AudioSource* s = manager->PlayAudioClip("Welcome", 1.0f, 1.0f, false, true, engine::Ease::Linear, 2.0f);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Volume(), 0.0f);
  EXPECT_FALSE(s->IsPlaying());
  StepSeconds(0.5);
  EXPECT_NEAR(s->Volume(), 0.5f, 0.02f);  // linear
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(s->Volume(), 1.0f);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(Playing().empty());
  StepSeconds(1.0);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_FLOAT_EQ(Playing()[0].gain, 1.0f);

  // An ease shapes the fade.
  AudioSource* eased = manager->PlayAudioClip("Welcome", 1.0f, 1.0f, false, true, engine::Ease::InQuad);
  StepSeconds(0.5);
  EXPECT_NEAR(eased->Volume(), 0.25f, 0.02f);
}

TEST_F(AudioManagerTest, TimeScaleZeroHoldsDelaysFadesAndReturns) {
  InitManager();
  AudioSource* delayed = manager->PlayAudioClip("Thud", 1.0f, 1.0f, false, true, engine::Ease::Linear, 0.5f);
  AudioSource* done = manager->PlayAudioClip("UIClick");
  engine::Time::SetTimeScale(0.0f);
  StepSeconds(3.0);
  EXPECT_FALSE(delayed->IsPlaying());
  EXPECT_EQ(delayed->Volume(), 0.0f);
  EXPECT_FALSE(done->IsPlaying());  // sound itself runs in real time
  EXPECT_FALSE(InPool(done));       // but the return waits for game time
  engine::Time::SetTimeScale(1.0f);
  StepSeconds(0.55);
  EXPECT_TRUE(InPool(done));
  EXPECT_TRUE(delayed->IsPlaying());
}

TEST_F(AudioManagerTest, PausedSourceStaysLentUntilResumedAndStopped) {
  InitManager();
  AudioSource* s = manager->PlayAudioClip("Thud");
  AudioSource* loop = manager->PlayAudioClip("bgMusic", 0.75f, 1.0f, true);
  const double length = s->Clip()->Length();
  StepSeconds(0.1);
  manager->PauseAllAudio();
  // Focus can be lost twice before it comes back (an advert over a lost
  // focus): the source is still listed once.
  manager->PauseAllAudio();
  EXPECT_EQ(manager->PausedStateList().size(), 2u);
  EXPECT_TRUE(s->IsPaused());
  EXPECT_TRUE(loop->IsPaused());
  EXPECT_TRUE(Playing().empty());

  // A stop while paused fades and stops, but the source waits for the resume.
  manager->StopAllAudio(nullptr);
  StepSeconds(length + 2.0);
  EXPECT_FALSE(InPool(s));
  EXPECT_FALSE(InPool(loop));

  manager->ResumeAllAudio();
  EXPECT_TRUE(manager->PausedStateList().empty());
  StepSeconds(0.55);
  EXPECT_TRUE(InPool(s));
  EXPECT_TRUE(InPool(loop));
  EXPECT_TRUE(manager->PlayingSources().empty());
  EXPECT_TRUE(manager->LoopingSources().empty());
}

TEST_F(AudioManagerTest, SourceMadeWhenThePoolIsEmptyIsUntracked) {
  InitManager(1);
  AudioSource* tracked = manager->PlayAudioClip("bgMusic", 1.0f, 1.0f, true);
  AudioSource* extra = manager->PlayAudioClip("Thud");
  ASSERT_NE(extra, nullptr);
  EXPECT_NE(extra, tracked);
  EXPECT_TRUE(extra->IsPlaying());
  EXPECT_EQ(extra->OutputGroup(), manager->soundEffectsGroup);
  EXPECT_TRUE(manager->PlayingSources().empty());
  EXPECT_EQ(manager->LoopingSources(), std::vector<AudioSource*>{tracked});

  manager->PauseAllAudio();
  EXPECT_TRUE(extra->IsPlaying());
  manager->ResumeAllAudio();
  manager->StopAllAudio(nullptr);
  StepSeconds(0.3);
  EXPECT_FALSE(tracked->IsPlaying());
  EXPECT_TRUE(extra->IsPlaying() || InPool(extra));
  // Once over it joins the pool, which has grown by one.
  StepSeconds(extra->Clip()->Length() + 1.0);
  EXPECT_TRUE(InPool(extra));
  EXPECT_EQ(manager->AudioSourcePool().size(), 2u);
}

TEST_F(AudioManagerTest, StopBeforeADelayedSoundStartsCancelsIt) {
  InitManager();
  AudioSource* s = manager->PlayAudioClip("bgMusic", 1.0f, 1.0f, true, false, engine::Ease::Linear, 1.0f);
  StepSeconds(0.2);
  manager->StopAllAudio(nullptr);
  StepSeconds(2.0);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(InPool(s));
  EXPECT_TRUE(Playing().empty());
}

TEST_F(AudioManagerTest, ReturnedSourceCarriesNoOldFade) {
  InitManager(1);
  AudioSource* s = manager->PlayAudioClip("bgMusic", 1.0f, 1.0f, true, true);
  StepSeconds(0.3);
  manager->StopAllAudio(nullptr);
  StepSeconds(0.8);  // faded, stopped and back in the pool
  ASSERT_TRUE(InPool(s));
  AudioSource* again = manager->PlayAudioClip("Whoosh", 0.6f, 1.0f, true);
  ASSERT_EQ(again, s);
  StepSeconds(1.0);
  EXPECT_FLOAT_EQ(again->Volume(), 0.6f);
  EXPECT_TRUE(again->IsPlaying());
}

TEST_F(AudioManagerTest, EventSounds) {
  InitManager(8);
  struct Case {
    const char* name;
    std::function<void()> raise;
    const char* clip;  // null: nothing plays
    float volume;
  };
  const Case cases[] = {
      {"wrong piece", [&] { manager->OnWrongStackPieceHit(); }, "UIError", 1.0f},
      {"piece", [&] { manager->PlayStackPieceSound(false, false); }, "BlockStop2", 1.0f},
      {"large piece", [&] { manager->PlayStackPieceSound(true, false); }, "combo5", 0.25f},
      {"preview", [&] { manager->PlayStackPieceSound(false, true); }, nullptr, 0.0f},
      {"large preview", [&] { manager->PlayStackPieceSound(true, true); }, nullptr, 0.0f},
      {"game start", [&] { manager->OnGameStart(); }, "Welcome", 0.65f},
      {"perfect x3", [&] { manager->OnPerfectScore(3, true); }, "combo3", 0.5f},
      {"perfect off the ladder", [&] { manager->OnPerfectScore(9, false); }, "combo1", 0.5f},
  };
  for (const auto& c : cases) {
    manager->StopAllAudio(nullptr);
    StepSeconds(2.5);
    ASSERT_TRUE(Playing().empty()) << c.name;
    c.raise();
    const auto playing = Playing();
    if (!c.clip) {
      EXPECT_TRUE(playing.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(playing.size(), 1u) << c.name;
    EXPECT_EQ(playing[0].clip, c.clip) << c.name;
    EXPECT_FLOAT_EQ(playing[0].gain, c.volume) << c.name;
  }
}

TEST_F(AudioManagerTest, GameStartIsHeardOnceSubscribedAtInit) {
  game::GameManager::onGameStart().Raise();
  EXPECT_TRUE(Playing().empty());  // not yet initialised: not listening
  InitManager();
  game::GameManager::onGameStart().Raise();
  ASSERT_EQ(Playing().size(), 1u);
  EXPECT_EQ(Playing()[0].clip, "Welcome");
  EXPECT_FLOAT_EQ(Playing()[0].gain, 0.65f);
  // A second Init (it is called once, but must not double the sound).
  manager->Init(nullptr);
  manager->StopAllAudio(nullptr);
  StepSeconds(1.5);
  game::GameManager::onGameStart().Raise();
  EXPECT_EQ(CountPlaying("Welcome"), 1);
}

// The game's events are static: a manager that is disabled hears none of
// them, and one that is gone must not be reached (the sanitizer build turns
// a stale subscription into a use-after-free here).
TEST_F(AudioManagerTest, GameEventsStopReachingTheManagerWhenItIsDisabledOrDestroyed) {
  const std::function<void()> raises[] = {
      [] { game::GameManager::onGameStart().Raise(); },
      [] { game::PlayerController::onWrongStackPieceHit().Raise(); },
      [] { game::PlayerController::onStackPieceAdded().Raise(game::StackPieceInfo{}); },
      [] { game::ScoringSystem::onPerfectScore().Raise(2, true); },
  };
  InitManager(8);
  manager->SetEnabled(false);
  for (const auto& raise : raises) raise();
  EXPECT_TRUE(Playing().empty());
  manager->SetEnabled(true);
  game::GameManager::onGameStart().Raise();
  EXPECT_EQ(CountPlaying("Welcome"), 1);

  world.Destroy(manager->Object());
  Step();
  for (const auto& raise : raises) raise();
}

TEST_F(AudioManagerTest, MutedMasterSilencesEverySound) {
  engine::Prefs::SetInt("MuteToggle", 1);
  InitManager();
  manager->PlayMusic("bgMusic", 0.75f, 1.0f, true);
  manager->PlayAudioClip("UIClick");
  Step();
  ASSERT_EQ(Playing().size(), 2u);
  for (const auto& p : Playing()) EXPECT_EQ(p.gain, 0.0f) << p.clip;
}

TEST_F(AudioManagerTest, HelperPlaysItsClipEachTimeItIsEnabled) {
  InitManager();
  auto& obj = world.CreateObject("cheer");
  obj.SetActive(false);
  auto* helper = obj.AddComponent<game::AudioHelper>();
  helper->audioClipName = "cheer";
  helper->startDelay = 0.5f;
  helper->volume = 0.4f;
  obj.SetActive(true);
  StepSeconds(0.45);
  EXPECT_EQ(CountPlaying("cheer"), 0);
  StepSeconds(0.1);
  ASSERT_EQ(CountPlaying("cheer"), 1);
  EXPECT_FLOAT_EQ(Playing()[0].gain, 0.4f);
  StepSeconds(2.0);  // the cheer is over
  ASSERT_EQ(CountPlaying("cheer"), 0);
  // Disabled before the delay is over: nothing plays.
  obj.SetActive(false);
  obj.SetActive(true);
  StepSeconds(0.2);
  obj.SetActive(false);
  StepSeconds(1.0);
  EXPECT_EQ(CountPlaying("cheer"), 0);
  // Each enable plays it again.
  obj.SetActive(true);
  StepSeconds(0.55);
  EXPECT_EQ(CountPlaying("cheer"), 1);
}

}  // namespace
