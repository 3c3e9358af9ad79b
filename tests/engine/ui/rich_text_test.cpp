// Colour markup: the tags the screens write, named colours, nesting and
// what happens to markup that does not parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace {

using engine::ParseRichText;
using engine::TextRun;

// Holds the text and colour alone, so the tables using it say nothing about bold, italic or size.
struct Expect {
  std::string text;
  glm::vec4 color;
};

void ExpectRuns(const std::vector<TextRun>& runs, const std::vector<Expect>& want, const std::string& input) {
  // The count is asserted before runs are indexed, so a short result can't be read past its end. A
  // failed ASSERT returns from this helper, not from the calling test, and the next table row
  // still runs.
  ASSERT_EQ(runs.size(), want.size()) << input;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(runs[i].text, want[i].text) << input << " run " << i;
    // Channels come from n / 255, so they are compared with a tolerance. One step of a channel is
    // about 0.0039, far above 0.0001, so a value that is off by one still fails.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(runs[i].color[k], want[i].color[k], 1e-4f) << input << " run " << i;
  }
}

const glm::vec4 kWhite{1, 1, 1, 1};
const glm::vec4 kLime{0, 1, 0, 1};
const glm::vec4 kPicked{0, 214.0f / 255, 10.0f / 255, 1};  // #00D60AFF

TEST(RichTextTest, ColourTagsSplitTheTextIntoRuns) {
  struct Case {
    std::string input;
    std::vector<Expect> runs;
  };
  // Closing a tag returns to the enclosing colour, not to the default, as "d" shows by being red
  // again after blue. Neighbouring stretches of equal colour join into one run ("BO"), an unclosed
  // tag lasts to the end of the text, six hex digits imply full alpha, and names ignore case.
  // Empty input gives no runs, not one empty run.
  const std::vector<Case> cases = {
      {"plain", {{"plain", kWhite}}},
      {"<color=#00D60AFF>B</color>ONUS", {{"B", kPicked}, {"ONUS", kWhite}}},
      {"<color=#00d60a>B</color>ONUS", {{"B", kPicked}, {"ONUS", kWhite}}},
      {"<color=#FF000080>half</color>", {{"half", {1, 0, 0, 128.0f / 255}}}},
      {"解锁<color=lime>新场景</color>!", {{"解锁", kWhite}, {"新场景", kLime}, {"!", kWhite}}},
      {"<color=LIME>x</color>", {{"x", kLime}}},
      {"<color=\"red\">x</color>", {{"x", {1, 0, 0, 1}}}},
      {"a<color=red>b<color=blue>c</color>d</color>e",
       {{"a", kWhite}, {"b", {1, 0, 0, 1}}, {"c", {0, 0, 1, 1}}, {"d", {1, 0, 0, 1}}, {"e", kWhite}}},
      {"<color=orange>runs to the end", {{"runs to the end", {1, 165.0f / 255, 0, 1}}}},
      {"<color=#00D60AFF>B</color><color=#00D60AFF>O</color>NUS", {{"BO", kPicked}, {"NUS", kWhite}}},
      {"two\n<color=yellow>lines</color>", {{"two\n", kWhite}, {"lines", {1, 1, 0, 1}}}},
      {"", {}},
  };
  for (const Case& c : cases) ExpectRuns(ParseRichText(c.input), c.runs, c.input);
}

// A rejected tag is treated as ordinary characters, so the whole input must come back unchanged as
// a single run. This covers a close with nothing open, a tag without its final bracket and a
// negative size.
TEST(RichTextTest, MarkupThatDoesNotParseStaysVisible) {
  const std::vector<std::string> literal = {
      "<color=#GG0000>x</color>",  // bad hex: both tags stay (the close has nothing open)
      "<color=#12345>x",           // wrong length
      "<color=notacolour>x",      "<colour=red>x", "1 < 2 and 3 > 2", "</color>stray", "<color=red", "<size=-3>x",
  };
  for (const std::string& s : literal) {
    const auto runs = ParseRichText(s);
    ASSERT_EQ(runs.size(), 1u) << s;
    EXPECT_EQ(runs[0].text, s) << s;
  }
}

TEST(RichTextTest, TagColourKeepsTheTextsFadeAndOtherTagsStyleRuns) {
  // A text fading out at alpha 0.5 fades its coloured words with it.
  const auto faded = ParseRichText("<color=#FF0000FF>a</color>b", {0.2f, 0.2f, 0.2f, 0.5f}, 40.0f);
  // Inside a test body a failed ASSERT ends the test, which protects the indexing below it.
  ASSERT_EQ(faded.size(), 2u);
  // The tag replaces red, green and blue, yet alpha comes out as the text's 0.5 although the tag
  // asks for FF. Were the tag's alpha taken as it is, coloured words would stay opaque during a
  // fade.
  EXPECT_EQ(faded[0].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_EQ(faded[1].color, glm::vec4(0.2f, 0.2f, 0.2f, 0.5f));

  const auto styled = ParseRichText("<b>big <size=80>bigger</size></b> <i>it</i>", kWhite, 40.0f);
  // The four runs are "big ", "bigger", the lone space and "it". The space lies outside both tags,
  // so its style differs from both neighbours and it can't be merged with either.
  ASSERT_EQ(styled.size(), 4u);
  EXPECT_TRUE(styled[0].bold);
  EXPECT_EQ(styled[0].size, 40.0f);
  EXPECT_EQ(styled[1].text, "bigger");
  // Styles nest independently: the inner size tag changes the size and leaves the outer bold in
  // force.
  EXPECT_TRUE(styled[1].bold);
  EXPECT_EQ(styled[1].size, 80.0f);
  EXPECT_FALSE(styled[2].bold);
  EXPECT_TRUE(styled[3].italic);
  EXPECT_EQ(styled[3].text, "it");
}

TEST(RichTextTest, StripRemovesOnlyRealMarkup) {
  EXPECT_EQ(engine::StripRichText("<color=#00D60AFF>B</color>ONUS"), "BONUS");
  // The first "<" starts no tag and has to survive. Cutting from any "<" to the next ">" would
  // swallow "b" as well.
  EXPECT_EQ(engine::StripRichText("a < b <color=lime>c</color>"), "a < b c");
}

TEST(RichTextTest, ColourSpecs) {
  // The result is an optional. An empty one compares unequal to a colour, so a failed parse shows
  // up as a test failure and nothing is dereferenced.
  EXPECT_EQ(engine::ParseUiColor("#000000"), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(engine::ParseUiColor("white"), glm::vec4(1, 1, 1, 1));
  // Green is the half-bright 128, unlike lime, which is the full 255.
  EXPECT_EQ(engine::ParseUiColor("green"), glm::vec4(0, 128.0f / 255, 0, 1));
  // This has the right length of six characters after "#", but a plus sign is no hex digit. A
  // number parser that accepts signs would let it through.
  EXPECT_FALSE(engine::ParseUiColor("#+12345").has_value());
  EXPECT_FALSE(engine::ParseUiColor("").has_value());
  EXPECT_FALSE(engine::ParseUiColor("#").has_value());
}

}  // namespace
