#pragma once
// The icons the screens show, painted by code from signed distance shapes
// into one RGBA image (premultiplied alpha): coin, gem, star, lock, arrows,
// gear, sound, vibration, play, skin, chest, boss and bonus marks, check
// mark, an empty icon, and a few plain shapes for panels and bars.
#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SpriteFrame {
  glm::ivec2 origin{0};  // pixel position in the atlas image
  glm::ivec2 size{0};    // pixels
  // Edges kept unstretched by sliced images: left, bottom, right, top pixels.
  glm::ivec4 border{0};
};

class IconAtlas {
 public:
  static constexpr int kCell = 128;    // pixels per icon
  static constexpr int kColumns = 16;  // icons per row

  // Paints every icon; width kCell * kColumns.
  IconAtlas();

  int Width() const { return kCell * kColumns; }
  int Height() const { return height_; }
  // Rows of RGBA8, premultiplied.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  // A sprite by name (see Names()); "EmptyIcon" is the same as "empty".
  // Null for an unknown name.
  const SpriteFrame* Find(std::string_view name) const;
  // A small fully white block for plain rectangles.
  const SpriteFrame& White() const { return white_; }
  static std::span<const std::string_view> Names();

  // The premultiplied pixel at (x, y) of a sprite, for tests.
  glm::u8vec4 PixelAt(const SpriteFrame& f, int x, int y) const;

 private:
  std::vector<std::uint8_t> pixels_;
  std::vector<SpriteFrame> frames_;  // in Names() order
  SpriteFrame white_;
  int height_ = 0;
};

}  // namespace engine
