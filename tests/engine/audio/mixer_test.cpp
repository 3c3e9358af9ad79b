/*
 * Checks the mixer's volume arithmetic: decibels to linear gain and back, named parameters that
 * set the volume of a group, and the product of gains from the master down. Volumes are written by
 * parameter name and read back both by name and through the groups, so the two views must agree.
 * The tests that set volumes build their own Mixer, and none of them sees levels left by another.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/log.h"

namespace {

using engine::Mixer;

TEST(MixerTest, DecibelsMapToGain) {
  struct Case {
    float db;
    float gain;
  };
  const Case cases[] = {
      {0.0f, 1.0f},
      {-6.0206f, 0.5f},
      {-20.0f, 0.1f},
      {-40.0f, 0.01f},
      {20.0f, 10.0f},
      {-79.9f, std::pow(10.0f, -79.9f / 20.0f)},
      // The bottom of the range is silence, not a quiet whisper.
      {-80.0f, 0.0f},
      {-120.0f, 0.0f},
      // Above the top of the range the gain stays at the top.
      {35.0f, 10.0f},
      {std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const auto& c : cases) {
    // The tolerance grows with gains above 1, so a gain of 10 may be off by 0.001. Below 1 it
    // stays at 0.0001, just under the gain of about 0.000101 at -79.9 dB, so a result of 0 there
    // would fail.
    EXPECT_NEAR(Mixer::DbToGain(c.db), c.gain, 1e-4f * std::max(1.0f, c.gain)) << "dB " << c.db;
  }
  EXPECT_FLOAT_EQ(Mixer::GainToDb(0.0f), -80.0f);
  EXPECT_NEAR(Mixer::GainToDb(0.5f), -6.0206f, 1e-3f);
  EXPECT_NEAR(Mixer::GainToDb(Mixer::DbToGain(-12.5f)), -12.5f, 1e-4f);
}

TEST(MixerTest, ExposedParametersDriveTheirGroups) {
  Mixer mixer;
  // Starts at a value no parameter holds, so the 0 expected below must have been written by
  // GetFloat.
  float v = 123.0f;
  for (const char* name : {"masterVol", "musicVol", "sfxVol"}) {
    ASSERT_TRUE(mixer.GetFloat(name, v)) << name;
    EXPECT_EQ(v, 0.0f) << name;
  }
  EXPECT_TRUE(mixer.SetFloat("masterVol", -80.0f));
  EXPECT_TRUE(mixer.SetFloat("sfxVol", -6.0206f));
  EXPECT_TRUE(mixer.SetFloat("musicVol", -200.0f));  // clamped
  ASSERT_TRUE(mixer.GetFloat("masterVol", v));
  EXPECT_EQ(v, -80.0f);
  ASSERT_TRUE(mixer.GetFloat("musicVol", v));
  EXPECT_EQ(v, -80.0f);
  EXPECT_EQ(mixer.Master().VolumeDb(), -80.0f);
  EXPECT_NEAR(mixer.Sfx().Gain(), 0.5f, 1e-4f);
  EXPECT_EQ(mixer.FindGroup("SFX"), &mixer.Sfx());
  EXPECT_EQ(mixer.FindGroup("Music"), &mixer.Music());
  EXPECT_EQ(mixer.FindGroup("Voice"), nullptr);
}

TEST(MixerTest, GroupGainsMultiplyDownFromTheMaster) {
  Mixer mixer;
  mixer.SetFloat("masterVol", -6.0206f);
  mixer.SetFloat("sfxVol", -6.0206f);
  // Each group is at about half gain, and 0.5 * 0.5 = 0.25. Music stays at its default 0 dB, so
  // only the master's half applies to it.
  EXPECT_NEAR(mixer.Sfx().EffectiveGain(), 0.25f, 1e-4f);
  EXPECT_NEAR(mixer.Music().EffectiveGain(), 0.5f, 1e-4f);
  mixer.SetFloat("masterVol", -80.0f);
  EXPECT_EQ(mixer.Sfx().EffectiveGain(), 0.0f);
  EXPECT_EQ(mixer.Music().EffectiveGain(), 0.0f);
  mixer.SetFloat("masterVol", 0.0f);
  EXPECT_NEAR(mixer.Music().EffectiveGain(), 1.0f, 1e-6f);
}

TEST(MixerTest, BadParameterIsLoggedAndChangesNothing) {
  engine::LogCapture log;
  Mixer mixer;
  mixer.SetFloat("sfxVol", -10.0f);
  EXPECT_FALSE(mixer.SetFloat("voiceVol", -3.0f));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no exposed parameter \"voiceVol\""));
  float v = 7.0f;
  EXPECT_FALSE(mixer.GetFloat("voiceVol", v));
  EXPECT_EQ(v, 7.0f);
  // NaN is refused even for a known name, and the -10 set earlier must survive it.
  EXPECT_FALSE(mixer.SetFloat("sfxVol", std::numeric_limits<float>::quiet_NaN()));
  ASSERT_TRUE(mixer.GetFloat("sfxVol", v));
  EXPECT_EQ(v, -10.0f);
}

}  // namespace
