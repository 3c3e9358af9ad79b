#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "wav_writer.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::LogLevel;

class AudioClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = AudioClip::SearchPaths();
    root_ = fs::temp_directory_path() / ("kesto_clip_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);  // what a killed run with the same process id left
    fs::create_directories(root_ / "a");
    fs::create_directories(root_ / "b");
    AudioClip::SetSearchPaths({root_ / "a", root_ / "b"});
  }
  void TearDown() override {
    AudioClip::SetSearchPaths(saved_);
    fs::remove_all(root_);
  }
  fs::path A(const std::string& name) const { return root_ / "a" / name; }
  fs::path B(const std::string& name) const { return root_ / "b" / name; }

  engine::LogCapture log;
  fs::path root_;
  std::vector<fs::path> saved_;
};

TEST_F(AudioClipTest, LoadsByResourcePathOrBareName) {
  kesto_test::WriteTestWav(A("Whoosh.wav"), 0.25, 8000, 1);
  kesto_test::WriteTestWav(B("Stereo.wav"), 0.5, 22050, 2);

  auto clip = AudioClip::Load("Audio/Whoosh");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->Name(), "Whoosh");
  EXPECT_EQ(clip->SampleRate(), 8000);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_EQ(clip->Frames(), 2000);
  EXPECT_DOUBLE_EQ(clip->Length(), 0.25);
  EXPECT_NE(clip->Samples()[40], 0);  // real samples, not a blank buffer

  auto bare = AudioClip::Load("Whoosh");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->Frames(), 2000);

  // Found in the second folder; stereo stays stereo.
  auto stereo = AudioClip::Load("Audio/Stereo");
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->Channels(), 2);
  EXPECT_NEAR(stereo->Length(), 0.5, 1e-4);
  EXPECT_EQ(stereo->Samples().size(), static_cast<std::size_t>(stereo->Frames() * 2));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AudioClipTest, FirstFolderWinsAndTheSameNameAlwaysResolvesAlike) {
  kesto_test::WriteTestWav(A("Thud.wav"), 0.1);
  kesto_test::WriteTestWav(B("Thud.wav"), 0.3);
  EXPECT_EQ(AudioClip::Resolve("Audio/Thud"), A("Thud.wav"));
  EXPECT_NEAR(AudioClip::Load("Audio/Thud")->Length(), 0.1, 1e-4);

  // A folder put first takes over; put last, it is the fallback.
  AudioClip::AddSearchPath(root_ / "b", true);
  EXPECT_NEAR(AudioClip::Load("Audio/Thud")->Length(), 0.3, 1e-4);
  AudioClip::AddSearchPath(root_ / "b", false);
  EXPECT_NEAR(AudioClip::Load("Audio/Thud")->Length(), 0.1, 1e-4);
  EXPECT_EQ(AudioClip::SearchPaths().size(), 2u);  // moved, not added twice
}

TEST_F(AudioClipTest, MissingClipIsNullWithoutNoise) {
  kesto_test::WriteTestWav(A("Real.wav"), 0.1);
  EXPECT_EQ(AudioClip::Load("Audio/NoSuchClip"), nullptr);
  EXPECT_EQ(AudioClip::Load("Audio/"), nullptr);
  EXPECT_EQ(AudioClip::Load(""), nullptr);
  // Matching is by exact name: the resource folder on disk is case-sensitive.
  EXPECT_EQ(AudioClip::Load("Audio/real"), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(AudioClipTest, PathsLeavingTheAudioFolderAreRefused) {
  kesto_test::WriteTestWav(root_ / "Outside.wav", 0.1);
  for (const char* path : {"Audio/../Outside", "../Outside", "Audio/x/../../Outside"}) {
    log.Clear();
    EXPECT_EQ(AudioClip::Load(path), nullptr) << path;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused clip path")) << path;
  }
  const std::string absolute = (root_ / "Outside").string();
  EXPECT_EQ(AudioClip::Load(absolute), nullptr);
}

TEST_F(AudioClipTest, BrokenFilesAreLoggedAndGiveNoClip) {
  { std::ofstream(A("Garbage.wav"), std::ios::binary) << "this is not a sound file at all"; }
  kesto_test::WriteTestWav(A("Empty.wav"), 0.0);
  // A broken file in the first folder does not fall through to the second.
  kesto_test::WriteTestWav(B("Garbage.wav"), 0.1);

  EXPECT_EQ(AudioClip::Load("Audio/Garbage"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot read"));
  EXPECT_EQ(AudioClip::Load("Audio/Empty"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "holds no sound"));
}

TEST_F(AudioClipTest, ExtensionsAreTriedInOrderAndMayBeGiven) {
  kesto_test::WriteTestWav(A("Tone.wav"), 0.2);
  // libsndfile reads by content, so a WAV under another suffix still loads
  // when named explicitly; the look-up order is what is checked here.
  kesto_test::WriteTestWav(A("Tone.flac"), 0.4);
  EXPECT_EQ(AudioClip::Resolve("Audio/Tone"), A("Tone.wav"));
  EXPECT_EQ(AudioClip::Resolve("Audio/Tone.flac"), A("Tone.flac"));
  fs::remove(A("Tone.wav"));
  EXPECT_EQ(AudioClip::Resolve("Audio/Tone"), A("Tone.flac"));
}

// A clip longer than the background limit is decoded on a worker: its length
// is known at once from the header, and once decoded it holds what a clip
// decoded at once holds.
TEST_F(AudioClipTest, ALongClipDecodedOnTheWorkerHoldsTheWholeFile) {
  const double seconds = AudioClip::kBackgroundSeconds + 2.0;
  kesto_test::WriteTestWav(A("Music.wav"), seconds, 8000, 2);
  kesto_test::WriteTestWav(A("Short.wav"), 1.0, 8000, 2);
  auto music = AudioClip::Load("Audio/Music");
  ASSERT_TRUE(music);
  const auto frames = static_cast<std::int64_t>(std::lround(seconds * 8000));
  EXPECT_EQ(music->Frames(), frames);
  EXPECT_EQ(music->Channels(), 2);
  EXPECT_DOUBLE_EQ(music->Length(), static_cast<double>(frames) / 8000.0);
  auto shorter = AudioClip::Load("Audio/Short");
  ASSERT_TRUE(shorter);
  const std::vector<std::int16_t>& all = music->Samples();  // waits for the worker
  EXPECT_TRUE(music->Decoded());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(frames) * 2u);
  const std::vector<std::int16_t>& head = shorter->Samples();
  ASSERT_EQ(head.size(), 16000u);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin()));
  // The same waveform runs on to the end: the last frames were decoded too.
  EXPECT_NE(all[all.size() - 2], 0);
}

TEST(AudioClipMemoryTest, TornLastFrameIsDropped) {
  AudioClip clip("odd", 8000, 2, std::vector<std::int16_t>(5, 1));
  EXPECT_EQ(clip.Frames(), 2);
  EXPECT_EQ(clip.Samples().size(), 4u);
  AudioClip bad_rate("r", 0, 1, std::vector<std::int16_t>(44100, 0));
  EXPECT_DOUBLE_EQ(bad_rate.Length(), 1.0);
}

}  // namespace
