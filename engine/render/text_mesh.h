#pragma once
// Text placed in the world (gate labels, tile multipliers, floating
// amounts). It lies in its object's xy plane and reads correctly from the
// -z side, i.e. for a camera looking along +z.
//
// Size: glyphs are rasterised at `font_size` pixels, and one such pixel is
// character_size / 10 world units, so font size 10 at character size 1 makes
// lines about one unit tall.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/text_anchor.h"
#include "engine/core/world.h"
#include "engine/render/registry.h"

namespace engine {

class TextMesh final : public Component {
 public:
  // Which point of the text block sits at the object's position.
  using Anchor = TextAnchor;
  // How lines of different widths line up inside the block.
  enum class Alignment { Left, Center, Right };

  TextMesh() = default;
  explicit TextMesh(std::string text) : text_(std::move(text)) {}
  ~TextMesh() override;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  // Pixels per em of the rasterised glyphs; clamped to 1..512.
  float FontSize() const { return font_size_; }
  void SetFontSize(float size);
  float CharacterSize() const { return character_size_; }
  void SetCharacterSize(float size) { character_size_ = size; }
  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }
  Anchor GetAnchor() const { return anchor_; }
  void SetAnchor(Anchor a) { anchor_ = a; }
  Alignment GetAlignment() const { return alignment_; }
  // Alignment changes the rasterised image.
  void SetAlignment(Alignment a);
  float LineSpacing() const { return line_spacing_; }
  void SetLineSpacing(float s);

  // World units per rasterised pixel.
  float WorldUnitsPerPixel() const { return character_size_ * 0.1f; }
  // Offset of the text block's bottom-left corner from the object, in
  // local units, for a block of the given size (pixels).
  glm::vec2 AnchorOffset(const glm::vec2& block_pixels) const;

  // Bumped when the rasterised image changes (text, size, alignment,
  // line spacing); colour and
  // anchor do not need a new image.
  std::uint64_t Version() const { return version_; }

  static const std::vector<TextMesh*>& AllEnabled() { return Registry<TextMesh>::All(); }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Registry<TextMesh>;
  std::string text_;
  float font_size_ = 32.0f;
  float character_size_ = 0.3f;
  glm::vec4 color_{1.0f};
  Anchor anchor_ = Anchor::MiddleCenter;
  Alignment alignment_ = Alignment::Center;
  float line_spacing_ = 1.0f;
  std::uint64_t version_ = 1;
  int registry_slot_ = -1;
};

}  // namespace engine
