// The water's noise must be glm's classic Perlin noise exactly: the surface
// a frame shows (and any test that reads it) stays what it was.
#include "engine/core/noise.h"

#include <gtest/gtest.h>

#include <glm/gtc/noise.hpp>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

TEST(NoiseTest, PerlinIsGlmsPerlinBitForBit) {
  std::vector<glm::vec2> points;
  // Whole and half lattice points, negative zero, both sides of the 289
  // wrap, far out where floats are whole, and a dense sweep between.
  for (float v : {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 288.0f, 288.999f, 289.0f, -289.0f, -289.5f, 1e6f + 0.25f,
                  -1e6f, 8388607.5f, 8388608.0f, -8388609.0f, 3e9f})
    for (float w : {0.0f, -0.0f, 0.25f, -0.75f, 17.3f, -4096.9f, 8388608.0f})
      points.push_back({v, w});
  for (int i = -400; i <= 400; ++i) {
    const float t = static_cast<float>(i) * 0.137f;
    points.push_back({t, -t * 0.61f + 3.3f});
    points.push_back({t * 23.0f - 0.001f, t});
  }
  for (const glm::vec2& p : points) {
    const float want = glm::perlin(p);
    const float got = engine::Perlin(p);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << p.x << ", " << p.y;
  }
}

}  // namespace
