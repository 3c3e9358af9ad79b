// Number and time texts, log texts, colours and text encodings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/kesto_utilities.h"

namespace game {
namespace {

using U = KESTO_Utilities;

// Numbers below 1000 are shown plainly, larger ones with a suffix and at most two decimals,
// without trailing zeros. From 10^5 and from 10^8, up to the next suffix, one decimal is kept.
// Negative numbers get no suffix but have their thousands grouped.
TEST(KestoUtilitiesFormat, FormatNumberBoundaries) {
  struct Case {
    std::int64_t n;
    const char* text;
  };
  // The suffix is chosen before rounding: 999999 counts as thousands and rounds to 1000K, not 1M.
  // The smallest int64 is included because its absolute value doesn't fit the type, so simply
  // negating it would overflow.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1K"},
      {1005, "1.01K"},  // half away from zero
      {1234, "1.23K"},
      {1999, "2K"},
      {10500, "10.5K"},
      {99999, "100K"},  // two decimals at most: 99.999 rounds up
      {100000, "100K"},
      {123456, "123.5K"},  // one decimal from 10^5
      {150000, "150K"},
      {999949, "999.9K"},
      {999999, "1000K"},
      {1000000, "1M"},
      {1234567, "1.23M"},
      {99999999, "100M"},
      {100000000, "100M"},
      {123456789, "123.5M"},
      {999999999, "1000M"},
      {1000000000, "1B"},
      {2500000000, "2.5B"},
      {987654321987, "987.65B"},
      {1000000000000, "1T"},
      {1500000000000000, "1500T"},
      {std::numeric_limits<std::int64_t>::max(), "9223372.04T"},
      {-5, "-5"},
      {-1234567, "-1,234,567"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(U::FormatNumber(c.n), c.text) << c.n;
}

TEST(KestoUtilitiesFormat, SecondsAsMinutesSecondsMilliseconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // The whole time is rounded to milliseconds before it is split. 59.9996 s becomes 60000 ms and
  // so 01:00:000; rounding the last part alone would give 1000 ms beside 59 s. In 90061 s there
  // are 25 hours, 1 minute and 1 second, and the hours are left out.
  const Case cases[] = {
      {75.5, "01:15:500"},     {0.0, "00:00:000"},     {0.25, "00:00:250"},
      {9.007, "00:09:007"},    {59.9994, "00:59:999"}, {59.9996, "01:00:000"},  // rounded to the nearest millisecond
      {3599.999, "59:59:999"}, {3661.25, "01:01:250"},                          // hours are dropped
      {90061.0, "01:01:000"},
  };
  for (const Case& c : cases) EXPECT_EQ(U::GetSecondsInTimeFormat(c.seconds), c.text) << c.seconds;
}

TEST(KestoUtilitiesFormat, DurationsThatCannotBeShownAreLogged) {
  engine::LogCapture log;
  EXPECT_EQ(U::GetSecondsInTimeFormat(std::nan("")), "00:00:000");
  EXPECT_EQ(U::GetSecondsInTimeFormat(std::numeric_limits<double>::infinity()), "00:00:000");
  // This value is finite, but its milliseconds don't fit a 64-bit integer, so a check for NaN and
  // infinity alone would not catch it.
  EXPECT_EQ(U::GetSecondsInTimeFormat(1e300), "00:00:000");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3);
}

TEST(KestoUtilitiesLog, CompoundedValue) {
  struct Case {
    float value;
    int count;
    float step;
    float expected;
    const char* line;
  };
  // The result is value * (1 + step)^count: 100 * 1.1^2 = 121 and 2 * 2^3 = 16. A negative step
  // shrinks the value, 8 * 0.5^2 = 2, and a count of 0 leaves it as it is.
  const Case cases[] = {
      {100, 2, 0.1f, 121, "Compounded value: 121"}, {2, 3, 1, 16, "Compounded value: 16"},
      {100, 0, 0.5f, 100, "Compounded value: 100"}, {1, 1, 0.5f, 1.5f, "Compounded value: 1.5"},
      {8, 2, -0.5f, 2, "Compounded value: 2"},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_FLOAT_EQ(U::GetCompoundedValueFor(c.value, c.count, c.step), c.expected);
    // An ASSERT, because the next line reads the first entry and there must be one.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, c.line);
  }
}

TEST(KestoUtilitiesLog, SolveQuadratic) {
  struct Case {
    double a, b, c;
    const char* line;
  };
  // For 1, -3, 2 the discriminant is 9 - 8 = 1, giving (3 + 1) / 2 and then (3 - 1) / 2. With a
  // negative discriminant only the size of the imaginary part is logged: 1, 2, 5 gives sqrt(16) /
  // 2 = 2, without the real part -1. For 2, 0, 0 negating b gives a negative zero in floating
  // point, yet the text must read 0.
  const Case cases[] = {
      {1, -3, 2, "Two Real Solutions: 2,1"},
      {2, 0, -8, "Two Real Solutions: 2,-2"},
      {1, 0, -2, "Two Real Solutions: 1.4142135623731,-1.4142135623731"},
      {1, 2, 5, "Two Imaginary Solutions2"},
      {4, 0, 1, "Two Imaginary Solutions0.5"},
      {1, 2, 1, "One Real Solution: -1"},
      {2, 0, 0, "One Real Solution: 0"},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    // The call returns nothing that is used here; the log line is its result.
    U::SolveQuadratic(c.a, c.b, c.c);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, c.line);
  }
}

void ExpectColour(const glm::vec4& got, const glm::vec4& want, const std::string& what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " component " << i;
}

TEST(KestoUtilitiesColour, HexToColour) {
  struct Case {
    const char* text;
    glm::vec4 colour;
  };
  // Prefixes are stripped first, "#" before "0x". Alpha is read only when exactly eight digits
  // remain; with any other accepted length it is 1 and the digits after the sixth are ignored.
  const Case cases[] = {
      {"#FF8000", {1, 128 / 255.0f, 0, 1}},
      {"#00FF0080", {0, 1, 0, 128 / 255.0f}},
      {"FF0000", {1, 0, 0, 1}},
      {"0xFF0000", {1, 0, 0, 1}},
      {"0x00ff00ff", {0, 1, 0, 1}},
      {"#0x102030", {16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}},
      {"FF00001", {1, 0, 0, 1}},    // seven digits: no alpha
      {"FF0000801", {1, 0, 0, 1}},  // nine digits: no alpha
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    ExpectColour(U::hexToColor(c.text), c.colour, c.text);
    EXPECT_TRUE(log.Lines().empty()) << c.text;
  }
}

TEST(KestoUtilitiesColour, ShortOrNonHexTextIsWhiteAndLogged) {
  // "#" and "0x" leave no digits once the prefix is gone, and the three-digit short form is not
  // expanded. In "FF0000G0" the colour digits are good, but a bad alpha still rejects the whole
  // text.
  for (const char* text : {"", "#", "#FFF", "FF00F", "GG0000", "#FF00ZZ", "FF0000G0", "0x"}) {
    engine::LogCapture log;
    ExpectColour(U::hexToColor(text), {1, 1, 1, 1}, text);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << text;
  }
}

TEST(KestoUtilitiesColour, ColourToHexAndBack) {
  // Half of 255 is 127.5, which has to round up to 128, or 80 in hex; cutting it off would give
  // 7F.
  EXPECT_EQ(U::colorToHex({1, 0.5f, 0, 1}), "FF8000");
  EXPECT_EQ(U::colorToHex({2, -1, 0.2f, 0.5f}), "FF0033");  // clamped, no alpha
  for (const char* hex : {"FF8000", "000000", "FFFFFF", "0A1B2C", "7F8081"})
    EXPECT_EQ(U::colorToHex(U::hexToColor(hex)), hex);
  // Output is in capitals whatever the case of the input, so compare texts only after converting
  // them.
  EXPECT_EQ(U::colorToHex(U::hexToColor("#abcdef")), "ABCDEF");
}

TEST(KestoUtilitiesColour, ComplementaryColourTurnsTheHueHalfWay) {
  struct Case {
    glm::vec4 colour;
    glm::vec4 complement;
  };
  // The result's alpha is 1 whatever went in, as the inputs with 0.3 and 0 show. Greys have no hue
  // to turn and stay the same.
  const Case cases[] = {
      {{1, 0, 0, 0.3f}, {0, 1, 1, 1}},
      {{0, 0, 1, 1}, {1, 1, 0, 1}},
      {{1, 0.5f, 0, 1}, {0, 0.5f, 1, 1}},
      {{0.2f, 0.6f, 0.4f, 1}, {0.6f, 0.2f, 0.4f, 1}},
      {{0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}},
      {{0, 0, 0, 1}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const glm::vec4 got = U::GetComplementaryColor(c.colour);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.complement[i], 1e-5f) << i;
  }
  // In HSV the complement of each component is (max + min) - component.
  for (const glm::vec4 c : {glm::vec4{0.9f, 0.1f, 0.3f, 1}, glm::vec4{0.25f, 0.75f, 0.7f, 1},
                            glm::vec4{0.3f, 0.2f, 0.8f, 1}, glm::vec4{0.6f, 0.6f, 0.1f, 1}}) {
    // For {0.9, 0.1, 0.3} the sum is 1.0 and the complement is {0.1, 0.9, 0.7}. The largest and
    // smallest components swap places, so brightness and saturation are kept.
    const float sum = std::max({c.r, c.g, c.b}) + std::min({c.r, c.g, c.b});
    const glm::vec4 got = U::GetComplementaryColor(c);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], sum - c[i], 1e-5f) << i;
  }
}

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(KestoUtilitiesEncoding, Base64) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  // The lengths go through all three remainders: one byte over a multiple of three ends in two
  // padding signs, two bytes over in one, and none over needs no padding.
  const Case cases[] = {{"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
                        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"}};
  for (const Case& c : cases) {
    EXPECT_EQ(U::ConvertToStringBase64(Bytes(c.plain)), c.encoded);
    EXPECT_EQ(U::ConvertToBytesBase64(c.encoded), Bytes(c.plain));
  }
  // Holds all 256 byte values, zero included, so the round trip shows that no byte ends the data
  // early.
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
  EXPECT_EQ(U::ConvertToBytesBase64(U::ConvertToStringBase64(all)), all);
  // These bytes split into the six-bit groups 62, 63 and 60, which brings in both "+" and "/", the
  // two signs that differ in the URL form of the encoding.
  EXPECT_EQ(U::ConvertToStringBase64({0xFB, 0xFF}), "+/8=");
  // Blanks, tabs and line breaks are skipped wherever they stand, even between groups.
  EXPECT_EQ(U::ConvertToBytesBase64(" Zm9v\r\nYmFy\t"), Bytes("foobar"));
}

TEST(KestoUtilitiesEncoding, MalformedBase64GivesNoBytesAndALogLine) {
  // The texts have a wrong length, a sign outside the alphabet or misplaced padding. "Zm9v!A=="
  // starts with a good group, yet even its three bytes must not be returned.
  for (const char* text : {"Zm9", "Zm9v!A==", "Z===", "Zm=v", "====", "Zm9vY"}) {
    engine::LogCapture log;
    EXPECT_TRUE(U::ConvertToBytesBase64(text).empty()) << text;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << text;
  }
}

TEST(KestoUtilitiesEncoding, Utf8) {
  const std::string hello = "\xE4\xBD\xA0\xE5\xA5\xBD";  // 你好
  EXPECT_EQ(U::ConvertToBytesUTF8(hello), (std::vector<std::uint8_t>{0xE4, 0xBD, 0xA0, 0xE5, 0xA5, 0xBD}));
  EXPECT_EQ(U::ConvertToStringUTF8(U::ConvertToBytesUTF8("视频 ok \xF0\x9F\x98\x80")), "视频 ok \xF0\x9F\x98\x80");

  // Ill-formed input: each maximal broken sequence becomes one U+FFFD.
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  // In E4 BD 41 the first two bytes begin a sequence that 41 can't continue, so they become one
  // mark and the 41 is kept as "A". C0 can't begin any sequence, so C0 and 80 get a mark each.
  const Case cases[] = {
      {{0x66, 0xFF, 0x6F}, "f" + r + "o"},
      {{0xE4, 0xBD}, r},  // cut short
      {{0xE4, 0xBD, 0x41}, r + "A"},
      {{0xC0, 0x80}, r + r},                      // overlong
      {{0xED, 0xA0, 0x80}, r + r + r},            // surrogate
      {{0xF4, 0x90, 0x80, 0x80}, r + r + r + r},  // above U+10FFFF
      {{0x80}, r},
  };
  for (const Case& c : cases) {
    engine::LogCapture log;
    EXPECT_EQ(U::ConvertToStringUTF8(c.bytes), c.text);
    // One warning per call, however many marks were put in; the F4 case puts in four.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  }
  engine::LogCapture log;
  // Converting to bytes repairs the text too: the stray FF comes out as the three bytes of U+FFFD.
  EXPECT_EQ(U::ConvertToBytesUTF8("a\xFF"), (std::vector<std::uint8_t>{'a', 0xEF, 0xBF, 0xBD}));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace game
