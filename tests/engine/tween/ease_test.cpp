// Ease curves against the classic (t, b, c, d) formulas, and ease names.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/ease.h"

namespace {

using engine::Ease;

// Reference curves written in the original time/begin/change/duration form,
// so the normalised implementation is checked against an independent one.
using Classic = std::function<double(double t, double b, double c, double d)>;
constexpr double kPi = std::numbers::pi;

// Four parabolas joined at their ends. The first test also divides t by d, and the later branches
// rely on that. Since 7.5625 is 2.75 squared, the first arc reaches exactly c at 1 / 2.75. For t =
// 0.5, d = 1 and c = 1 the second arc gives 7.5625 * 0.04545^2 + 0.75 = 0.7656.
double OutBounceRef(double t, double b, double c, double d) {
  if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
  if (t < (2 / 2.75)) {
    t -= 1.5 / 2.75;
    return c * (7.5625 * t * t + .75) + b;
  }
  if (t < (2.5 / 2.75)) {
    t -= 2.25 / 2.75;
    return c * (7.5625 * t * t + .9375) + b;
  }
  t -= 2.625 / 2.75;
  return c * (7.5625 * t * t + .984375) + b;
}
// The out curve run backward and turned upside down. It is called with a begin of 0 and b is added
// once at the end; passing b inside would subtract it again. A quarter of the way in, this is 1 -
// 0.9727 = 0.0273.
double InBounceRef(double t, double b, double c, double d) { return c - OutBounceRef(d - t, 0, c, d) + b; }

double InElasticRef(double t, double b, double c, double d) {
  // The ends are returned directly because the damped wave does not vanish at the start: for c = 1
  // the formula would give about -0.0005 there.
  if (t == 0) return b;
  if ((t /= d) == 1) return b + c;
  // The period is 0.3 of the duration, and s is a quarter of it. That shift puts the sine at -1
  // when the shifted time reaches 0, so the curve lands on b + c.
  const double p = d * .3, s = p / 4;
  t -= 1;
  return -(c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
}
double OutElasticRef(double t, double b, double c, double d) {
  if (t == 0) return b;
  // Here the far end needs the exact return: the decaying wave would still leave about 1.0005 of
  // the change. The division inside the test also normalises t for the lines below.
  if ((t /= d) == 1) return b + c;
  const double p = d * .3, s = p / 4;
  return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
}
double InOutElasticRef(double t, double b, double c, double d) {
  if (t == 0) return b;
  // Time now runs from 0 to 2, so the end is at 2 and the halves split at 1. Both halves give c /
  // 2 there, so the curve has no step in the middle.
  if ((t /= d / 2) == 2) return b + c;
  const double p = d * (.3 * 1.5), s = p / 4;
  if (t < 1) {
    t -= 1;
    return -.5 * (c * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
  }
  t -= 1;
  return c * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * .5 + c + b;
}

// Pairs each ease with its formula, so the order of rows need not follow the enum. The table is
// built on the first call and shared afterwards. All rows take the same four arguments, and many
// of them reuse t as the normalised time.
const std::vector<std::pair<Ease, Classic>>& ReferenceTable() {
  static const std::vector<std::pair<Ease, Classic>> table = {
      {Ease::Linear, [](double t, double b, double c, double d) { return c * t / d + b; }},
      {Ease::InSine, [](double t, double b, double c, double d) { return -c * std::cos(t / d * (kPi / 2)) + c + b; }},
      {Ease::OutSine, [](double t, double b, double c, double d) { return c * std::sin(t / d * (kPi / 2)) + b; }},
      {Ease::InOutSine,
       [](double t, double b, double c, double d) { return -c / 2 * (std::cos(kPi * t / d) - 1) + b; }},
      {Ease::InQuad,
       [](double t, double b, double c, double d) {
         t /= d;
         return c * t * t + b;
       }},
      {Ease::OutQuad,
       [](double t, double b, double c, double d) {
         t /= d;
         return -c * t * (t - 2) + b;
       }},
      {Ease::InOutQuad,
       [](double t, double b, double c, double d) {
         if ((t /= d / 2) < 1) return c / 2 * t * t + b;
         // Subtracting 1 rather than 2, as the cubic and higher in-out curves do, goes with the
         // factored form below. At t = 0.75 and d = 1, t becomes 0.5 and the result is -0.5 * (0.5
         // * -1.5 - 1) = 0.875.
         t -= 1;
         return -c / 2 * (t * (t - 2) - 1) + b;
       }},
      {Ease::InCubic,
       [](double t, double b, double c, double d) {
         t /= d;
         return c * t * t * t + b;
       }},
      {Ease::OutCubic,
       [](double t, double b, double c, double d) {
         t = t / d - 1;
         return c * (t * t * t + 1) + b;
       }},
      {Ease::InOutCubic,
       [](double t, double b, double c, double d) {
         if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
         t -= 2;
         return c / 2 * (t * t * t + 2) + b;
       }},
      {Ease::InQuart,
       [](double t, double b, double c, double d) {
         t /= d;
         return c * t * t * t * t + b;
       }},
      {Ease::OutQuart,
       [](double t, double b, double c, double d) {
         t = t / d - 1;
         // The shifted time is negative, and an even power loses that sign. Hence the minus in
         // front, where the cubic and quintic versions add 1 instead.
         return -c * (t * t * t * t - 1) + b;
       }},
      {Ease::InOutQuart,
       [](double t, double b, double c, double d) {
         if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
         t -= 2;
         return -c / 2 * (t * t * t * t - 2) + b;
       }},
      {Ease::InQuint,
       [](double t, double b, double c, double d) {
         t /= d;
         return c * t * t * t * t * t + b;
       }},
      {Ease::OutQuint,
       [](double t, double b, double c, double d) {
         t = t / d - 1;
         return c * (t * t * t * t * t + 1) + b;
       }},
      {Ease::InOutQuint,
       [](double t, double b, double c, double d) {
         if ((t /= d / 2) < 1) return c / 2 * t * t * t * t * t + b;
         t -= 2;
         return c / 2 * (t * t * t * t * t + 2) + b;
       }},
      {Ease::InExpo,
       [](double t, double b, double c, double d) { return t == 0 ? b : c * std::pow(2, 10 * (t / d - 1)) + b; }},
      {Ease::OutExpo,
       [](double t, double b, double c, double d) { return t == d ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b; }},
      {Ease::InOutExpo,
       [](double t, double b, double c, double d) {
         // Powers of two never reach 0, so both ends are returned exactly; otherwise the start
         // would be off by c / 2 * 2^-10.
         if (t == 0) return b;
         if (t == d) return b + c;
         if ((t /= d / 2) < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
         t -= 1;
         return c / 2 * (-std::pow(2, -10 * t) + 2) + b;
       }},
      {Ease::InCirc,
       [](double t, double b, double c, double d) {
         t /= d;
         return -c * (std::sqrt(1 - t * t) - 1) + b;
       }},
      {Ease::OutCirc,
       [](double t, double b, double c, double d) {
         t = t / d - 1;
         return c * std::sqrt(1 - t * t) + b;
       }},
      {Ease::InOutCirc,
       [](double t, double b, double c, double d) {
         if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
         t -= 2;
         return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
       }},
      {Ease::InBack,
       [](double t, double b, double c, double d) {
         // With this value the curve dips about 10% of the change below the begin before it rises,
         // its lowest point being near t = 0.42.
         const double s = 1.70158;
         t /= d;
         return c * t * t * ((s + 1) * t - s) + b;
       }},
      {Ease::OutBack,
       [](double t, double b, double c, double d) {
         const double s = 1.70158;
         t = t / d - 1;
         return c * (t * t * ((s + 1) * t + s) + 1) + b;
       }},
      {Ease::InOutBack,
       [](double t, double b, double c, double d) {
         // Each half is scaled by c / 2, which would also halve the dip. The larger s makes up for
         // it and keeps the dip at about 10% of the whole change.
         const double s = 1.70158 * 1.525;
         if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
         t -= 2;
         return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
       }},
      {Ease::InElastic, InElasticRef},
      {Ease::OutElastic, OutElasticRef},
      {Ease::InOutElastic, InOutElasticRef},
      {Ease::InBounce, InBounceRef},
      {Ease::OutBounce, OutBounceRef},
      {Ease::InOutBounce,
       [](double t, double b, double c, double d) {
         if (t < d / 2) return InBounceRef(t * 2, 0, c, d) * .5 + b;
         // The second half maps t to 0..d and starts from c / 2. At t = 0.75 with d = 1 it is
         // 0.7656 / 2 + 0.5 = 0.8828.
         return OutBounceRef(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
       }},
  };
  return table;
}

TEST(Ease, EveryCurveMatchesTheClassicFormula) {
  const auto& table = ReferenceTable();
  // A new ease without a row stops the test here, before the loop could pass without having
  // checked it.
  ASSERT_EQ(static_cast<int>(table.size()), engine::kEaseCount) << "every ease needs a reference row";
  // The quarter points tell In from Out and catch a wrong half of InOut,
  // which agree at 0.5 for every symmetric curve.
  for (const auto& [ease, ref] : table) {
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      // A duration other than 1 matters: a reference that forgot to divide by d would give a
      // different value.
      const double expected = ref(t * 2.0, 0.0, 1.0, 2.0);  // a two-second tween at t
      EXPECT_NEAR(engine::EaseValue(ease, static_cast<float>(t)), expected, 2e-5)
          << engine::EaseName(ease) << " at " << t;
    }
  }
}

TEST(Ease, NamesRoundTripAndAcceptAuthoredSpellings) {
  // Relies on the enum values running from 0 to kEaseCount - 1 without gaps.
  for (int i = 0; i < engine::kEaseCount; ++i) {
    const auto e = static_cast<Ease>(i);
    EXPECT_EQ(engine::FindEase(engine::EaseName(e)), e) << engine::EaseName(e);
  }
  // Accepted are an optional "ease" prefix, any letter case and spaces around the name.
  const std::vector<std::pair<const char*, Ease>> spellings = {
      {"OutCubic", Ease::OutCubic},       {"easeOutCubic", Ease::OutCubic}, {"EaseInOutSine", Ease::InOutSine},
      {"linear", Ease::Linear},           {"OUTBOUNCE", Ease::OutBounce},   {" easeInBack ", Ease::InBack},
      {"easeInOutExpo", Ease::InOutExpo},
  };
  for (const auto& [text, e] : spellings) EXPECT_EQ(engine::FindEase(text), e) << text;
  // Rejected are the empty text, the bare prefix, extra letters, a curve without its direction and
  // spaces inside the name.
  for (const char* bad : {"", "ease", "OutCubics", "Cubic", "In Out Sine"})
    EXPECT_FALSE(engine::FindEase(bad).has_value()) << bad;
}

TEST(Ease, UnknownNameLogsAndFallsBack) {
  engine::LogCapture log;
  // The fallback must come back as passed.
  EXPECT_EQ(engine::ParseEase("Wobbly", Ease::OutQuad), Ease::OutQuad);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Unknown ease \"Wobbly\""));
  // Cleared so that the count below covers just the call with a known name, which must not log.
  log.Clear();
  EXPECT_EQ(engine::ParseEase("easeInQuad"), Ease::InQuad);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
