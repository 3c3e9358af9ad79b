#pragma once
// Drop shadow and outline of the graphic on the same object: the graphic is
// drawn again underneath, offset and in the effect colour.
#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

class Shadow : public Component {
 public:
  const glm::vec4& EffectColor() const { return color_; }
  void SetEffectColor(const glm::vec4& c) { color_ = c; }
  // Offset in the element's own units (x right, y up).
  glm::vec2 EffectDistance() const { return distance_; }
  void SetEffectDistance(glm::vec2 d) { distance_ = d; }
  // The shadow fades with the graphic's own alpha.
  bool UseGraphicAlpha() const { return use_graphic_alpha_; }
  void SetUseGraphicAlpha(bool on) { use_graphic_alpha_ = on; }

  // The offsets drawn: one for a shadow, four for an outline.
  virtual int CopyCount() const { return 1; }
  virtual glm::vec2 CopyOffset(int /*i*/) const { return distance_; }

 private:
  glm::vec4 color_{0.0f, 0.0f, 0.0f, 0.5f};
  glm::vec2 distance_{1.0f, -1.0f};
  bool use_graphic_alpha_ = true;
};

class Outline final : public Shadow {
 public:
  int CopyCount() const override { return 4; }
  glm::vec2 CopyOffset(int i) const override {
    const glm::vec2 d = EffectDistance();
    return {(i & 1) ? d.x : -d.x, (i & 2) ? d.y : -d.y};
  }
};

}  // namespace engine
