// The water's noise must be glm's classic Perlin noise exactly: the surface
// a frame shows (and any test that reads it) stays what it was.
#include "engine/core/noise.h"

#include <gtest/gtest.h>

#include <glm/gtc/noise.hpp>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

std::vector<glm::vec2> Points() {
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
  return points;
}

TEST(NoiseTest, PerlinIsGlmsPerlinBitForBit) {
  for (const glm::vec2& p : Points()) {
    const float want = glm::perlin(p);
    const float got = engine::Perlin(p);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << p.x << ", " << p.y;
  }
}

// The batch the water uses: four points at a time, a run of points that
// is not a multiple of four, far points among near ones in one group, and
// every lattice cell of a 289 wrap (a lookup off by one shows at once).
TEST(NoiseTest, ManyPointsAtOnceAreGlmsPerlinBitForBit) {
  std::vector<glm::vec2> points = Points();
  for (int i = -300; i <= 600; ++i)
    points.push_back({static_cast<float>(i) + 0.37f, static_cast<float>(-2 * i) - 0.61f});
  for (std::size_t skip : {0u, 1u, 2u, 3u}) {
    std::vector<float> x, y;
    for (std::size_t i = skip; i < points.size(); ++i) {
      x.push_back(points[i].x);
      y.push_back(points[i].y);
    }
    std::vector<float> got(x.size(), -99.0f);
    engine::Perlin(x.data(), y.data(), got.data(), x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      const float want = glm::perlin(glm::vec2(x[i], y[i]));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want))
          << x[i] << ", " << y[i] << " (point " << i << " of " << x.size() << ")";
    }
  }
}

}  // namespace
