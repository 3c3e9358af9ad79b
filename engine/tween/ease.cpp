/*
 * Computes ease curves and maps them to and from their names. EaseValue picks the formula by enum
 * value; most Out forms are the In form mirrored through (0.5, 0.5), and the InOut forms join two
 * half-size copies at t = 0.5. The name functions share one table indexed by the enum, so EaseName
 * reads it directly, FindEase searches it, and ParseEase adds a warning and a fallback on top.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // the classic 10% overshoot
// Halving the curve for InOut would halve its overshoot too; the larger factor brings it back to
// about 10%.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas. Since 7.5625 is 2.75 squared, the first is (2.75t)^2 and reaches 1 at t =
// 1/2.75. Each later piece shifts t to the middle of its arc and adds the height of its low point,
// so neighbours meet at 1: at t = 2/2.75 the second gives 0.5^2 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The polynomial families share one shape: t^p, its mirror and the joined pair.
float InPow(float t, int p) {
  float r = 1.0f;
  for (int i = 0; i < p; ++i) r *= t;
  return r;
}
float OutPow(float t, int p) { return 1.0f - InPow(1.0f - t, p); }
// With p = 2, t = 0.25 gives 0.5^2 * 0.5 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float InOutPow(float t, int p) {
  return t < 0.5f ? InPow(2.0f * t, p) * 0.5f : 1.0f - InPow(2.0f - 2.0f * t, p) * 0.5f;
}

// Order must match the Ease enum, because positions are cast to and from it.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine",    "InQuad",     "OutQuad",   "InOutQuad",   "InCubic",
    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",     "InOutQuart", "InQuint",   "OutQuint",    "InOutQuint",
    "InExpo",    "OutExpo",    "InOutExpo",  "InCirc",       "OutCirc",    "InOutCirc", "InBack",      "OutBack",
    "InOutBack", "InElastic",  "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce",
};

// The casts to unsigned char matter: std::tolower is undefined for negative char values.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    // The exponential curves never reach their ends by themselves; pin them.
    case Ease::InExpo: return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    // Only the top needs pinning: at t = 1 the formula stops at 1 - 2^-10, about 0.999, while t =
    // 0 gives exactly 0.
    case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    // The max keeps the square root real when t strays just outside [0, 1]; without it the result
    // would be NaN.
    case Ease::InCirc: return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc: return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t))) * 0.5f
                      : (std::sqrt(std::max(0.0f, 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t))) + 1.0f) * 0.5f;
    // Dips to about -0.1 near t = 0.42 before it climbs to 1.
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
      } else {
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
      }
    // A sine wave under an exponential envelope. The envelope is never zero, so the ends are
    // returned outright to land on exactly 0 and 1.
    case Ease::InElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::OutElastic:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case Ease::InOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // At t = 0.5 the sine is -1 and both envelopes are 1, so either half gives 0.5 and the join
      // has no jump.
      const float s = std::sin((20.0f * t - 11.125f) * (2.0f * kPi / 4.5f));
      return t < 0.5f ? -std::exp2(20.0f * t - 10.0f) * s * 0.5f : std::exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
    }
    case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
  }
  // Reached only by a value outside the enum, which runs as linear; EaseName answers "Linear" for
  // it too.
  return t;
}

std::string_view EaseName(Ease ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kEaseCount ? kNames[static_cast<std::size_t>(i)] : std::string_view("Linear");
}

std::optional<Ease> FindEase(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
  // No table name starts with "ease", so the prefix can go without ambiguity: " easeOutCubic " is
  // trimmed, becomes "OutCubic" and matches entry 8. The size test leaves a bare "ease" whole, and
  // it matches nothing.
  if (name.size() > 4 && EqualNoCase(name.substr(0, 4), "ease")) name.remove_prefix(4);
  for (int i = 0; i < kEaseCount; ++i)
    if (EqualNoCase(name, kNames[static_cast<std::size_t>(i)])) return static_cast<Ease>(i);
  return std::nullopt;
}

Ease ParseEase(std::string_view name, Ease fallback) {
  if (auto e = FindEase(name)) return *e;
  // Logs the name as it was passed in, before trimming, so it can be found in the authored data.
  Log::WarningF("Unknown ease \"{}\"; using {}", name, EaseName(fallback));
  return fallback;
}

}  // namespace engine
