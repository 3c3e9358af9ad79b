/*
 * Drives audio sources frame by frame against a backend that makes no sound, so playback can be
 * checked without a device. A test acts on a source, steps the world so the audio system advances
 * it, then reads the result from the source, from the system's list of playing sounds or from the
 * backend's voice count. That list shows what is heard and at what gain, while the voice count
 * shows what is still held. The fixture installs the system before it creates the source, and most
 * checks count frames of 0.02 s against clip lengths.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/core/time.h"
#include "support/world_fixture.h"
#include "wav_writer.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::AudioSystem;
using engine::LogLevel;
using engine::PlayingSound;

// The length comes from the sample count over the 8000 Hz rate, so 0.5 s is 4000 mono samples.
// Nothing is read from disk.
AudioClipPtr MakeClip(const std::string& name, double seconds) {
  return std::make_shared<AudioClip>(name, 8000, 1, kesto_test::Silence(seconds));
}

// Frames are 1/50 s here so clip lengths fall on frame boundaries.
class AudioSourceTest : public kesto_test::WorldTest {
 protected:
  void SetUp() override {
    frame_time = 0.02;
    // Ownership passes to the system on the next line. The raw pointer is kept only to count
    // voices and is valid as long as the system lives.
    backend = new engine::SilentAudioBackend(max_voices);
    audio = &world.AddSystem(std::make_unique<AudioSystem>(std::unique_ptr<engine::AudioBackend>(backend)));
    source = world.CreateObject("speaker").AddComponent<AudioSource>();
  }

  std::vector<PlayingSound> Playing() const { return audio->PlayingSounds(); }
  // Gives the first sound with that clip name, or null. The snapshot is static so that the
  // returned pointer outlives the call, but the next Find overwrites it: use the result at once
  // and do not hold two of them.
  const PlayingSound* Find(const std::string& clip) const {
    static thread_local std::vector<PlayingSound> last;
    last = Playing();
    for (const auto& p : last)
      if (p.clip == clip) return &p;
    return nullptr;
  }

  // Read once by SetUp when it builds the backend, so a derived fixture must change it before
  // calling the base SetUp.
  std::size_t max_voices = 256;
  engine::SilentAudioBackend* backend = nullptr;  // owned by the audio system
  AudioSystem* audio = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, ClipPlaysForItsLengthThenEnds) {
  source->SetClip(MakeClip("Thud", 0.5));
  source->SetVolume(0.8f);
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  ASSERT_EQ(Playing().size(), 1u);
  EXPECT_EQ(Playing()[0].clip, "Thud");
  EXPECT_FLOAT_EQ(Playing()[0].gain, 0.8f);
  EXPECT_FALSE(Playing()[0].loop);

  Step(24);  // 0.48 s
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), 0.48, 1e-6);
  Step(1);  // 0.50 s: over
  EXPECT_FALSE(source->IsPlaying());
  // A clip that ran out reads as time 0, not as its full length.
  EXPECT_EQ(source->Time(), 0.0);
  EXPECT_TRUE(Playing().empty());

  // Play again starts from the top.
  source->Play();
  Step(5);
  EXPECT_NEAR(source->Time(), 0.1, 1e-6);
}

TEST_F(AudioSourceTest, LoopWrapsAndPitchSetsTheSpeed) {
  source->SetClip(MakeClip("bgMusic", 0.5));
  source->SetLoop(true);
  source->Play();
  Step(60);  // 1.2 s
  EXPECT_TRUE(source->IsPlaying());
  // 60 frames are 1.2 s: two passes of 0.5 s and 0.2 s into the third.
  EXPECT_NEAR(source->Time(), 0.2, 1e-6);
  EXPECT_TRUE(Playing()[0].loop);

  // Turning the loop off lets the current pass finish.
  source->SetLoop(false);
  // 0.3 s of the pass are left, which is 15 frames: still playing after 14, over after one more.
  Step(14);
  EXPECT_TRUE(source->IsPlaying());
  Step(1);
  EXPECT_FALSE(source->IsPlaying());

  // Twice the pitch, half the time; negative pitch plays at its magnitude.
  for (float pitch : {2.0f, -2.0f}) {
    source->SetPitch(pitch);
    source->Play();
    // 0.5 s at double speed lasts 0.25 s, or 12.5 frames, so it plays after 12 and is over after
    // 13.
    Step(12);
    EXPECT_TRUE(source->IsPlaying()) << pitch;
    Step(1);
    EXPECT_FALSE(source->IsPlaying()) << pitch;
  }
  source->SetPitch(9.0f);
  // Pitch is limited to 3, so 9 is cut down rather than refused.
  EXPECT_EQ(source->Pitch(), 3.0f);
}

TEST_F(AudioSourceTest, PlaysInRealTimeWhateverTheTimeScale) {
  source->SetClip(MakeClip("Welcome", 0.2));
  source->Play();
  engine::Time::SetTimeScale(0.0f);
  // Ten frames of 0.02 s are just the clip's length. With a scale of 0 it can end only if the
  // source counts unscaled time.
  Step(10);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnpauseGoesOn) {
  source->SetClip(MakeClip("Thud", 0.5));
  source->Play();
  Step(10);  // 0.2 s
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  EXPECT_TRUE(Playing().empty());
  // Two seconds, four times the clip's length, so a pause that let time run on could not go
  // unnoticed.
  Step(100);
  EXPECT_TRUE(source->IsPaused());
  EXPECT_NEAR(source->Time(), 0.2, 1e-6);

  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  Step(14);
  EXPECT_TRUE(source->IsPlaying());
  Step(1);  // 0.2 + 0.3
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_FALSE(source->IsPaused());

  // Pausing a stopped source, or unpausing one that is not paused, does nothing.
  source->Pause();
  EXPECT_FALSE(source->IsPaused());
  source->UnPause();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopRewindsAndSetTimeChoosesTheStart) {
  source->SetClip(MakeClip("Thud", 0.5));
  source->Play();
  Step(10);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0);
  // After Stop there is nothing to pause, so this pair must not bring the clip back.
  source->Pause();
  source->UnPause();
  EXPECT_FALSE(source->IsPlaying());

  // A time set while stopped is kept for the next Play: from 0.4 s, 0.1 s or five frames remain.
  source->SetTime(0.4);
  source->Play();
  Step(4);
  EXPECT_TRUE(source->IsPlaying());
  Step(1);
  EXPECT_FALSE(source->IsPlaying());

  // A seek while playing moves the play head; out of range goes to the start.
  source->Play();
  source->SetTime(0.45);
  // From 0.45 s only 0.05 s is left, or 2.5 frames, so the clip survives two and ends in the
  // third.
  Step(2);
  EXPECT_TRUE(source->IsPlaying());
  Step(1);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  source->SetTime(7.0);
  EXPECT_EQ(source->Time(), 0.0);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClip) {
  source->SetClip(MakeClip("bgMusic", 1.0));
  source->SetLoop(true);
  source->SetVolume(0.5f);
  source->Play();
  source->PlayOneShot(MakeClip("GemPickup", 0.1), 0.5f);
  source->PlayOneShot(MakeClip("GemPickup", 0.3), 1.0f);

  auto playing = Playing();
  ASSERT_EQ(playing.size(), 3u);
  const PlayingSound* shot = nullptr;
  // Both one-shots share a clip name, so they are told apart by gain: 0.5 x 0.5 = 0.25 against 0.5
  // x 1.0 = 0.5.
  for (const auto& p : playing)
    if (p.one_shot && p.gain < 0.3f) shot = &p;
  ASSERT_NE(shot, nullptr);
  EXPECT_FLOAT_EQ(shot->gain, 0.25f);  // source volume x scale

  // After 0.1 s the short one-shot is over; ten more frames reach 0.3 s and end the long one.
  Step(5);
  EXPECT_EQ(Playing().size(), 2u);
  Step(10);
  ASSERT_EQ(Playing().size(), 1u);
  EXPECT_EQ(Playing()[0].clip, "bgMusic");  // never interrupted
  EXPECT_NEAR(source->Time(), 0.3, 1e-6);
  EXPECT_EQ(backend->VoiceCount(), 1u);  // the finished one-shots gave their voices back
}

TEST_F(AudioSourceTest, OneShotOnAnEmptySourceCountsAsPlaying) {
  source->PlayOneShot(MakeClip("UIClick", 0.1));
  EXPECT_TRUE(source->IsPlaying());
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  // 0.4 s is four times the one-shot's length. It still plays after UnPause and needs its full
  // five frames, so the pause holds one-shots as well.
  Step(20);
  source->UnPause();
  EXPECT_TRUE(source->IsPlaying());
  Step(5);
  EXPECT_FALSE(source->IsPlaying());

  // Stop ends one-shots at once.
  source->PlayOneShot(MakeClip("UIClick", 0.1));
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(Playing().empty());

  log.Clear();
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a clip"));
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MixerGroupsAndMuteSetTheHeardGain) {
  auto& mixer = audio->GetMixer();
  auto* music = world.CreateObject("music").AddComponent<AudioSource>();
  music->SetOutputGroup(&mixer.Music());
  music->SetClip(MakeClip("bgMusic", 2.0));
  music->SetVolume(0.75f);
  source->SetOutputGroup(&mixer.Sfx());
  source->SetClip(MakeClip("Whoosh", 2.0));
  auto* plain = world.CreateObject("plain").AddComponent<AudioSource>();  // no group: the master
  plain->SetClip(MakeClip("Thud", 2.0));
  music->Play();
  source->Play();
  plain->Play();

  mixer.SetFloat("sfxVol", -80.0f);
  // -6.0206 dB is a factor of 10^(-6.0206 / 20), about 0.5. The master applies to each group, so
  // the music at volume 0.75 is heard at 0.375.
  mixer.SetFloat("masterVol", -6.0206f);
  // Mixer changes reach the voices late in the frame.
  EXPECT_FLOAT_EQ(Find("Whoosh")->gain, 1.0f);
  Step();
  // -80 dB would be 0.0001 as a plain factor; the exact 0 shows that it counts as silence.
  EXPECT_FLOAT_EQ(Find("Whoosh")->gain, 0.0f);
  EXPECT_NEAR(Find("bgMusic")->gain, 0.375f, 1e-4f);
  EXPECT_NEAR(Find("Thud")->gain, 0.5f, 1e-4f);
  EXPECT_NEAR(audio->EffectiveGain(*plain), 0.5f, 1e-4f);

  // Muted: silent, but the clip runs on and ends on time.
  music->SetMute(true);
  // No step is needed here: unlike a mixer change, a mute reaches the voice at once.
  EXPECT_EQ(Find("bgMusic")->gain, 0.0f);
  Step(49);
  EXPECT_TRUE(music->IsPlaying());
  // With the one frame stepped before the mute and the 49 after it, these 50 make 100 frames, the
  // clip's full 2 s.
  Step(50);
  EXPECT_FALSE(music->IsPlaying());
  music->SetMute(false);
  music->Play();
  EXPECT_NEAR(Find("bgMusic")->gain, 0.375f, 1e-4f);

  // Master at -80 dB silences every group.
  mixer.SetFloat("masterVol", -80.0f);
  Step();
  for (const auto& p : Playing()) EXPECT_EQ(p.gain, 0.0f) << p.clip;
}

TEST_F(AudioSourceTest, ClipChangeDisableAndDestroyStopTheSource) {
  source->SetClip(MakeClip("Thud", 1.0));
  source->Play();
  Step(5);
  source->SetClip(MakeClip("Whoosh", 1.0));
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0.0);

  source->Play();
  source->Object().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  log.Clear();
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play while its source is disabled"));
  source->Object().SetActive(true);

  source->Play();
  source->PlayOneShot(MakeClip("UIClick", 1.0));
  // The clip and the one-shot each hold a voice of their own.
  EXPECT_EQ(backend->VoiceCount(), 2u);
  world.Destroy(source->Object());
  // The voices are checked after a step, once the destruction has been carried out.
  Step();
  EXPECT_TRUE(Playing().empty());
  EXPECT_EQ(backend->VoiceCount(), 0u);
}

// The system and the backend keep the records of sources and voices put
// away for the next ones: a new source must start with nothing of an old
// one (its one-shots, its clip, its settings), and the old clip is let go.
TEST_F(AudioSourceTest, ASourceAfterADestroyedOneStartsClean) {
  // The test keeps this one reference itself, so a use count of 1 later means that source, system
  // and backend have all let the clip go.
  AudioClipPtr loud = MakeClip("Thud", 1.0);
  source->SetClip(loud);
  // Volume and loop are set away from the values a new source has, so anything carried over would
  // show in the checks on the next one.
  source->SetVolume(0.25f);
  source->SetLoop(true);
  source->Play();
  source->PlayOneShot(MakeClip("UIClick", 1.0));
  source->PlayOneShot(MakeClip("UIClick", 1.0));
  world.Destroy(source->Object());
  Step();
  ASSERT_EQ(backend->VoiceCount(), 0u);
  EXPECT_EQ(loud.use_count(), 1) << "a put-away voice still holds its clip";

  AudioSource* next = world.CreateObject("speaker2").AddComponent<AudioSource>();
  next->SetClip(MakeClip("Whoosh", 0.5));
  next->Play();
  next->PlayOneShot(MakeClip("GemPickup", 0.2));
  const std::vector<PlayingSound> playing = Playing();
  ASSERT_EQ(playing.size(), 2u);
  for (const PlayingSound& p : playing) {
    EXPECT_EQ(p.source, next);
    EXPECT_NE(p.clip, "UIClick");
    EXPECT_NE(p.clip, "Thud");
    EXPECT_FLOAT_EQ(p.gain, 1.0f);
    EXPECT_FALSE(p.loop);
  }
  EXPECT_EQ(backend->VoiceCount(), 2u);
  StepSeconds(0.6);
  EXPECT_FALSE(next->IsPlaying()) << "a loop flag came over from the old source";
  // Both sounds are over by 0.6 s, but only the one-shot's voice has been given back; the source
  // keeps the one for its clip.
  EXPECT_EQ(backend->VoiceCount(), 1u);
}

TEST_F(AudioSourceTest, NullClipPlaysNothing) {
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  source->SetClip(MakeClip("Thud", 0.1));
  source->Play();
  // Taking the clip away from a playing source stops it, as changing to another clip does.
  source->SetClip(nullptr);
  EXPECT_FALSE(source->IsPlaying());
  Step();
  EXPECT_TRUE(Playing().empty());
}

class AudioVoiceLimitTest : public AudioSourceTest {
 protected:
  void SetUp() override {
    max_voices = 1;
    AudioSourceTest::SetUp();
  }
};

// The first source takes the only voice, so both the clip and the one-shot of the other are
// skipped. One warning covers the two failures.
TEST_F(AudioVoiceLimitTest, OutOfVoicesSkipsTheSoundAndSaysSoOnce) {
  auto* other = world.CreateObject("other").AddComponent<AudioSource>();
  source->SetClip(MakeClip("Thud", 0.1));
  other->SetClip(MakeClip("Whoosh", 0.1));
  source->Play();
  other->Play();
  other->PlayOneShot(MakeClip("UIClick", 0.1));
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_FALSE(other->IsPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  // The voice goes back when its source is destroyed; the next sound gets it.
  world.Destroy(source->Object());
  // The only voice is free again after this step, so the next Play succeeds.
  Step();
  other->Play();
  EXPECT_TRUE(other->IsPlaying());
}

// Uses a bare world instead of the fixture, so no audio system is added by the test. One is
// nevertheless found after Play, and it is silent.
TEST(AudioSystemTest, SourcesWithoutAnInstalledSystemPlaySilently) {
  engine::World world;
  engine::LogCapture log;
  auto* s = world.CreateObject("s").AddComponent<AudioSource>();
  s->SetClip(MakeClip("Thud", 0.1));
  s->Play();
  ASSERT_NE(world.GetSystem<AudioSystem>(), nullptr);
  EXPECT_TRUE(world.GetSystem<AudioSystem>()->IsSilent());
  EXPECT_TRUE(s->IsPlaying());
  // Six ticks are 0.12 s, just past the 0.1 s clip: the silent system still keeps time and ends
  // sounds.
  for (int i = 0; i < 6; ++i) world.Tick(0.02);
  EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
