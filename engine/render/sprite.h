#pragma once
// A picture and a sprite cut from it. Textures are RGBA8 images (top row
// first); a sprite names a pixel rectangle of one and its pivot.
#include <glm/glm.hpp>

#include <memory>

#include "engine/render/png_image.h"

namespace engine {

using Texture2D = RgbaImage;

struct Sprite {
  std::shared_ptr<const Texture2D> texture;
  // x, y (from the texture's top-left), width, height in pixels.
  glm::ivec4 rect{0};
  // 0..1 over the rectangle; (0.5, 0.5) is its centre.
  glm::vec2 pivot{0.5f};
};

}  // namespace engine
