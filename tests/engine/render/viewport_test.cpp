#include "engine/render/viewport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct LetterboxCase {
  glm::ivec2 window;
  glm::ivec4 expected;  // x, y from the top, w, h
};

TEST(ViewportTest, LetterboxKeepsNineBySixteenCentred) {
  const LetterboxCase cases[] = {
      {{540, 960}, {0, 0, 540, 960}},       // exact
      {{1920, 1080}, {656, 0, 608, 1080}},  // wide: bars left and right
      {{540, 1200}, {0, 120, 540, 960}},    // tall: bars above and below
      {{541, 960}, {0, 0, 540, 960}},       // odd pixel goes to the right bar
      {{0, 0}, {0, 0, 1, 1}},               // minimised
  };
  for (const auto& c : cases) {
    const glm::ivec4 v = LetterboxViewport(c.window);
    EXPECT_EQ(v, c.expected) << c.window.x << "x" << c.window.y;
  }
}

TEST(ViewportTest, FramebufferViewportFlipsYAndScalesForHighDpi) {
  // A tall window with bars of 120 above and below, drawn at twice the size.
  const glm::ivec4 v = ToFramebufferViewport({0, 120, 540, 960}, {540, 1200}, {1080, 2400});
  EXPECT_EQ(v, glm::ivec4(0, 240, 1080, 1920));
  // Uneven bars: the GL y counts from the bottom.
  EXPECT_EQ(ToFramebufferViewport({0, 100, 540, 960}, {540, 1200}, {540, 1200}), glm::ivec4(0, 140, 540, 960));
}

}  // namespace
}  // namespace engine

#include "engine/render/render_settings.h"

namespace engine {
namespace {

TEST(RenderSettingsTest, FogAmountIsLinearBetweenStartAndEnd) {
  RenderSettings rs;
  rs.fog = true;
  rs.fog_start = 10.0f;
  rs.fog_end = 30.0f;
  const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.5f}, {30.0f, 1.0f}, {99.0f, 1.0f}};
  for (const auto& [d, f] : cases) EXPECT_FLOAT_EQ(rs.FogAmount(d), f) << d;
  rs.fog_start = 30.0f;  // empty range: a hard edge, never a NaN
  EXPECT_EQ(rs.FogAmount(29.0f), 0.0f);
  EXPECT_EQ(rs.FogAmount(30.0f), 1.0f);
  rs.fog = false;
  EXPECT_EQ(rs.FogAmount(99.0f), 0.0f);
}

}  // namespace
}  // namespace engine
