#pragma once
// Images: a sprite (by name, from the icon atlas; none draws a plain
// rectangle) tinted by the colour, optionally filled partway.
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image final : public Graphic {
 public:
  // Sliced keeps the sprite's border (panel corners) at its size and
  // stretches the middle.
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Fill origins per method (the int stored in FillOrigin()).
  enum OriginHorizontal { kOriginLeft = 0, kOriginRight = 1 };
  enum OriginVertical { kOriginBottom = 0, kOriginTop = 1 };
  enum Origin360 { kOrigin360Bottom = 0, kOrigin360Right = 1, kOrigin360Top = 2, kOrigin360Left = 3 };

  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }

  // The fill applies only to filled images.
  Type GetType() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod GetFillMethod() const { return fill_method_; }
  void SetFillMethod(FillMethod m) { fill_method_ = m; }
  float FillAmount() const { return fill_amount_; }
  // Clamped to [0, 1].
  void SetFillAmount(float amount);
  int FillOrigin() const { return fill_origin_; }
  // Out-of-range origins are logged and fall back to 0.
  void SetFillOrigin(int origin);
  bool FillClockwise() const { return fill_clockwise_; }
  void SetFillClockwise(bool on) { fill_clockwise_ = on; }

  // Sliced borders are the sprite's border pixels divided by this, in canvas
  // units.
  float PixelsPerUnitMultiplier() const { return pixels_per_unit_; }
  void SetPixelsPerUnitMultiplier(float m) { pixels_per_unit_ = m > 0.0f ? m : pixels_per_unit_; }

  // Keeps the sprite's aspect inside the rectangle (icons).
  bool PreserveAspect() const { return preserve_aspect_; }
  void SetPreserveAspect(bool on) { preserve_aspect_ = on; }

 private:
  std::string sprite_;
  Type type_ = Type::Simple;
  FillMethod fill_method_ = FillMethod::Horizontal;
  float fill_amount_ = 1.0f;
  int fill_origin_ = 0;
  bool fill_clockwise_ = true;
  bool preserve_aspect_ = false;
  float pixels_per_unit_ = 1.0f;
};

// An image showing a texture the game made (a video frame); the renderer
// draws the GL texture name as is. No texture draws the colour.
class RawImage final : public Graphic {
 public:
  unsigned TextureId() const { return texture_id_; }
  void SetTextureId(unsigned id) { texture_id_ = id; }
  // The part of the texture shown: x, y, w, h in texture coordinates.
  const glm::vec4& UvRect() const { return uv_rect_; }
  void SetUvRect(const glm::vec4& r) { uv_rect_ = r; }
  // Textures whose rows start at the top (decoded video) are flipped.
  bool FlipY() const { return flip_y_; }
  void SetFlipY(bool on) { flip_y_ = on; }

 private:
  unsigned texture_id_ = 0;
  glm::vec4 uv_rect_{0.0f, 0.0f, 1.0f, 1.0f};
  bool flip_y_ = false;
};

}  // namespace engine
