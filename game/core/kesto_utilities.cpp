/*
 * Gathers the game's shared helpers for colours, interpolation, random picks, number texts,
 * ballistics, screen positions, textures and text encodings. Number texts are built in two steps:
 * ToDecimal turns a value into digits and a decimal point, then a formatter lays them out. Both
 * UTF-8 conversions go through SanitizeUtf8. Many functions answer input they cannot use with a
 * logged warning and a fallback value instead of an exception. The state kept here is the shuffle
 * seed stream and a call counter; SeedShuffles must run before NewShuffleSeed for repeatable
 * seeds.
 */
#include "game/core/kesto_utilities.h"

#include "engine/render/camera.h"
#include "engine/tween/tweens.h"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"

namespace game {

namespace {

// Decimal digits of a double rounded to `digits` significant digits, the way
// the number texts of this game were always produced: value =
// 0.d1d2d3... * 10^point. `v` must be finite and positive.
struct Decimal {
  // Digits without a decimal point, first one non-zero as ToDecimal delivers them; 1234.5 becomes
  // "12345" plus trailing zeros, with point 4.
  std::string digits;
  int point = 0;
};

Decimal ToDecimal(double v, int digits) {
  // The exponent form does the rounding and hands over the digits in one go. Its exponent counts
  // from d.ddd while `point` counts from 0.ddd, hence the + 1 below: 1234.5 prints with e+03 and
  // gets point 4.
  const std::string e = fmt::format("{:.{}e}", v, digits - 1);  // d.ddde+XX
  Decimal d;
  d.digits += e[0];
  // With a single digit there is no decimal point in the text, so the 'e' sits at index 1 and
  // there is nothing more to copy.
  const auto e_pos = e.find('e');
  if (e_pos > 2) d.digits += e.substr(2, e_pos - 2);
  d.point = std::atoi(e.c_str() + e_pos + 1) + 1;
  return d;
}

// Fixed notation with at most `max_decimals` decimals and no trailing zeros
// ("0.##"): the value is first taken to 15 significant digits, then rounded
// half away from zero at the last kept decimal.
std::string FormatFixedTrimmed(double v, int max_decimals) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  const bool negative = v < 0;
  v = std::fabs(v);
  if (v == 0.0) return "0";
  Decimal d = ToDecimal(v, 15);
  // Number of leading digits that survive. For 0.006 with 2 decimals, point is -2 and keep is 0:
  // no digit stays, but the 6 still rounds up, the carry puts in a 1 and the result is "0.01".
  // Below 0 even the first digit lies past the rounding place, so the value is "0".
  const int keep = d.point + max_decimals;
  if (keep < 0) return "0";
  if (keep < static_cast<int>(d.digits.size())) {
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
      // Carries through trailing nines. 9.999 with 2 decimals keeps "999", which turns to "000";
      // with no digit left to raise, a 1 goes in front and the point moves from 1 to 2, giving
      // "10".
      int i = keep - 1;
      while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') d.digits[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
      } else {
        ++d.digits[static_cast<std::size_t>(i)];
      }
    }
  }
  std::string int_part;
  std::string frac;
  const int size = static_cast<int>(d.digits.size());
  if (d.point <= 0) {
    int_part = "0";
    frac = std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
  } else if (d.point >= size) {
    int_part = d.digits + std::string(static_cast<std::size_t>(d.point - size), '0');
  } else {
    int_part = d.digits.substr(0, static_cast<std::size_t>(d.point));
    frac = d.digits.substr(static_cast<std::size_t>(d.point));
  }
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  const auto first = int_part.find_first_not_of('0');
  int_part = first == std::string::npos ? "0" : int_part.substr(first);
  // Tested before the sign is added, so that -0.004 with 2 decimals reads "0" and not "-0".
  if (int_part == "0" && frac.empty()) return "0";
  return (negative ? "-" : "") + int_part + (frac.empty() ? "" : "." + frac);
}

// General notation with `precision` significant digits, as the game's log
// lines print numbers: fixed unless the exponent is below -5 or reaches the
// precision, then "1.5E+15" style.
std::string FormatGeneral(double v, int precision) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  if (v == 0.0) return "0";
  const bool negative = v < 0;
  Decimal d = ToDecimal(std::fabs(v), precision);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  // `point` counts from 0.ddd, so the scientific exponent is one less. With precision 15, 1e14 is
  // still written out in full and 1e15 becomes "1E+15".
  const int exponent = d.point - 1;
  const int size = static_cast<int>(d.digits.size());
  std::string out = negative ? "-" : "";
  if (exponent >= -5 && exponent < precision) {
    // Three places for the decimal point: before all digits (0.05 has digits "5" and point -1, so
    // one zero is put in between), after all of them (filled up with zeros), or among them.
    if (d.point <= 0) {
      out += "0." + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    } else if (d.point >= size) {
      out += d.digits + std::string(static_cast<std::size_t>(d.point - size), '0');
    } else {
      out += d.digits.substr(0, static_cast<std::size_t>(d.point)) + "." +
             d.digits.substr(static_cast<std::size_t>(d.point));
    }
  } else {
    out += d.digits.substr(0, 1);
    if (size > 1) out += "." + d.digits.substr(1);
    // The sign is written apart from the number so that the exponent has a sign and at least two
    // digits, as in E+15 or E-07.
    out += fmt::format("E{}{:02d}", exponent < 0 ? '-' : '+', std::abs(exponent));
  }
  return out;
}

std::string FormatDouble(double v) { return FormatGeneral(v, 15); }
// Seven digits hide the noise of widening a float: 0.1f is about 0.100000001 as a double, yet
// prints as "0.1".
std::string FormatFloat(float v) { return FormatGeneral(static_cast<double>(v), 7); }

// "#,0": whole number with "," between groups of three.
std::string FormatGrouped(std::int64_t n) {
  const bool negative = n < 0;
  // Through unsigned so the most negative value has a magnitude too.
  std::uint64_t magnitude = negative ? (~static_cast<std::uint64_t>(n) + 1u) : static_cast<std::uint64_t>(n);
  const std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits still to come are a multiple of three. The test on i keeps
    // "123456" from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// "D<width>": at least `width` digits, the sign in front.
std::string FormatPadded(std::int64_t v, int width) {
  // Padding counts digits without the sign, so -5 at width 2 gives "-05". Longer numbers are not
  // cut.
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string padded = digits.size() < static_cast<std::size_t>(width)
                           ? std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits
                           : digits;
  return v < 0 ? "-" + padded : padded;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Two hex digits at `at` as a byte, or -1.
int HexByte(const std::string& s, std::size_t at) {
  // The indices are not checked here: the caller must make sure that at + 1 lies inside the text,
  // as hexToColor does by testing the length first.
  const int hi = HexValue(s[at]);
  const int lo = HexValue(s[at + 1]);
  return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Makes one pass from left to right, so text that only forms a match after a removal stays. `what`
// must not be empty, because an empty match would not advance i.
std::string RemoveAll(std::string_view text, std::string_view what) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, what.size()) == what) {
      i += what.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::uint8_t ToByte(float component) {
  // Clamps before scaling so the result fits a byte; 0.5 gives 127.5, which rounds to 128.
  return static_cast<std::uint8_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}

// Copies `in` as UTF-8, replacing each maximal ill-formed subsequence with
// U+FFFD. Returns whether anything was replaced.
bool SanitizeUtf8(const std::uint8_t* in, std::size_t n, std::string& out) {
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  bool replaced = false;
  out.reserve(out.size() + n);
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = in[i];
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // `need` is the number of continuation bytes the lead byte calls for, and lo..hi the range
    // allowed for the first of them. The narrowed ranges refuse overlong forms (after E0 and F0),
    // surrogates (after ED) and values above U+10FFFF (after F4). A byte that cannot start a
    // sequence leaves need at 0 and is replaced by itself.
    int need = 0;
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b == 0xE0) {
      need = 2;
      lo = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
      need = 2;
    } else if (b == 0xED) {
      need = 2;
      hi = 0x9F;
    } else if (b == 0xF0) {
      need = 3;
      lo = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
      need = 3;
    } else if (b == 0xF4) {
      need = 3;
      hi = 0x8F;
    }
    std::size_t j = i + 1;
    int got = 0;
    while (got < need && j < n && in[j] >= lo && in[j] <= hi) {
      ++j;
      ++got;
      // The narrowed range holds for the second byte alone; later ones may be anything from 80 to
      // BF.
      lo = 0x80;
      hi = 0xBF;
    }
    if (need > 0 && got == need) {
      out.append(reinterpret_cast<const char*>(in + i), j - i);
    } else {
      out += kReplacement;
      replaced = true;
    }
    // j stands on the first byte that did not fit, which is then read again as a possible start.
    // So E2 82 41 gives one U+FFFD followed by "A", and the letter is not swallowed.
    i = j;
  }
  return replaced;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

// Takes the strongest channel as the centre of a third of the colour wheel (red 0, green 2, blue
// 4, in sixths) and lets the other two shift the hue around it. Cyan (0, 1, 1) counts as green: 2
// + (1 - 0) / 1 = 3, and 3 / 6 gives hue 0.5.
glm::vec3 KESTO_Utilities::RGBToHSV(const glm::vec3& c) {
  float offset = 0.0f;
  float dominant = c.r;
  float c1 = c.g;
  float c2 = c.b;
  if (c.b > c.g && c.b > c.r) {
    offset = 4.0f;
    dominant = c.b;
    c1 = c.r;
    c2 = c.g;
  } else if (c.g > c.r) {
    offset = 2.0f;
    dominant = c.g;
    c1 = c.b;
    c2 = c.r;
  }
  // Black has no saturation to work out, and going on would divide by a zero `dominant`.
  if (dominant == 0.0f) return {0.0f, 0.0f, 0.0f};
  const float delta = dominant - std::min(c1, c2);
  float h = 0.0f;
  float s = 0.0f;
  if (delta > 0.0f) {
    s = delta / dominant;
    h = offset + (c1 - c2) / delta;
  } else {
    h = offset + (c1 - c2);
  }
  h /= 6.0f;
  // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, which
  // wraps to 0.917.
  if (h < 0.0f) h += 1.0f;
  return {h, s, dominant};
}

// Splits the wheel into six sectors; in each, one channel holds v, one holds the low value p, and
// one slides between them (q falling, t rising). A hue of exactly 1 lands in sector 6 with f at 0,
// which is the same red as hue 0.
glm::vec3 KESTO_Utilities::HSVToRGB(float h, float s, float v) {
  if (s == 0.0f) return {v, v, v};
  if (v == 0.0f) return {0.0f, 0.0f, 0.0f};
  const float h6 = h * 6.0f;
  const float sector = std::floor(h6);
  const float f = h6 - sector;
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  switch (static_cast<int>(sector)) {
    case 0:
    case 6: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};  // 5 and -1
  }
}

// ---- Interpolation -------------------------------------------------------

float KESTO_Utilities::GetLinearlyInterpolatedYForX(float x, float x1, float y1, float x2, float y2, bool limitMax) {
  if (x1 == x2) {
    // Mended: this divided by zero and handed NaN or infinity to the caller.
    engine::Log::WarningF(
        "GetLinearlyInterpolatedYForX: x1 and x2 are both {}, no line between them; using a step at x1",
        FormatFloat(x1));
    return x < x1 ? y1 : y2;
  }
  const float y = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
  // The limit works at the y2 end alone, whether the line rises or falls. From (0, 0) to (10,
  // 100), x = 15 gives 100 instead of 150, while x = -5 still gives -50.
  if (limitMax) {
    if (y2 > y1) {
      if (y > y2) return y2;
    } else if (y < y2) {
      return y2;
    }
  }
  return y;
}

float KESTO_Utilities::GetLinearlyInterpolatedYForXPercentageBased(float x, float x1, float y1) {
  // The second point is the first scaled by 1.5, so the line runs through the origin and y grows
  // in proportion to x: with x1 = 10 and y1 = 40, x = 5 gives 20. An x1 of 0 leaves no line and
  // falls into the step case above.
  return GetLinearlyInterpolatedYForX(x, x1, y1, 1.5f * x1, 1.5f * y1, false);
}

glm::vec3 KESTO_Utilities::LerpWithoutClamp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

// ---- Easing --------------------------------------------------------------

float KESTO_Utilities::GetEaseInQuad(float b, float c, float d, float t) {
  // In the easing functions b is the start, c the change, d the duration and t the elapsed time. A
  // zero duration counts as finished and gives the end value b + c. t is not clamped, so a time
  // past d runs beyond the end.
  if (d == 0.0f) return b + c;
  const float u = t / d;
  return c * u * u + b;
}

float KESTO_Utilities::GetEaseInSine(float b, float c, float d, float t) {
  if (d == 0.0f) return b + c;
  return c - c * std::cos(t / d * (std::numbers::pi_v<float> / 2.0f)) + b;
}

float KESTO_Utilities::GetEaseInCubic(float b, float c, float d, float t) {
  if (d == 0.0f) return b + c;
  const float u = t / d;
  return c * u * u * u + b;
}

// Takes t first, unlike the three functions above, and swapped floats compile without complaint.
float KESTO_Utilities::GetEaseInOutQuad(float t, float b, float c, float d) {
  if (d == 0.0f) return b + c;
  // u runs from 0 to 2, and the two halves meet at u = 1 with the value b + c / 2. With b = 0, c =
  // 10, d = 2 and t = 1.5, u is 1.5 and the second half gives -5 * (0.5 * -1.5 - 1) = 8.75.
  const float u = t / (d / 2.0f);
  if (u < 1.0f) return c / 2.0f * u * u + b;
  return -c / 2.0f * ((u - 1.0f) * (u - 3.0f) - 1.0f) + b;
}

// ---- Chances and random picks --------------------------------------------

bool KESTO_Utilities::GetChance(int chance) {
  // A draw of 0 would pass the test 0 >= 0 below, so a chance of 0 is answered before drawing.
  // Chances are percentages compared in tenths: 25 is held as 250 against the draw.
  if (chance == 0) return false;
  return chance * 10 >= engine::Random::Range(0, 1001);
}

int KESTO_Utilities::GetIdOfValueChances(const std::vector<RandomValueChance>& values) {
  if (values.empty()) {
    engine::Log::Warning("GetIdOfValueChances: no chances given; returning id 0");
    return 0;
  }
  return GetIdInSlotOfValueChances(values, engine::Random::Range(0, 100));
}

// Lays the entries end to end over slots 0 to 99 and returns the one that covers `slot`. Chances
// 30, 50 and 0 cover 0-29, 30-79 and 80-99. Order matters: nothing after a chance of 0 can be
// picked.
int KESTO_Utilities::GetIdInSlotOfValueChances(const std::vector<RandomValueChance>& values, int slot) {
  constexpr int kSlots = 100;
  if (values.empty()) {
    engine::Log::Warning("GetIdOfValueChances: no chances given; returning id 0");
    return 0;
  }
  if (slot < 0 || slot >= kSlots) {
    engine::Log::WarningF("GetIdOfValueChances: slot {} is outside 0..99; returning id 0", slot);
    return 0;
  }
  int filled = 0;
  for (const RandomValueChance& entry : values) {
    if (entry.chance == 0) return entry.id;  // takes every remaining slot
    if (entry.chance > 0) {
      // Cut to the slots still free, so chances adding up to more than 100 lose their tail: 70 and
      // 60 act as 70 and 30. Negative chances take no slots.
      filled += std::min(entry.chance, kSlots - filled);
      if (slot < filled) return entry.id;
    }
    if (filled >= kSlots) break;
  }
  // Mended: chances that stop short of 100 left the tail of the table at id
  // 0; the last entry takes it instead, as though it carried chance 0.
  engine::Log::WarningF("GetIdOfValueChances: the chances fill only {} of 100 slots; slot {} goes to the last entry",
                        filled, slot);
  return values.back().id;
}

namespace {
// Each step can be undone (a shift folded in by xor, a product with an odd number modulo 2^64), so
// different inputs give different outputs.
std::uint64_t Mix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
// The shuffles' own seed stream when the run has a seed. Kept apart from
// the engine's generator so a shuffle does not move the draws of the rest.
struct ShuffleSeedStream {
  bool seeded = false;
  std::uint64_t state = 0;
};
ShuffleSeedStream& ShuffleSeeds() {
  static ShuffleSeedStream s;
  return s;
}
}  // namespace

// Restarts the stream, so the same seed gives the same sequence of shuffle seeds again. It stays
// in force until UnseedShuffles returns to the clock.
void KESTO_Utilities::SeedShuffles(std::uint64_t seed) { ShuffleSeeds() = {true, seed}; }

void KESTO_Utilities::UnseedShuffles() { ShuffleSeeds() = {}; }

std::uint64_t KESTO_Utilities::NewShuffleSeed() {
  if (ShuffleSeedStream& stream = ShuffleSeeds(); stream.seeded) {
    // The state moves on before it is mixed, so successive calls differ though the run is
    // repeatable.
    stream.state += 0x9E3779B97F4A7C15ull;
    return Mix64(stream.state);
  }
  // Mended: seeded from the clock alone, two shuffles within one clock tick
  // came out in the same order. The counter makes every call's seed unique.
  static std::atomic<std::uint64_t> calls{0};
  const std::uint64_t call = calls.fetch_add(1, std::memory_order_relaxed);
  const auto ticks = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  // SplitMix64 finaliser over a value that is one-to-one in the counter for
  // a given clock reading, so equal readings still give distinct seeds.
  return Mix64(ticks ^ (call * 0x9E3779B97F4A7C15ull));
}

std::vector<int> KESTO_Utilities::GetXRandomNumbers(int min, int max, int count) {
  // Counted in 64 bits because the span of two ints can exceed an int. Both ends belong to the
  // range, so 1 to 5 has 5 numbers; asking for more than there are gives an empty list, not a
  // shorter one.
  const std::int64_t size = static_cast<std::int64_t>(max) - min + 1;
  if (size < count || count <= 0) return {};
  if (size > std::numeric_limits<int>::max()) {
    engine::Log::WarningF("GetXRandomNumbers: the range {}..{} is too large to draw from", min, max);
    return {};
  }
  // The numbers not drawn yet stay an implicit ascending list: the k-th of
  // them is min + k shifted past every drawn number at or below it. This
  // keeps the draw order of an explicit list without allocating the range.
  std::vector<int> out;
  std::vector<std::int64_t> drawn;  // ascending
  out.reserve(static_cast<std::size_t>(count));
  drawn.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // size - i numbers are left to draw, with indices from 0 to size - i - 1, so this relies on
    // the upper bound being excluded.
    const int index = engine::Random::Range(0, static_cast<int>(size - i));
    std::int64_t value = static_cast<std::int64_t>(min) + index;
    auto it = drawn.begin();
    // With a range of 1 to 5 and 2 and 3 already drawn, index 1 starts at 2, steps past both and
    // ends at 4, the second number of the remaining 1, 4, 5. Inserting at the place where the walk
    // stopped keeps `drawn` ascending, which the walk depends on.
    for (; it != drawn.end() && *it <= value; ++it) ++value;
    drawn.insert(it, value);
    out.push_back(static_cast<int>(value));
  }
  return out;
}

// ---- Colours -------------------------------------------------------------

glm::vec4 KESTO_Utilities::hexToColor(std::string_view text) {
  const std::string hex = RemoveAll(RemoveAll(text, "0x"), "#");
  int r = -1;
  int g = -1;
  int b = -1;
  int a = 255;
  if (hex.size() >= 6) {
    r = HexByte(hex, 0);
    g = HexByte(hex, 2);
    b = HexByte(hex, 4);
    // Alpha is read when there are exactly 8 digits; at other lengths from 6 up the colour is
    // opaque and the extra characters are ignored. "#FF8000" gives red 1, green 128 / 255 (about
    // 0.502), blue 0.
    if (hex.size() == 8) a = HexByte(hex, 6);
  }
  if (r < 0 || g < 0 || b < 0 || a < 0) {
    // Mended: short or non-hexadecimal text used to throw out of the caller.
    engine::Log::WarningF("hexToColor: \"{}\" is not a hexadecimal colour; using white", text);
    return {1.0f, 1.0f, 1.0f, 1.0f};
  }
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

std::string KESTO_Utilities::colorToHex(const glm::vec4& colour) {
  // Alpha is dropped, so a translucent colour comes back opaque after a round trip through
  // hexToColor.
  return fmt::format("{:02X}{:02X}{:02X}", ToByte(colour.r), ToByte(colour.g), ToByte(colour.b));
}

glm::vec4 KESTO_Utilities::GetComplementaryColor(const glm::vec4& colour) {
  const glm::vec3 hsv = RGBToHSV(glm::vec3(colour));
  // Half a turn round the wheel, wrapped below 1: hue 0.75 becomes 0.25. Greys have no saturation
  // and come back unchanged apart from alpha, which is set to 1.
  const float hue = std::fmod(hsv.x + 0.5f, 1.0f);
  return glm::vec4(HSVToRGB(hue, hsv.y, hsv.z), 1.0f);
}

// ---- Numbers and time ----------------------------------------------------

std::string KESTO_Utilities::FormatNumber(std::int64_t n) {
  const double v = static_cast<double>(n);
  // Tests run from the largest unit down, and from a hundred units up one decimal is kept instead
  // of two: 1234567 gives "1.23M" and 123456789 gives "123.5M". Numbers below 1000, negative ones
  // of any size included, are written out with commas.
  if (n >= 1'000'000'000'000) return FormatFixedTrimmed(v / 1e12, 2) + "T";
  if (n >= 1'000'000'000) return FormatFixedTrimmed(v / 1e9, 2) + "B";
  if (n >= 100'000'000) return FormatFixedTrimmed(v / 1e6, 1) + "M";
  if (n >= 1'000'000) return FormatFixedTrimmed(v / 1e6, 2) + "M";
  if (n >= 100'000) return FormatFixedTrimmed(v / 1e3, 1) + "K";
  if (n >= 1'000) return FormatFixedTrimmed(v / 1e3, 2) + "K";
  return FormatGrouped(n);
}

std::string KESTO_Utilities::GetSecondsInTimeFormat(double seconds) {
  // Whole milliseconds, rounded half away from zero, must fit a 64-bit count
  // of 100 ns ticks.
  constexpr double kMaxMillis = static_cast<double>(std::numeric_limits<std::int64_t>::max() / 10'000);
  const double millis = seconds * 1000.0 + (seconds >= 0.0 ? 0.5 : -0.5);
  // Must come before the cast, since converting NaN, infinity or an out-of-range double to an
  // integer is undefined.
  if (!std::isfinite(millis) || millis >= kMaxMillis || millis <= -kMaxMillis) {
    engine::Log::WarningF("GetSecondsInTimeFormat: {} seconds is not a duration that can be shown",
                          FormatDouble(seconds));
    return "00:00:000";
  }
  const auto ms = static_cast<std::int64_t>(millis);
  // 75.25 seconds are 75250 ms and read "01:15:250". Minutes wrap at 60 and hours are not shown,
  // so 3661.5 seconds read "01:01:500".
  return FormatPadded((ms / 60'000) % 60, 2) + ":" + FormatPadded((ms / 1'000) % 60, 2) + ":" +
         FormatPadded(ms % 1'000, 3);
}

float KESTO_Utilities::GetCompoundedValueFor(float value, int count, float step) {
  // Growth builds on the value of the round before: 100 with step 0.1 and count 2 goes to 110 and
  // then 121. A count of 0 or less leaves the value as it is.
  for (int i = 0; i < count; ++i) value = value + value * step;
  engine::Log::Info("Compounded value: " + FormatFloat(value));
  return value;
}

void KESTO_Utilities::SolveQuadratic(double a, double b, double c) {
  // Results go to the log alone. For 1, -3, 2 the discriminant is 9 - 8 = 1 and the line shows 2
  // and 1. `a` must not be 0, as the results are divided by 2a.
  const double d = b * b - 4.0 * a * c;
  if (d > 0.0) {
    const double root = std::sqrt(d);
    engine::Log::Info("Two Real Solutions: " + FormatDouble((root - b) / (2.0 * a)) + "," +
                      FormatDouble((-b - root) / (2.0 * a)));
  } else if (d < 0.0) {
    engine::Log::Info("Two Imaginary Solutions" + FormatDouble(std::sqrt(-d) / (2.0 * a)));
  } else {
    engine::Log::Info("One Real Solution: " + FormatDouble(-b / (2.0 * a)));
  }
}

// ---- Geometry and ballistics ---------------------------------------------

float KESTO_Utilities::GetLeftOrRight(const glm::vec3& forward, const glm::vec3& direction, const glm::vec3& up) {
  // The cross product points along `up` when the direction lies to one side and against it on the
  // other. Forward +Z, direction +X and up +Y give 1. Straight ahead and straight behind both give
  // 0.
  const float side = glm::dot(glm::cross(forward, direction), up);
  if (side > 0.0f) return 1.0f;
  if (side < 0.0f) return -1.0f;
  return 0.0f;
}

std::vector<KESTO_Point> KESTO_Utilities::GetPointsOnACircle(int n, float radius) {
  std::vector<KESTO_Point> points;
  if (n <= 0) return points;
  points.reserve(static_cast<std::size_t>(n));
  // The step divides the full turn by n, so the last point stops one step short of the first and
  // none is doubled. Points start at (radius, 0); n = 4 puts them a quarter turn apart.
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float angle = step * static_cast<float>(i);
    points.push_back({std::cos(angle) * radius, std::sin(angle) * radius});
  }
  return points;
}

float KESTO_Utilities::CalculateBallisticTrajectoryDistance(float height, float force) {
  const float g = engine::Physics::Gravity().y;
  if (g >= 0.0f || height < 0.0f) {
    engine::Log::WarningF(
        "CalculateBallisticTrajectoryDistance: no landing point for height {} under gravity {}; using 0",
        FormatFloat(height), FormatFloat(g));
    return 0.0f;
  }
  // Equals `force` times the fall time sqrt(2 * height / -g), with `force` acting as horizontal
  // speed. Under gravity -10, height 5 and force 3 give 3 / 10 * 10 = 3, after a fall of one
  // second. The check above keeps the root real and the divisor non-zero.
  return force / -g * std::sqrt(-2.0f * g * height);
}

float KESTO_Utilities::CalculateBallisticTrajectoryHeightAtT(float time, float /*force*/, float height) {
  // A fall from rest, so `force` plays no part: under gravity -10, a height of 5 is down to 3.75
  // after half a second.
  return height + 0.5f * engine::Physics::Gravity().y * time * time;
}

// ---- Hierarchy -----------------------------------------------------------

namespace {
float LookAt2DAngle(const glm::vec3& from, const glm::vec3& to) {
  // atan2 needs no normalised direction; a zero one gives atan2(0, 0) = 0.
  const glm::vec3 d = to - from;
  // atan2 measures from +X, while the object is turned so that its own +Y points at the target. A
  // target straight to the right gives 0 - 90 = -90 degrees.
  return glm::degrees(std::atan2(d.y, d.x)) - 90.0f;
}
}  // namespace

engine::Canvas* KESTO_Utilities::GetParentCanvas(const engine::SceneObject& object) {
  return GetComponentForTypeInParent<engine::Canvas>(object);
}

void KESTO_Utilities::SetParentForUIElement(engine::SceneObject& parent, engine::SceneObject& element) {
  engine::Transform& t = element.GetTransform();
  // The parent comes first, so that the position and scale reset below are relative to it.
  t.SetParent(&parent.GetTransform());
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(glm::vec3(1.0f));
}

void KESTO_Utilities::LookAt2DImmediate(engine::SceneObject& object, const engine::SceneObject& target) {
  engine::Transform& t = object.GetTransform();
  t.SetEulerAngles({0.0f, 0.0f, LookAt2DAngle(t.Position(), target.GetTransform().Position())});
}

void KESTO_Utilities::LookAt2DImmediate(engine::SceneObject& object, const glm::vec3& target) {
  engine::Transform& t = object.GetTransform();
  t.SetLocalEulerAngles({0.0f, 0.0f, LookAt2DAngle(t.Position(), target)});
}

void KESTO_Utilities::LookAt2D(engine::SceneObject& object, const engine::SceneObject& target, float inTime,
                               std::function<void()> callback) {
  // Worked out once at the call: a target that moves while the tween runs is not followed.
  const float angle = LookAt2DAngle(object.GetTransform().Position(), target.GetTransform().Position());
  auto tween = engine::Tweens::Of(object.GetWorld()).Rotate(object, {0.0f, 0.0f, angle}, inTime);
  if (callback) tween.OnComplete(std::move(callback));
}

// ---- Screen --------------------------------------------------------------

glm::vec2 KESTO_Utilities::GetScreenPosForObject(const engine::SceneObject& target, const engine::Canvas* canvas) {
  if (!canvas) canvas = GetParentCanvas(target);
  const glm::vec3 world = target.GetTransform().Position();
  if (canvas) {
    const auto* camera = canvas->GetRenderMode() == engine::Canvas::RenderMode::ScreenSpaceOverlay
                             ? nullptr
                             : dynamic_cast<const engine::Camera*>(canvas->WorldCamera());
    // Without a camera on the canvas, as in overlay mode, the world position is taken as the
    // screen position as it stands. The main camera is used when there is no canvas at all.
    if (!camera) return {world.x, world.y};
    const glm::vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  const engine::Camera* main = engine::Camera::Main();
  if (!main) {
    engine::Log::Warning("GetScreenPosForObject: no main camera to project with; giving (0, 0)");
    return glm::vec2(0.0f);
  }
  const glm::vec3 p = main->WorldToScreenPoint(world);
  return {p.x, p.y};
}

glm::vec2 KESTO_Utilities::GetScaledScreenPos(const glm::vec2& position, const engine::Canvas& scaler,
                                              const glm::vec2& screen) {
  const glm::vec2 reference = scaler.ReferenceResolution();
  // Zero sizes are turned away before the division. Otherwise each axis scales on its own: with a
  // 1080x1920 reference on a 540x960 screen, (100, 200) becomes (200, 400).
  if (reference.x == screen.x || screen.x <= 0.0f || screen.y <= 0.0f) return position;
  return {position.x * reference.x / screen.x, position.y * reference.y / screen.y};
}

glm::vec2 KESTO_Utilities::GetScaledScreenPos(const glm::vec2& position, const engine::Canvas& scaler) {
  const engine::Camera* main = engine::Camera::Main();
  return GetScaledScreenPos(position, scaler, main ? main->PixelSize() : glm::vec2(540.0f, 960.0f));
}

// ---- Sprites and textures ------------------------------------------------

std::shared_ptr<engine::Sprite> KESTO_Utilities::GetSpriteFromTexutre2D(
    std::shared_ptr<const engine::Texture2D> texture) {
  if (!texture) return nullptr;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = {0, 0, texture->width, texture->height};
  sprite->pivot = {0.5f, 0.5f};
  // Moved last, because the rectangle above still reads the size through `texture`.
  sprite->texture = std::move(texture);
  return sprite;
}

std::shared_ptr<const engine::Texture2D> KESTO_Utilities::GetTexture2DFromSprite(const engine::Sprite* sprite) {
  if (!sprite || !sprite->texture) return nullptr;
  const engine::Texture2D& src = *sprite->texture;
  // A sprite as wide as its texture gets that same texture, shared and not copied; otherwise its
  // rectangle is cut out into a new one.
  if (sprite->rect.z == src.width) return sprite->texture;
  auto out = std::make_shared<engine::Texture2D>();
  out->width = std::max(0, sprite->rect.z);
  out->height = std::max(0, sprite->rect.w);
  // Four bytes a pixel, all zero at first, so parts of the rectangle outside the source, skipped
  // below, stay transparent.
  out->pixels.assign(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height) * 4, 0);
  for (int y = 0; y < out->height; ++y) {
    for (int x = 0; x < out->width; ++x) {
      const int sx = sprite->rect.x + x, sy = sprite->rect.y + y;
      if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height) continue;
      const std::uint8_t* from = src.Pixel(sx, sy);
      std::copy(from, from + 4, out->pixels.begin() + (static_cast<std::ptrdiff_t>(y) * out->width + x) * 4);
    }
  }
  return out;
}

// ---- Text encodings ------------------------------------------------------

std::vector<std::uint8_t> KESTO_Utilities::ConvertToBytesUTF8(std::string_view text) {
  std::string clean;
  if (SanitizeUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), clean))
    engine::Log::Warning("ConvertToBytesUTF8: the text holds invalid UTF-8; replaced by U+FFFD");
  return {clean.begin(), clean.end()};
}

std::string KESTO_Utilities::ConvertToStringUTF8(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  if (SanitizeUtf8(bytes.data(), bytes.size(), out))
    engine::Log::Warning("ConvertToStringUTF8: the bytes hold invalid UTF-8; replaced by U+FFFD");
  return out;
}

std::string KESTO_Utilities::ConvertToStringBase64(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  // Every started group of 3 bytes takes 4 characters: 4 bytes need (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing low bytes count as zero. A lone 0x41 gives 16 and 16, so "QQ==".
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out += kBase64[(v >> 18) & 63];
    out += kBase64[(v >> 12) & 63];
    out += rest == 2 ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<std::uint8_t> KESTO_Utilities::ConvertToBytesBase64(std::string_view text) {
  // Blanks and line breaks go first, so that wrapped text passes the length check.
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') clean += c;

  auto fail = [&](const char* why) {
    engine::Log::WarningF("ConvertToBytesBase64: not Base64 text ({}); no bytes", why);
    return std::vector<std::uint8_t>{};
  };
  if (clean.size() % 4 != 0) return fail("length is not a multiple of 4");
  std::size_t padding = 0;
  while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) return fail("too much padding");

  std::vector<std::uint8_t> out;
  out.reserve(clean.size() / 4 * 3);
  // The '=' signs at the end are left out of the decoding; one further in has no value in
  // Base64Value and fails the text.
  const std::size_t data_chars = clean.size() - padding;
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data_chars; ++i) {
    const int v = Base64Value(clean[i]);
    if (v < 0) return fail("unexpected character");
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      // Hands out a byte as soon as 8 bits are there; older bits shifted off the top of acc have
      // been used already. "QQ==" collects 16 * 64 + 16 = 1040 in 12 bits, gives 1040 >> 4 = 65,
      // and the 4 bits left over are dropped.
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace game
