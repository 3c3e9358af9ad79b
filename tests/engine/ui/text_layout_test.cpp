// Text layout with fixed-width metrics: wrapping at spaces and between CJK
// characters with the punctuation rules, forced breaks, alignment,
// truncation and UTF-8 decoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/text_layout.h"

namespace {

using engine::LayoutText;
using engine::TextAnchor;
using engine::TextLayout;
using engine::TextLayoutParams;
using engine::UiRect;

// Latin glyphs half the size wide, CJK and full-width glyphs the size.
class FixedMetrics final : public engine::GlyphMetrics {
 public:
  // At size 10 a Latin glyph is 5 wide and a CJK one 10, which is the base of the widths in the
  // tables. Full-width punctuation lies above the limit and counts as 10, but the ASCII "!" counts
  // as 5.
  float Advance(char32_t cp, float size, bool, bool) override { return cp >= 0x2E80 ? size : size * 0.5f; }
  // At size 10 the ascent is 8 and a line is 12 high, so the first baseline lies 8 below the top
  // of the text block.
  float Ascent(float size) override { return size * 0.8f; }
  float LineHeight(float size) override { return size * 1.2f; }
};

std::string Encode(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // The lead byte holds the top four bits and the two others six bits apiece. U+5173 becomes E5
    // 85 B3.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

// Rebuilds the text of the lines from their glyph ranges, so expectations can be written as
// strings. An empty line has a count of zero and yields an empty string, and spaces at a line's
// end show up because they keep their glyphs.
std::vector<std::string> Lines(const TextLayout& l) {
  std::vector<std::string> out;
  for (const auto& line : l.lines) {
    std::string s;
    for (int g = line.first; g < line.first + line.count; ++g) s += Encode(l.glyphs[static_cast<std::size_t>(g)].cp);
    out.push_back(s);
  }
  return out;
}

TextLayout Layout(const std::string& text, float width, TextLayoutParams params = {}) {
  FixedMetrics m;
  TextLayout out;
  // The parameters are taken by value, so this leaves the caller's copy alone. The size matches
  // the one given to the markup parser below.
  params.base_size = 10;
  // The rectangle's top is y = 0 and it reaches down to -100, which is why the baselines in these
  // tests are negative.
  LayoutText(engine::ParseRichText(text, glm::vec4(1.0f), 10.0f), UiRect{{0, -100}, {width, 0}}, params, m, out);
  return out;
}

TEST(TextLayoutTest, WrapsAtSpacesAndBetweenChineseCharactersKeepingPunctuationAttached) {
  struct Case {
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  // At width 70 seven CJK glyphs fit, but the full-width comma would then open the second line, so
  // the character before it moves down too. Likewise an opening bracket may not end a line, so "的"
  // stands alone although there is room for "（". In "hello world foo" the space stays on the line
  // it ends.
  const std::vector<Case> cases = {
      {"hello world foo", 40, {"hello ", "world ", "foo"}},
      {"hello world", 100, {"hello world"}},
      {"abcdefghij", 20, {"abcd", "efgh", "ij"}},  // a word too long for a line breaks inside
      {"挑战次数已耗尽，请等待恢复!", 70, {"挑战次数已耗", "尽，请等待恢", "复!"}},
      {"关卡 12 完成", 45, {"关卡 12 ", "完成"}},
      {"解锁新场景!", 50, {"解锁新场", "景!"}},  // "!" never starts a line
      {"金币不足!", 1000, {"金币不足!"}},
      {"新纪录!\n1234", 1000, {"新纪录!", "1234"}},
      {"a\n\nb", 1000, {"a", "", "b"}},
      {"<color=lime>新场景</color>解锁", 30, {"新场景", "解锁"}},
      {"的（好）", 30, {"的", "（好）"}},  // brackets stay with what they enclose
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(Layout(c.text, c.width)), c.lines) << c.text;
}

TEST(TextLayoutTest, OverflowKeepsOneLineAndLineBreaksStillApply) {
  TextLayoutParams p;
  p.wrap = false;
  // The text is 75 wide in a box of 20 and still makes one line. With wrapping off, only a newline
  // splits it, and the spaces on both sides of the newline are kept.
  EXPECT_EQ(Lines(Layout("hello world foo", 20, p)), (std::vector<std::string>{"hello world foo"}));
  EXPECT_EQ(Lines(Layout("Wall Broke ! \n +20", 20, p)), (std::vector<std::string>{"Wall Broke ! ", " +20"}));
}

TEST(TextLayoutTest, AlignmentPlacesLinesInTheRectangle) {
  struct Case {
    TextAnchor align;
    float first_x;   // pen of the first glyph
    float baseline;  // of the first line
  };
  // Two lines "ab" (10 wide) and "abcd" (20 wide), 12 high each, in a
  // rectangle 100 x 100 from (0,-100) to (100,0).
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, -8},
      {TextAnchor::UpperCenter, 45, -8},
      {TextAnchor::UpperRight, 90, -8},
      {TextAnchor::MiddleLeft, 0, -50 + 12 - 8},
      {TextAnchor::MiddleCenter, 45, -50 + 12 - 8},
      {TextAnchor::LowerRight, 90, -100 + 24 - 8},
  };
  for (const Case& c : cases) {
    TextLayoutParams p;
    p.alignment = c.align;
    const TextLayout l = Layout("ab\nabcd", 100, p);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.glyphs[0].pen.x, c.first_x) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(l.lines[0].baseline, c.baseline) << static_cast<int>(c.align);
    EXPECT_FLOAT_EQ(l.lines[1].baseline, c.baseline - 12) << static_cast<int>(c.align);
  }
  TextLayoutParams centre;
  centre.alignment = TextAnchor::UpperCenter;
  const TextLayout l = Layout("ab\nabcd", 100, centre);
  // The newline produces no glyph, so index 2 is the "a" that opens the second line: (100 - 20) /
  // 2 = 40.
  EXPECT_FLOAT_EQ(l.glyphs[2].pen.x, 40) << "second line centred on its own width";
}

TEST(TextLayoutTest, TrailingSpacesDoNotShiftCentredOrRightAlignedLines) {
  TextLayoutParams p;
  p.alignment = TextAnchor::UpperRight;
  const TextLayout l = Layout("hello world", 40, p);
  ASSERT_EQ(l.lines.size(), 2u);
  // The first line is "hello " with six glyphs, but its width counts the five letters alone: 5 x 5
  // = 25. The pen therefore starts at 40 - 25 = 15, where counting the space would give 10.
  EXPECT_FLOAT_EQ(l.lines[0].width, 25);
  EXPECT_FLOAT_EQ(l.glyphs[0].pen.x, 15);
}

TEST(TextLayoutTest, TruncationDropsLinesThatDoNotFit) {
  FixedMetrics m;
  TextLayout out;
  TextLayoutParams p;
  p.truncate = true;
  p.base_size = 10;
  const auto runs = engine::ParseRichText("one\ntwo\nthree", glm::vec4(1.0f), 10.0f);
  LayoutText(runs, UiRect{{0, -30}, {100, 0}}, p, m, out);  // room for two 12-high lines
  EXPECT_EQ(Lines(out), (std::vector<std::string>{"one", "two"}));
  p.truncate = false;
  // The same output object is passed in again. Three lines, not five, show that a layout replaces
  // earlier content.
  LayoutText(runs, UiRect{{0, -30}, {100, 0}}, p, m, out);
  EXPECT_EQ(out.lines.size(), 3u);
  // Three lines of 12. Without truncation the height may exceed the rectangle's 30.
  EXPECT_FLOAT_EQ(out.height, 36);
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
  struct Case {
    std::string bytes;
    std::u32string expect;
  };
  // A malformed sequence becomes one U+FFFD, and decoding goes on at the first byte that is not
  // part of it, so the "a" after a cut-short character survives. The literals are split before "a"
  // because a hex escape would otherwise take it in as another digit.
  const std::vector<Case> cases = {
      {"a\xC3\xA9", U"a\u00E9"},
      {"\xE5\x85\xB3", U"\u5173"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xFF"
       "a",
       U"\uFFFDa"},
      {"\xE5\x85"
       "a",
       U"\uFFFDa"},             // cut short, then plain text
      {"\xC0\xAF", U"\uFFFD"},  // overlong
      {"\xE5", U"\uFFFD"},
  };
  for (const Case& c : cases) {
    std::u32string got;
    // The decoder moves the index on itself, so the loop has no increment. It ends because a call
    // consumes at least one byte, even for a broken one.
    for (std::size_t i = 0; i < c.bytes.size();) got += engine::DecodeUtf8(c.bytes, i);
    EXPECT_EQ(got, c.expect) << c.bytes;
  }
}

}  // namespace
