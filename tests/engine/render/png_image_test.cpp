/*
 * Sends a small RGBA image through a PNG file in the test temp directory and back, comparing every
 * byte, then hands the writer and reader input they must refuse. The log capture has to exist
 * before the first failing call, since errors are counted across several of them.
 */
#include "engine/render/png_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string TempPath(const char* name) { return ::testing::TempDir() + name; }

TEST(PngImageTest, WritesAndReadsBackEveryPixel) {
  RgbaImage img;
  img.width = 3;
  img.height = 2;
  img.pixels = {255, 0,  0,  255, 0, 255, 0, 255, 0,   0,   255, 255,  // top row
                10,  20, 30, 40,  0, 0,   0, 0,   255, 255, 255, 128};
  const std::string path = TempPath("kesto_png_roundtrip.png");
  ASSERT_TRUE(WritePng(path, img));
  RgbaImage back;
  ASSERT_TRUE(ReadPng(path, back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, img.pixels);
  EXPECT_EQ(back.At(0, 0), 0xFF0000FFu);
  // Red sits in the top byte and alpha in the lowest: 10, 20, 30, 40 reads as 0x0A141E28. This
  // pixel opens the second row, so y counts down from the top.
  EXPECT_EQ(back.At(0, 1), 0x0A141E28u);
  EXPECT_EQ(back.At(5, 5), 0u);  // outside
  std::remove(path.c_str());
}

TEST(PngImageTest, BadInputIsRefusedWithALogLine) {
  LogCapture log;
  RgbaImage empty;
  EXPECT_FALSE(WritePng(TempPath("kesto_png_empty.png"), empty));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no image to write (0 x 0, 0 bytes)"));

  RgbaImage short_pixels;
  short_pixels.width = 2;
  short_pixels.height = 2;
  short_pixels.pixels.assign(4, 0);
  EXPECT_FALSE(WritePng(TempPath("kesto_png_short.png"), short_pixels));

  RgbaImage out;
  EXPECT_FALSE(ReadPng(TempPath("kesto_png_missing.png"), out));
  const std::string junk = TempPath("kesto_png_junk.png");
  std::ofstream(junk) << "not a png at all";
  EXPECT_FALSE(ReadPng(junk, out));
  EXPECT_TRUE(out.Empty());
  // One error each for the empty image, the short pixels, the missing file and the junk file.
  EXPECT_EQ(log.Count(LogLevel::Error), 4);
  std::remove(junk.c_str());

  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", short_pixels));
}

}  // namespace
}  // namespace engine
