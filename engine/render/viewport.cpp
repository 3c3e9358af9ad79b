/*
 * Fits the largest centred rectangle of a given aspect into a window, and rescales such a
 * rectangle to framebuffer pixels with its origin moved to the bottom left.
 */
#include "engine/render/viewport.h"

#include <algorithm>
#include <cmath>

namespace engine {

glm::ivec4 LetterboxViewport(glm::ivec2 window, float aspect) {
  const int ww = std::max(1, window.x);
  const int wh = std::max(1, window.y);
  if (!(aspect > 0.0f)) aspect = kGameAspect;
  int w = ww;
  // Full width is tried first: a 1600 x 900 window at 9:16 would need a height of 2844, so height
  // is held at 900 and width becomes 506.
  int h = static_cast<int>(std::lround(float(ww) / aspect));
  if (h > wh) {
    h = wh;
    w = static_cast<int>(std::lround(float(wh) * aspect));
  }
  w = std::clamp(w, 1, ww);
  h = std::clamp(h, 1, wh);
  return {(ww - w) / 2, (wh - h) / 2, w, h};
}

glm::ivec4 ToFramebufferViewport(const glm::ivec4& v, glm::ivec2 window, glm::ivec2 framebuffer) {
  const float sx = window.x > 0 ? float(framebuffer.x) / float(window.x) : 1.0f;
  const float sy = window.y > 0 ? float(framebuffer.y) / float(window.y) : 1.0f;
  const int x = int(std::lround(float(v.x) * sx));
  const int w = std::max(1, int(std::lround(float(v.z) * sx)));
  const int h = std::max(1, int(std::lround(float(v.w) * sy)));
  const int y_top = int(std::lround(float(v.y) * sy));
  return {x, framebuffer.y - y_top - h, w, h};
}

}  // namespace engine
