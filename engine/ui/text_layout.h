#pragma once
// Lays out styled runs inside a rectangle: line breaks at "\n", wrapping at
// spaces and between CJK characters (never before closing punctuation such
// as "，" or "!", never after an opening bracket), alignment, line spacing
// and truncation. Font metrics come through an interface, so the layout is
// the same headless and on screen.
#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine {

// Font metrics in canvas units for a font size in canvas units.
class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  virtual float Advance(char32_t cp, float size, bool bold, bool italic) = 0;
  virtual float Ascent(float size) = 0;
  virtual float LineHeight(float size) = 0;
};

struct LaidGlyph {
  char32_t cp = 0;
  glm::vec2 pen{0.0f};  // the glyph's origin on the baseline, in the rectangle's space
  float advance = 0.0f;
  float size = 0.0f;
  glm::vec4 color{1.0f};
  bool tagged_color = false;
  bool bold = false;
  bool italic = false;
};

struct LaidLine {
  int first = 0;  // into TextLayout::glyphs
  int count = 0;
  float width = 0.0f;   // without trailing spaces
  float height = 0.0f;  // line spacing applied
  float ascent = 0.0f;
  float baseline = 0.0f;  // in the rectangle's space
};

struct TextLayoutParams {
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool truncate = false;
  float line_spacing = 1.0f;
  float base_size = 40.0f;  // the height of an empty line
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;  // spaces included, line breaks not
  std::vector<LaidLine> lines;
  float height = 0.0f;  // of all lines, before truncation
};

// Reuses out's storage.
void LayoutText(const std::vector<TextRun>& runs, const UiRect& rect, const TextLayoutParams& params,
                GlyphMetrics& metrics, TextLayout& out);

// Decodes one code point at s[i], advancing i; malformed bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i);

}  // namespace engine
