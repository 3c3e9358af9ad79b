// Every clip the game asks for by name is there, made by the build's sound
// generator, and the music loops without a click.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio_clip.h"

namespace {

TEST(GameSoundsTest, EveryNamedClipExistsAndHasSound) {
  const char* names[] = {"UIClick", "UIError", "Welcome",     "BlockStop2",   "combo1",    "combo2",     "combo3",
                         "combo4",  "combo5",  "ColorChange", "LetterPickup", "GemPickup", "GemExplode", "ChaChing",
                         "cheer",   "Whoosh",  "Thud",        "WordComplete", "bgMusic"};
  for (const char* name : names) {
    auto clip = engine::AudioClip::Load(std::string("Audio/") + name);
    ASSERT_TRUE(clip) << name;
    EXPECT_GT(clip->Length(), 0.05) << name;
    int peak = 0;
    for (auto s : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000) << name;  // not a silent placeholder
    // Short effects start and end at rest, so they never click.
    if (std::string(name) != "bgMusic") {
      EXPECT_LT(std::abs(clip->Samples().front()), 300) << name;
      EXPECT_LT(std::abs(clip->Samples().back()), 300) << name;
    }
  }
}

TEST(GameSoundsTest, MusicIsALongSeamlessLoop) {
  auto music = engine::AudioClip::Load("Audio/bgMusic");
  ASSERT_TRUE(music);
  EXPECT_GT(music->Length(), 8.0);
  const auto& s = music->Samples();
  // The jump across the loop point is no bigger than the jumps inside it.
  int max_step = 0;
  for (std::size_t i = 1; i < s.size(); ++i) max_step = std::max(max_step, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), max_step / 4);
}

}  // namespace
