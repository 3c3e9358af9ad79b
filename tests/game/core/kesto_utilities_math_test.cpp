// Interpolation, easing, geometry and ballistics.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "game/core/kesto_utilities.h"

namespace game {
namespace {

using U = KESTO_Utilities;

// A line through (x1, y1) and (x2, y2), read at x. limitMax stops the result at y2 once x passes
// x2.
struct LerpCase {
  float x, x1, y1, x2, y2;
  bool limitMax;
  float expected;
};

TEST(KestoUtilitiesInterpolation, LineWithAndWithoutTheLimit) {
  // The expected values follow y1 + (x - x1) * (y2 - y1) / (x2 - x1). For the level curve at level
  // 2 that is 23 - 6.5 / 49 = 22.867346. At level 80 the line would be near 12.5, so the limit
  // holds it at 16.5.
  const LerpCase cases[] = {
      {5, 0, 0, 10, 100, true, 50},      // on the line
      {20, 0, 0, 10, 100, true, 100},    // rising, stops at y2
      {20, 0, 0, 10, 100, false, 200},   // rising, no limit
      {20, 0, 100, 10, 0, true, 0},      // falling, stops at y2
      {20, 0, 100, 10, 0, false, -100},  // falling, no limit
      {-5, 0, 0, 10, 100, true, -50},    // below x1 extrapolates
      {-5, 0, 100, 10, 0, true, 150},    // the y1 side is never limited
      {10, 0, 0, 10, 100, true, 100},    // exactly at x2
      {7, 3, 5, 3 + 4, 5, true, 5},      // flat line
      // A falling level curve: 23 at level 1 down to 16.5 at level 50.
      {2, 1, 23, 50, 16.5f, true, 22.867346f},
      {80, 1, 23, 50, 16.5f, true, 16.5f},
  };
  for (const LerpCase& c : cases) {
    EXPECT_NEAR(U::GetLinearlyInterpolatedYForX(c.x, c.x1, c.y1, c.x2, c.y2, c.limitMax), c.expected, 1e-4f)
        << "x=" << c.x << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") limit=" << c.limitMax;
  }
}

TEST(KestoUtilitiesInterpolation, EqualXsGiveAStepAndALogLine) {
  // Equal xs would divide by zero in the slope. The result is a step instead: y1 while x is below
  // the shared x, y2 from there on.
  const LerpCase cases[] = {
      {2, 5, 1, 5, 9, true, 1},   // before the step: y1
      {5, 5, 1, 5, 9, true, 9},   // at the step: y2
      {8, 5, 1, 5, 9, false, 9},  // after it, limit or not
      {8, 5, 9, 5, 1, true, 1},   // falling the same way
      {5, 5, 3, 5, 3, false, 3},  // 0/0 before
  };
  for (const LerpCase& c : cases) {
    // Made anew for each case, so that each one must log exactly one warning of its own.
    engine::LogCapture log;
    const float y = U::GetLinearlyInterpolatedYForX(c.x, c.x1, c.y1, c.x2, c.y2, c.limitMax);
    EXPECT_TRUE(std::isfinite(y));
    EXPECT_EQ(y, c.expected) << "x=" << c.x;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  }
}

// The line runs through the origin and the given point: y = x * 4 / 10 here, so 15 gives 6. It is
// not limited past the point, as 20 gives 8.
TEST(KestoUtilitiesInterpolation, PercentageBasedLineRunsThroughOneAndAHalfTimesThePoint) {
  EXPECT_FLOAT_EQ(U::GetLinearlyInterpolatedYForXPercentageBased(10, 10, 4), 4);
  EXPECT_FLOAT_EQ(U::GetLinearlyInterpolatedYForXPercentageBased(15, 10, 4), 6);
  EXPECT_FLOAT_EQ(U::GetLinearlyInterpolatedYForXPercentageBased(20, 10, 4), 8);
  EXPECT_FLOAT_EQ(U::GetLinearlyInterpolatedYForXPercentageBased(0, 10, 4), 0);

  engine::LogCapture log;
  // A point at x = 0 has no slope to divide out, so the result must still be finite and a warning
  // logged.
  EXPECT_TRUE(std::isfinite(U::GetLinearlyInterpolatedYForXPercentageBased(3, 0, 4)));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(KestoUtilitiesInterpolation, LerpWithoutClampGoesPastBothEnds) {
  const glm::vec3 a{0, 2, -4};
  const glm::vec3 b{10, 2, 4};
  EXPECT_EQ(U::LerpWithoutClamp(a, b, 0.5f), glm::vec3(5, 2, 0));
  // a + (b - a) * t with t = 1.5: x is 0 + 10 * 1.5 = 15 and z is -4 + 8 * 1.5 = 8. Y is the same
  // at both ends and stays 2.
  EXPECT_EQ(U::LerpWithoutClamp(a, b, 1.5f), glm::vec3(15, 2, 8));
  EXPECT_EQ(U::LerpWithoutClamp(a, b, -1.0f), glm::vec3(-10, 2, -12));
}

TEST(KestoUtilitiesEasing, PennerCurvesAtKnownPoints) {
  // b = 2, c = 10, d = 4.
  struct Case {
    const char* name;
    float (*ease)(float, float, float, float);
    float t;
    float expected;
  };
  // GetEaseInOutQuad takes t first and the other curves take it last, so this wrapper reorders the
  // arguments to fit the table's pointer type.
  const auto in_out = [](float b, float c, float d, float t) { return U::GetEaseInOutQuad(t, b, c, d); };
  // Half way through, the sine curve's angle is a quarter of pi: 10 - 7.0711 + 2 = 4.9289.
  const float sine_half = 10.0f - 10.0f * std::cos(std::numbers::pi_v<float> / 4.0f) + 2.0f;
  // Each curve starts at b = 2 and ends at b + c = 12. At t = 2 quad gives 2 + 10 * 0.5^2 = 4.5
  // and cubic 2 + 10 * 0.5^3 = 3.25. In-out mirrors its halves: 1.25 above the start at t = 1,
  // 1.25 below the end at t = 3.
  const Case cases[] = {
      {"quad", &U::GetEaseInQuad, 0, 2},
      {"quad", &U::GetEaseInQuad, 2, 4.5f},
      {"quad", &U::GetEaseInQuad, 4, 12},
      {"cubic", &U::GetEaseInCubic, 2, 3.25f},
      {"cubic", &U::GetEaseInCubic, 4, 12},
      {"sine", &U::GetEaseInSine, 0, 2},
      {"sine", &U::GetEaseInSine, 2, sine_half},
      {"sine", &U::GetEaseInSine, 4, 12},
      {"in-out", +in_out, 0, 2},
      {"in-out", +in_out, 1, 3.25f},
      {"in-out", +in_out, 2, 7},
      {"in-out", +in_out, 3, 10.75f},
      {"in-out", +in_out, 4, 12},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.ease(2, 10, 4, c.t), c.expected, 1e-5f) << c.name << " t=" << c.t;
}

TEST(KestoUtilitiesEasing, InOutQuadTakesTimeFirst) {
  // (t, b, c, d): half way through 4 s from 0 by 10 is 5.
  EXPECT_FLOAT_EQ(U::GetEaseInOutQuad(2, 0, 10, 4), 5);
}

// Dividing t by a zero duration would give NaN or infinity, so b + c = 12 is expected whether t is
// 0 or already past the end.
TEST(KestoUtilitiesEasing, ZeroDurationIsAlreadyAtTheEnd) {
  EXPECT_EQ(U::GetEaseInQuad(2, 10, 0, 0), 12);
  EXPECT_EQ(U::GetEaseInSine(2, 10, 0, 1), 12);
  EXPECT_EQ(U::GetEaseInCubic(2, 10, 0, 0), 12);
  EXPECT_EQ(U::GetEaseInOutQuad(0, 2, 10, 0), 12);
}

// The results match the sign of up dotted with forward cross direction. Only the side counts, not
// the length, and straight ahead and straight behind both give 0. Flipping up swaps the sides.
TEST(KestoUtilitiesGeometry, LeftOrRightAroundUp) {
  const glm::vec3 fwd{0, 0, 1};
  const glm::vec3 up{0, 1, 0};
  EXPECT_EQ(U::GetLeftOrRight(fwd, {1, 0, 0}, up), 1.0f);
  EXPECT_EQ(U::GetLeftOrRight(fwd, {-1, 0, 0}, up), -1.0f);
  EXPECT_EQ(U::GetLeftOrRight(fwd, {1, 0, 1}, up), 1.0f);
  EXPECT_EQ(U::GetLeftOrRight(fwd, {0, 0, 5}, up), 0.0f);
  EXPECT_EQ(U::GetLeftOrRight(fwd, {0, 0, -1}, up), 0.0f);
  EXPECT_EQ(U::GetLeftOrRight(fwd, {1, 0, 0}, -up), -1.0f);
}

TEST(KestoUtilitiesGeometry, PointsOnACircleStartOnXAndTurnCounterClockwise) {
  const auto points = U::GetPointsOnACircle(4, 2.0f);
  ASSERT_EQ(points.size(), 4u);
  // Four points lie 90 degrees apart. The comparison needs a tolerance because the float cosine of
  // a right angle is not exactly 0.
  const float expected[4][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[static_cast<std::size_t>(i)].x, expected[i][0], 1e-5f) << i;
    EXPECT_NEAR(points[static_cast<std::size_t>(i)].y, expected[i][1], 1e-5f) << i;
  }
  for (const KESTO_Point& p : U::GetPointsOnACircle(7, 3.0f)) EXPECT_NEAR(std::hypot(p.x, p.y), 3.0f, 1e-5f);
  // A zero or negative count gives an empty list.
  EXPECT_TRUE(U::GetPointsOnACircle(0, 1.0f).empty());
  EXPECT_TRUE(U::GetPointsOnACircle(-3, 1.0f).empty());
}

TEST(KestoUtilitiesBallistics, HorizontalThrowUnderTheWorldGravity) {
  // The numbers below are worked out for this gravity, so the test stops here if it differs.
  ASSERT_FLOAT_EQ(engine::Physics::Gravity().y, -9.81f);
  // From 4.905 m a fall takes one second.
  EXPECT_NEAR(U::CalculateBallisticTrajectoryDistance(4.905f, 10.0f), 10.0f, 1e-4f);
  // 19.62 m takes sqrt(2 * 19.62 / 9.81) = 2 s to fall, and 2 s at speed 3 covers 6.
  EXPECT_NEAR(U::CalculateBallisticTrajectoryDistance(19.62f, 3.0f), 6.0f, 1e-4f);
  EXPECT_FLOAT_EQ(U::CalculateBallisticTrajectoryDistance(0.0f, 10.0f), 0.0f);
  // After one second the height is 10 - 4.905 = 5.095. The throw is horizontal, so the force of 99
  // has no effect on it.
  EXPECT_NEAR(U::CalculateBallisticTrajectoryHeightAtT(1.0f, 99.0f, 10.0f), 5.095f, 1e-5f);
  EXPECT_FLOAT_EQ(U::CalculateBallisticTrajectoryHeightAtT(0.0f, 1.0f, 10.0f), 10.0f);

  // The throw lands where the range says: height 0 after distance / force seconds.
  const float height = 7.3f;
  const float force = 4.0f;
  // Distance over speed gives back the fall time, sqrt(14.6 / 9.81), about 1.22 s.
  const float t = U::CalculateBallisticTrajectoryDistance(height, force) / force;
  EXPECT_NEAR(U::CalculateBallisticTrajectoryHeightAtT(t, force, height), 0.0f, 1e-4f);
}

// A negative height would put a negative number under the square root, so the range is 0, with one
// warning.
TEST(KestoUtilitiesBallistics, NegativeHeightHasNoRange) {
  engine::LogCapture log;
  EXPECT_EQ(U::CalculateBallisticTrajectoryDistance(-1.0f, 10.0f), 0.0f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace game
