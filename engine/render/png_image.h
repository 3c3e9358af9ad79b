#pragma once
// PNG files of 8-bit RGBA pixels, rows from the top. Screenshots write them;
// tests read them back.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, top row first

  bool Empty() const { return width <= 0 || height <= 0; }
  // Pixel at (x, y) with y from the top; zero outside.
  std::uint32_t At(int x, int y) const;
  const std::uint8_t* Pixel(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
};

// False (with a log line naming the file) when the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image);
// False (with a log line) when the file is missing or not a PNG.
bool ReadPng(const std::string& path, RgbaImage& out);

}  // namespace engine
