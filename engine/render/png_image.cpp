/*
 * Reads and writes RgbaImage through libpng's simplified API, reporting failures by a log line and
 * the return value.
 */
#include "engine/render/png_image.h"

#include <png.h>

#include <cstring>

#include "engine/core/log.h"

namespace engine {

// Packs the channels as 0xRRGGBBAA on any byte order: red 255, green 128, blue 0, alpha 255 gives
// 0xFF8000FF. Zero can also be a transparent black pixel inside the image.
std::uint32_t RgbaImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = Pixel(x, y);
  return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool WritePng(const std::string& path, const RgbaImage& image) {
  // libpng gets a row stride of 0 below, meaning tightly packed rows, so a shorter buffer would be
  // read past its end.
  if (image.Empty() || image.pixels.size() != std::size_t(image.width) * image.height * 4) {
    Log::ErrorF("PNG '{}': no image to write ({} x {}, {} bytes)", path, image.width, image.height,
                image.pixels.size());
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
    Log::ErrorF("PNG '{}': cannot write ({})", path, png.message);
    png_image_free(&png);
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, RgbaImage& out) {
  png_image png;
  std::memset(&png, 0, sizeof(png));
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    Log::ErrorF("PNG '{}': cannot read ({})", path, png.message);
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  // Decoding into a local image leaves `out` untouched when the read fails.
  RgbaImage img;
  img.width = int(png.width);
  img.height = int(png.height);
  img.pixels.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
    Log::ErrorF("PNG '{}': cannot decode ({})", path, png.message);
    png_image_free(&png);
    return false;
  }
  out = std::move(img);
  return true;
}

}  // namespace engine
