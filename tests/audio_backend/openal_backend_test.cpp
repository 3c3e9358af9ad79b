#include "engine/audio/openal_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

engine::AudioClipPtr Tone(const std::string& name, double seconds, double hz) {
  const int rate = 22050;
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(12000.0 * std::sin(2.0 * 3.14159265358979 * hz * i / rate));
  return std::make_shared<engine::AudioClip>(name, rate, 1, std::move(pcm));
}

// Each test runs in its own process, so the OpenAL configuration set here is
// the one the library reads when it first opens a device.
class OpenAlWaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kesto_al_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    out_ = dir_ / "out.wav";
    // Mono 16-bit output, so the rendered samples compare directly with the
    // clip's.
    std::ofstream(dir_ / "alsoft.conf") << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n[wave]\nfile="
                                        << out_.string() << "\n";
    ::setenv("ALSOFT_CONF", (dir_ / "alsoft.conf").c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs frames at real speed until done() or the time is up.
  template <typename F>
  bool RunUntil(engine::World& world, F done, std::chrono::milliseconds limit) {
    auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (std::chrono::steady_clock::now() - start < limit) {
      std::this_thread::sleep_for(10ms);
      auto now = std::chrono::steady_clock::now();
      world.Tick(std::chrono::duration<double>(now - last).count());
      last = now;
      if (done()) return true;
    }
    return false;
  }

  // Peak of the 16-bit samples the wave writer has written so far.
  int PeakWritten() const {
    std::ifstream in(out_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // Skip to the data chunk (the writer uses the extensible header).
    std::size_t start = 0;
    for (std::size_t i = 12; i + 8 <= bytes.size();) {
      const std::uint32_t size = static_cast<unsigned char>(bytes[i + 4]) |
                                 static_cast<unsigned char>(bytes[i + 5]) << 8 |
                                 static_cast<unsigned char>(bytes[i + 6]) << 16 |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 7])) << 24;
      if (std::string(&bytes[i], 4) == "data") {
        start = i + 8;
        break;
      }
      i += 8 + size;
    }
    if (start == 0) return -1;
    int peak = 0;
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
      const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                               (static_cast<unsigned char>(bytes[i + 1]) << 8));
      peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
  }

  fs::path dir_, out_;
};

TEST_F(OpenAlWaveTest, PlaysPausesAndEndsThroughTheDevice) {
  engine::LogCapture log;
  auto backend = engine::CreateOpenAlBackend();
  ASSERT_TRUE(backend) << "the wave writer should open as a device";
  engine::World world;
  auto& audio = world.AddSystem(std::make_unique<engine::AudioSystem>(std::move(backend)));
  EXPECT_FALSE(audio.IsSilent());

  auto* src = world.CreateObject("s").AddComponent<engine::AudioSource>();
  src->SetOutputGroup(&audio.GetMixer().Sfx());
  audio.GetMixer().SetFloat("sfxVol", -6.0206f);  // half gain
  src->SetClip(Tone("tone", 0.3, 440.0));
  src->Play();
  EXPECT_TRUE(src->IsPlaying());

  src->Pause();
  EXPECT_TRUE(src->IsPaused());
  ASSERT_FALSE(RunUntil(
      world, [&] { return !src->IsPaused(); }, 400ms));  // a pause holds
  const double held = src->Time();
  EXPECT_LT(held, 0.3);
  src->UnPause();
  EXPECT_TRUE(src->IsPlaying());
  // The device plays it out and the source reads as stopped.
  EXPECT_TRUE(RunUntil(
      world, [&] { return !src->IsPlaying(); }, 3000ms));
  EXPECT_EQ(src->Time(), 0.0);

  // A looping clip keeps going past its length.
  src->SetLoop(true);
  src->Play();
  EXPECT_FALSE(RunUntil(
      world, [&] { return !src->IsPlaying(); }, 700ms));
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());

  // The tone reached the output at the mixer's half gain (12000 -> ~6000).
  std::this_thread::sleep_for(100ms);
  const int peak = PeakWritten();
  EXPECT_GT(peak, 5400);
  EXPECT_LT(peak, 6600);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST(OpenAlDeviceTest, NoDeviceGivesNullSoTheHostFallsBackToSilence) {
  ::setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  ::setenv("ALSOFT_CONF", "/nonexistent/alsoft.conf", 1);
  engine::LogCapture log;
  EXPECT_EQ(engine::CreateOpenAlBackend(), nullptr);
  EXPECT_TRUE(log.Contains("no sound device"));
}

}  // namespace
