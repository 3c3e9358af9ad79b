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
      {{540, 960}, {0, 0, 540, 960}},      // exact
      {{1920, 1080}, {656, 0, 608, 1080}},  // wide: bars left and right
      {{540, 1200}, {0, 120, 540, 960}},   // tall: bars above and below
      {{541, 960}, {0, 0, 540, 960}},      // odd pixel goes to the right bar
      {{0, 0}, {0, 0, 1, 1}},              // minimised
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
