// Starts the real game in a window and looks at what it draws.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/png_image.h"

namespace {

namespace fs = std::filesystem;

// A screenshot of the given frame; with a script of timed inputs when one
// is given.
engine::RgbaImage Shot(const std::string& name, int frame, const std::string& script = "") {
  const fs::path out = fs::path(KESTO_SMOKE_OUT_DIR) / (name + ".png");
  const fs::path data = fs::path(KESTO_SMOKE_OUT_DIR) / ("data_" + name);
  fs::remove(out);
  fs::remove_all(data);
  std::string scriptOption;
  if (!script.empty()) {
    const fs::path file = fs::path(KESTO_SMOKE_OUT_DIR) / (name + ".json");
    std::ofstream(file) << script;
    scriptOption = " --script " + file.string();
  }
  const std::string cmd = std::string(KESTO_BINARY) + " --seed 1 --frame-time 0.0166667 --frames " +
                          std::to_string(frame + 2) + " --screenshot " + out.string() + " --at-frame " +
                          std::to_string(frame) + " --data-dir " + data.string() + scriptOption + " > " +
                          (fs::path(KESTO_SMOKE_OUT_DIR) / (name + ".log")).string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  engine::RgbaImage img;
  EXPECT_TRUE(engine::ReadPng(out.string(), img)) << out;
  return img;
}

glm::ivec3 Pixel(const engine::RgbaImage& img, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
  return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

// Pixels of a window rectangle (top-left origin) that pass a test.
template <typename Pred>
int Count(const engine::RgbaImage& img, glm::ivec2 min, glm::ivec2 max, Pred pred) {
  int n = 0;
  for (int y = min.y; y < max.y; ++y)
    for (int x = min.x; x < max.x; ++x) n += pred(Pixel(img, x, y));
  return n;
}
bool White(glm::ivec3 p) { return p.r > 235 && p.g > 235 && p.b > 235; }
bool Gold(glm::ivec3 p) { return p.r > 220 && p.g > 150 && p.g < 225 && p.b < 110; }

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

// The main menu waiting for the tap, and the in-run display a few seconds
// into level 1 (the script taps to start): both drawn over the track, with
// their parts where the templates put them.
TEST(GameSmoke, TheMainMenuAndTheInRunDisplayAreDrawn) {
  const engine::RgbaImage menu = Shot("menu", 300);
  ASSERT_EQ(menu.width, 540);
  // The white "关卡 1" high in the middle, nothing white beside it.
  EXPECT_GT(Count(menu, {200, 105}, {340, 155}, White), 40);
  EXPECT_LT(Count(menu, {0, 105}, {120, 155}, White), 5);
  // The level bar under it, its current (first) tile gold.
  EXPECT_GT(Count(menu, {62, 192}, {98, 228}, Gold), 200);
  // The tap hint's gold letters near the bottom.
  EXPECT_GT(Count(menu, {210, 705}, {330, 740}, Gold), 80);

  const engine::RgbaImage run = Shot("run", 480, R"({"steps": [{"frame": 300, "tap": [540, 1200]}]})");
  ASSERT_EQ(run.width, 540);
  EXPECT_GT(DistinctColours(run), 6);
  // The menu is gone: no gold tile of its level bar.
  EXPECT_LT(Count(run, {62, 192}, {98, 228}, Gold), 20);
  // The score: white figures centred 115 pixels from the top (its template
  // puts it 230 canvas units under the top edge), nothing white beside it.
  EXPECT_GT(Count(run, {200, 80}, {340, 150}, White), 150);
  EXPECT_LT(Count(run, {0, 160}, {100, 200}, White), 5);
  // The coin balance at the top right: the gold coin in its dark pill.
  EXPECT_GT(Count(run, {380, 22}, {420, 58}, Gold), 120);
  EXPECT_GT(Count(run, {420, 25}, {500, 55}, Gold), 40) << "its amount";
}

// A run with the shield on (the script hands the runner one, as touching a
// shield pickup would): its bubble round the character and its badge under
// the score, whose gold ring counts the time down.
TEST(GameSmoke, APowerUpShowsOnTheRunnerAndAsABadge) {
  const engine::RgbaImage run =
      Shot("power_up", 480, R"({"steps": [{"frame": 300, "tap": [540, 1200]}, {"frame": 400, "powerUp": "Shield"}]})");
  ASSERT_EQ(run.width, 540);
  // The bubble: blue over the runner at the bottom left of the road (the
  // plain run has little more than the character's blue cap there).
  const auto blue = [](glm::ivec3 p) { return p.b > p.r + 25 && p.b > p.g + 5; };
  EXPECT_GT(Count(run, {150, 640}, {290, 780}, blue), 1000);
  // The badge: its gold ring below the score.
  EXPECT_GT(Count(run, {225, 205}, {315, 290}, Gold), 300);
}

}  // namespace
