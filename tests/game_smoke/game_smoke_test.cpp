// Starts the real game in a window and looks at what it draws.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/png_image.h"

namespace {

namespace fs = std::filesystem;

engine::RgbaImage Shot(const std::string& name, int frame) {
  const fs::path out = fs::path(KESTO_SMOKE_OUT_DIR) / (name + ".png");
  const fs::path data = fs::path(KESTO_SMOKE_OUT_DIR) / ("data_" + name);
  fs::remove(out);
  fs::remove_all(data);
  const std::string cmd = std::string(KESTO_BINARY) + " --frame-time 0.0166667 --frames " + std::to_string(frame + 2) +
                          " --screenshot " + out.string() + " --at-frame " + std::to_string(frame) + " --data-dir " +
                          data.string() + " > " + (fs::path(KESTO_SMOKE_OUT_DIR) / (name + ".log")).string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  engine::RgbaImage img;
  EXPECT_TRUE(engine::ReadPng(out.string(), img)) << out;
  return img;
}

glm::ivec3 Pixel(const engine::RgbaImage& img, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
  return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

int DistinctColours(const engine::RgbaImage& img) {
  std::vector<std::uint32_t> seen;
  for (int y = 0; y < img.height; y += 16)
    for (int x = 0; x < img.width; x += 16) {
      const glm::ivec3 p = Pixel(img, x, y);
      const auto key = static_cast<std::uint32_t>((p.r << 16) | (p.g << 8) | p.b);
      if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
    }
  return static_cast<int>(seen.size());
}

void ExpectNear(glm::ivec3 got, glm::ivec3 want, int tolerance) {
  EXPECT_LE(std::abs(got.r - want.r), tolerance) << got.r << "," << got.g << "," << got.b;
  EXPECT_LE(std::abs(got.g - want.g), tolerance) << got.r << "," << got.g << "," << got.b;
  EXPECT_LE(std::abs(got.b - want.b), tolerance) << got.r << "," << got.g << "," << got.b;
}

TEST(GameSmoke, SplashScreenAndMainSceneAreDrawn) {
  const engine::RgbaImage splash = Shot("splash", 20);
  ASSERT_EQ(splash.width, 540);
  ASSERT_EQ(splash.height, 960);
  EXPECT_GT(DistinctColours(splash), 3);
  // The splash background's warm yellow in a corner.
  ExpectNear(Pixel(splash, 8, 8), {250, 204, 77}, 6);

  // Well after start-up: level 1's track in front of the camera.
  const engine::RgbaImage main = Shot("main", 360);
  ASSERT_EQ(main.width, 540);
  EXPECT_GT(DistinctColours(main), 6);
  // The sky takes the level's start colour (palette colour 1, #FF4F7B, at
  // 65 % saturation) at the top of the screen.
  ExpectNear(Pixel(main, 270, 4), {255, 141, 166}, 16);
  // The road under the runner is the main path's dark colour, not the sky.
  const glm::ivec3 road = Pixel(main, 270, 900);
  EXPECT_LT(road.r + road.g + road.b, 450);
}

}  // namespace
