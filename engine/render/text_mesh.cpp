#include "engine/render/text_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

TextMesh::~TextMesh() { Registry<TextMesh>::Remove(registry_slot_); }

void TextMesh::OnEnable() { Registry<TextMesh>::Add(this, registry_slot_); }
void TextMesh::OnDisable() { Registry<TextMesh>::Remove(registry_slot_); }

void TextMesh::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ++version_;
}

void TextMesh::SetFontSize(float size) {
  if (!std::isfinite(size)) size = 32.0f;
  size = std::clamp(size, 1.0f, 512.0f);
  if (size == font_size_) return;
  font_size_ = size;
  ++version_;
}

void TextMesh::SetAlignment(Alignment a) {
  if (a == alignment_) return;
  alignment_ = a;
  ++version_;
}

void TextMesh::SetLineSpacing(float s) {
  if (!std::isfinite(s) || s == line_spacing_) return;
  line_spacing_ = s;
  ++version_;
}

glm::vec2 TextMesh::AnchorOffset(const glm::vec2& block_pixels) const {
  const int a = static_cast<int>(anchor_);
  const int col = a % 3;  // left, centre, right
  const int row = a / 3;  // upper, middle, lower
  const float u = WorldUnitsPerPixel();
  const glm::vec2 size = block_pixels * u;
  // The block's bottom-left corner relative to the anchor point. Local +x
  // runs to the reader's right because the text is read from -z.
  const float x = -size.x * 0.5f * float(col);
  const float y = -size.y * (1.0f - 0.5f * float(row));
  return {x, y};
}

}  // namespace engine
