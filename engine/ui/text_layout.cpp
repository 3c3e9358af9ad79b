/*
 * Turns styled runs into positioned glyphs and lines inside a rectangle. The first pass decodes
 * the runs, places glyphs relative to their line's start and closes lines at newlines or where
 * wrapping demands it. The second stacks the lines and adds the alignment offsets, which need the
 * finished widths and total height. Glyphs stay in one array in text order, and lines refer to
 * consecutive stretches of it by first index and count.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>

namespace engine {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Ideographs, kana, hangul and full-width forms: a line may break on either
// side of them.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that must not start a line.
bool NoLineStart(char32_t c) {
  switch (c) {
    case U'!':
    case U'?':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U')':
    case U']':
    case U'}':
    case U'%':
    case 0xFF01:
    case 0xFF1F:
    case 0xFF0C:
    case 0x3002:
    case 0x3001:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF09:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x300B:
    case 0x3009:
    case 0x2026:
    case 0xFF05:
    case 0x201D:
    case 0x2019:
    // The kana long-vowel mark belongs to the character before it.
    case 0x30FC: return true;
    default: return false;
  }
}

// Characters that must not end a line.
bool NoLineEnd(char32_t c) {
  switch (c) {
    case U'(':
    case U'[':
    case U'{':
    case 0xFF08:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x300A:
    case 0x3008:
    case 0x201C:
    case 0x2018: return true;
    default: return false;
  }
}

}  // namespace

// Needs i to be inside s. It moves i forward by at least one byte, even on bad input, so a
// caller's loop ends; malformed input yields 0xFFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  int extra = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + static_cast<std::size_t>(extra) >= s.size()) {
    ++i;  // cut short at the end
    return 0xFFFD;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      // Stops at the offending byte instead of skipping it, so E3 41 gives 0xFFFD and then 'A'.
      i += static_cast<std::size_t>(k);
      return 0xFFFD;
    }
    // Each following byte adds six bits: C3 A9 starts with 3 and becomes 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  // Overlong forms, surrogates and out-of-range values are not text.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void LayoutText(const std::vector<TextRun>& runs, const UiRect& rect, const TextLayoutParams& params,
                GlyphMetrics& metrics, TextLayout& out) {
  out.glyphs.clear();
  out.lines.clear();
  out.height = 0.0f;
  const float max_width = rect.Width();

  int line_first = 0;
  float pen_x = 0.0f;
  int last_break = -1;  // index of the first glyph of the line after a break there
  // Closes the line at end and resets the state for the next one. Glyphs from end onwards keep
  // their old positions, so the wrapping code must place them again.
  auto finish_line = [&](int end) {
    LaidLine line;
    line.first = line_first;
    line.count = end - line_first;
    float width = 0.0f;
    float height = 0.0f;
    float ascent = 0.0f;
    int visible_end = end;
    while (visible_end > line_first && IsSpace(out.glyphs[static_cast<std::size_t>(visible_end - 1)].cp)) --visible_end;
    for (int g = line_first; g < end; ++g) {
      const LaidGlyph& lg = out.glyphs[static_cast<std::size_t>(g)];
      // Trailing spaces stay in the line but not in its width, so centred and right-aligned text
      // lines up by its visible glyphs.
      if (g < visible_end) width = lg.pen.x + lg.advance;
      height = std::max(height, metrics.LineHeight(lg.size));
      ascent = std::max(ascent, metrics.Ascent(lg.size));
    }
    // Empty text or two newlines in a row leave no glyph to measure, so the base size gives the
    // line its height.
    if (line.count == 0) {
      height = metrics.LineHeight(params.base_size);
      ascent = metrics.Ascent(params.base_size);
    }
    line.width = width;
    line.height = height * params.line_spacing;
    line.ascent = ascent;
    out.lines.push_back(line);
    line_first = end;
    pen_x = 0.0f;
    last_break = -1;
  };

  for (const TextRun& run : runs) {
    std::size_t i = 0;
    while (i < run.text.size()) {
      const char32_t cp = DecodeUtf8(run.text, i);
      if (cp == U'\n') {
        finish_line(static_cast<int>(out.glyphs.size()));
        continue;
      }
      if (cp == U'\r') continue;
      LaidGlyph g;
      g.cp = cp;
      g.size = run.size;
      g.color = run.color;
      g.tagged_color = run.tagged_color;
      g.bold = run.bold;
      g.italic = run.italic;
      g.advance = metrics.Advance(cp, run.size, run.bold, run.italic);
      const int index = static_cast<int>(out.glyphs.size());
      if (index > line_first) {
        const LaidGlyph& prev = out.glyphs.back();
        // A break falls before cp, so spaces stay at the end of the old line.
        const bool opportunity = (IsSpace(prev.cp) || IsCjk(cp) || IsCjk(prev.cp)) && !IsSpace(cp) &&
                                 !NoLineStart(cp) && !NoLineEnd(prev.cp);
        if (opportunity) last_break = index;
      }
      // Spaces may hang past the edge without wrapping. Requiring a glyph already on the line
      // means even a rectangle narrower than one glyph gets one per line and the layout moves on.
      if (params.wrap && !IsSpace(cp) && index > line_first && pen_x + g.advance > max_width + 0.01f) {
        // Break at the last opportunity, or inside a word too long for a line.
        const int at = last_break > line_first ? last_break : index;
        // Stored before the line is closed because the loop below places it with the others. With
        // glyphs 10 wide and room for 40, the 'd' of "ab cd" overflows: the line keeps "ab " with
        // width 20, and 'c' and 'd' move to 0 and 10.
        out.glyphs.push_back(g);
        finish_line(at);
        // Re-flow the glyphs carried to the new line.
        for (int k = at; k < static_cast<int>(out.glyphs.size()); ++k) {
          LaidGlyph& moved = out.glyphs[static_cast<std::size_t>(k)];
          // finish_line forgot the break positions, so those among the carried glyphs are found
          // again; the line's first glyph cannot be one.
          if (k > at) {
            const LaidGlyph& before = out.glyphs[static_cast<std::size_t>(k - 1)];
            if ((IsSpace(before.cp) || IsCjk(moved.cp) || IsCjk(before.cp)) && !IsSpace(moved.cp) &&
                !NoLineStart(moved.cp) && !NoLineEnd(before.cp))
              last_break = k;
          }
          moved.pen.x = pen_x;
          pen_x += moved.advance;
        }
        continue;
      }
      g.pen.x = pen_x;
      pen_x += g.advance;
      out.glyphs.push_back(g);
    }
  }
  // Runs even with nothing pending, so empty text has one line and a final newline adds an empty
  // one.
  finish_line(static_cast<int>(out.glyphs.size()));

  // Vertical placement.
  float total = 0.0f;
  for (const LaidLine& line : out.lines) total += line.height;
  out.height = total;
  // Anchors count row by row in threes: value 5 is column 2, row 1, the right edge at middle
  // height.
  const int column = static_cast<int>(params.alignment) % 3;
  const int row = static_cast<int>(params.alignment) / 3;
  float top = rect.max.y;
  if (row == 1) top = rect.Center().y + total * 0.5f;
  if (row == 2) top = rect.min.y + total;
  std::size_t kept = out.lines.size();
  for (std::size_t l = 0; l < out.lines.size(); ++l) {
    LaidLine& line = out.lines[l];
    if (params.truncate && top - line.height < rect.min.y - 0.01f && kept == out.lines.size()) kept = l;
    // Extra line spacing is shared above and below the glyphs.
    const float raw = params.line_spacing > 0.0f ? line.height / params.line_spacing : line.height;
    // A raw height of 40 at spacing 1.5 makes a line of 60 and pushes the glyphs down by 10.
    const float pad = (line.height - raw) * 0.5f;
    line.baseline = top - pad - line.ascent;
    float x = rect.min.x;
    if (column == 1) x = rect.Center().x - line.width * 0.5f;
    if (column == 2) x = rect.max.x - line.width;
    for (int g = line.first; g < line.first + line.count; ++g) {
      LaidGlyph& lg = out.glyphs[static_cast<std::size_t>(g)];
      // Until here x counted from the line's start.
      lg.pen.x += x;
      lg.pen.y = line.baseline;
    }
    top -= line.height;
  }
  if (kept < out.lines.size()) {
    // The end of the last kept line is also the number of glyphs to keep. out.height still
    // includes the lines cut here.
    const int end = kept == 0 ? 0 : out.lines[kept - 1].first + out.lines[kept - 1].count;
    out.glyphs.resize(static_cast<std::size_t>(end));
    out.lines.resize(kept);
  }
}

}  // namespace engine
