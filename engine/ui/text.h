#pragma once
// UI text: a UTF-8 string with size, colour, alignment and optional colour
// markup (<color=#RRGGBB>, <color=#RRGGBBAA>, <color=lime>...</color>).
// "\n" breaks lines; long lines wrap inside the rectangle unless told to
// overflow.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/text_anchor.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

class Text final : public Graphic {
 public:
  enum class HorizontalOverflow { Wrap, Overflow };
  enum class VerticalOverflow { Truncate, Overflow };

  const std::string& GetText() const { return text_; }
  // Copied into the text it holds, whose room is kept: a pooled text shown
  // again and again allocates only for a longer text than it had.
  void SetText(std::string_view text);

  // In canvas units; fractional sizes are allowed (animated texts).
  float FontSize() const { return font_size_; }
  void SetFontSize(float size);
  TextAnchor Alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) {
    alignment_ = a;
    ++revision_;
  }
  FontStyle Style() const { return style_; }
  void SetStyle(FontStyle s) {
    style_ = s;
    ++revision_;
  }
  bool RichText() const { return rich_text_; }
  void SetRichText(bool on) {
    rich_text_ = on;
    ++revision_;
  }
  float LineSpacing() const { return line_spacing_; }
  void SetLineSpacing(float s) {
    line_spacing_ = s;
    ++revision_;
  }
  HorizontalOverflow GetHorizontalOverflow() const { return h_overflow_; }
  void SetHorizontalOverflow(HorizontalOverflow o) {
    h_overflow_ = o;
    ++revision_;
  }
  VerticalOverflow GetVerticalOverflow() const { return v_overflow_; }
  void SetVerticalOverflow(VerticalOverflow o) {
    v_overflow_ = o;
    ++revision_;
  }

  // Bumped on every change that alters the laid-out glyphs; the renderer
  // keys its cache on it.
  std::uint64_t Revision() const { return revision_; }

 private:
  std::string text_;
  float font_size_ = 40.0f;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  FontStyle style_ = FontStyle::Normal;
  bool rich_text_ = true;
  float line_spacing_ = 1.0f;
  HorizontalOverflow h_overflow_ = HorizontalOverflow::Wrap;
  // Overflow by default: a line that does not fit is better shown than lost.
  VerticalOverflow v_overflow_ = VerticalOverflow::Overflow;
  std::uint64_t revision_ = 1;
};

}  // namespace engine
