// The follower: speed in scaled time, the end of a path, hand-over to the
// next path, what it does to its object, offsets and start positions.
#include "engine/spline/spline_follower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "support/world_fixture.h"

namespace engine {
namespace {

using kesto_test::WorldTest;

float Distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b); }

std::vector<SplinePoint> Straight(float length) {
  // Handles of a third of the length space the four Bezier control points evenly, so length 100
  // gives z = 0, 33.3, 66.7 and 100. Percent times length is then the z coordinate, which the
  // expected values below rely on.
  return {SplinePoint::Smooth({0, 0, 0}, {0, 0, length / 3}), SplinePoint::Smooth({0, 0, length}, {0, 0, length / 3})};
}

// A quarter circle of radius r turning right (towards +x), flat.
std::vector<SplinePoint> QuarterTurn(float r) {
  // The usual cubic Bezier constant for a quarter circle, 4/3 * (sqrt(2) - 1). For r = 20 the
  // handles are about 11.05 long and the path about 31.4, close to pi * r / 2.
  const float k = 0.5522847f * r;
  // Tangents are given as positions, not offsets: the path leaves the origin along +z and arrives
  // at (r, 0, r) along +x, around a centre at (r, 0, 0).
  return {SplinePoint{{0, 0, 0}, {0, 0, -k}, {0, 0, k}, {0, 1, 0}, 10.0f},
          SplinePoint{{r, 0, r}, {r - k, 0, r}, {r + k, 0, r}, {0, 1, 0}, 10.0f}};
}

// Supplies path and follower objects to the tests, which then drive them through the inherited
// world and Step. A test advances whole frames of 1/60 s and compares the follower's percent,
// sample and transform with distances worked out by hand.
class SplineFollowerTest : public WorldTest {
 protected:
  // The new object stands at the origin, so local points are also world points until a test moves
  // the path's transform.
  SplinePath& MakePath(const std::string& name, std::vector<SplinePoint> points) {
    auto* p = world.CreateObject(name).AddComponent<SplinePath>();
    p->SetPoints(std::move(points), SplineSpace::Local);
    return *p;
  }
  SplineFollower& MakeFollower(SplinePath* path, float speed) {
    auto* f = world.CreateObject("runner").AddComponent<SplineFollower>();
    // Passing a percent places the follower at the start of the path. Tests that need the
    // automatic start position call SetPath without one, because a given percent takes precedence
    // over the projection.
    f->SetPath(path, 0.0);
    f->SetFollowSpeed(speed);
    f->SetFollow(true);
    return *f;
  }
};

TEST_F(SplineFollowerTest, SpeedCountsScaledTime) {
  struct Case {
    float time_scale;
    float expected_distance;  // after one second of real time at 10 units/s
  };
  for (const Case c : {Case{1.0f, 10.0f}, Case{0.5f, 5.0f}, Case{0.2f, 2.0f}, Case{0.0f, 0.0f}}) {
    SCOPED_TRACE(c.time_scale);
    SplinePath& path = MakePath("path", Straight(100));
    SplineFollower& f = MakeFollower(&path, 10.0f);
    // The scale is global state, so it is put back to 1 before the cleanup and the next case.
    Time::SetTimeScale(c.time_scale);
    // Sixty frames make one real second. At scale 0.5 a frame covers 10 * 0.5 / 60 units, which
    // adds up to 5.
    Step(60);
    EXPECT_NEAR(f.Distance(), c.expected_distance, 1e-3f);
    EXPECT_NEAR(f.GetTransform().Position().z, c.expected_distance, 1e-3f);
    Time::SetTimeScale(1.0f);
    world.Destroy(f.Object());
    world.Destroy(path.Object());
    Step();
  }
}

TEST_F(SplineFollowerTest, FollowFlagAndSpeedChangesTakeEffectAtOnce) {
  SplinePath& path = MakePath("path", Straight(100));
  SplineFollower& f = MakeFollower(&path, 6.0f);
  Step(30);
  EXPECT_NEAR(f.Distance(), 3.0f, 1e-3f);
  f.SetFollow(false);
  Step(30);
  EXPECT_NEAR(f.Distance(), 3.0f, 1e-3f);
  f.SetFollow(true);
  // Six frames at -12 units/s take back 1.2 units, from 3.0 to 1.8.
  f.SetFollowSpeed(-12.0f);  // backward
  Step(6);
  EXPECT_NEAR(f.Distance(), 1.8f, 1e-3f);
}

TEST_F(SplineFollowerTest, EndIsReachedOnceAndClamps) {
  SplinePath& path = MakePath("path", Straight(10));
  SplineFollower& f = MakeFollower(&path, 30.0f);
  int ends = 0;
  f.endReached.Add(this, [&] { ++ends; });

  // At half a unit per frame the end comes after about 20 frames. The remaining 40 check that a
  // follower resting there does not raise the event again.
  Step(60);  // would travel 30 units
  EXPECT_EQ(ends, 1);
  EXPECT_DOUBLE_EQ(f.Percent(), 1.0);
  EXPECT_LT(Distance(f.GetTransform().Position(), {0, 0, 10}), 1e-4f);
  // Handing it the same path again (nothing to hand over to) stays quiet.
  f.SetPath(&path);
  Step(5);
  EXPECT_EQ(ends, 1);

  // Leaving the end re-arms it; jumping back onto an end already reached
  // does not raise again.
  f.SetPercent(0.5);
  // Half the path is 5 units, so the second arrival takes about 10 of these frames.
  Step(60);
  EXPECT_EQ(ends, 2);
  f.SetPercent(1.0);
  Step(5);
  EXPECT_EQ(ends, 2);
  // Standing still at the end is not reaching it.
  f.SetPercent(0.9);
  // Percent 0.9 is one unit short of the end, and at zero speed no frame covers that distance.
  f.SetFollowSpeed(0.0f);
  Step(5);
  EXPECT_EQ(ends, 2);
}

TEST_F(SplineFollowerTest, BeginIsReachedOnceRunningBackward) {
  SplinePath& path = MakePath("path", Straight(10));
  SplineFollower& f = MakeFollower(&path, -30.0f);
  // MakeFollower leaves the follower at percent 0, where running backward has nowhere to go. From
  // 0.8 it has 8 units to cover, about 16 frames.
  f.SetPercent(0.8);
  int begins = 0, ends = 0;
  f.beginReached.Add(this, [&] { ++begins; });
  f.endReached.Add(this, [&] { ++ends; });
  Step(60);
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_DOUBLE_EQ(f.Percent(), 0.0);
}

TEST_F(SplineFollowerTest, HandOverInTheEndEventContinuesOnTheNextPath) {
  SplinePath& first = MakePath("first", Straight(10));
  SplinePath& second = MakePath("second", QuarterTurn(20));
  const SplineSample joint = first.Evaluate(1.0);
  // The second path starts at its local origin heading +z, so taking over the end position and
  // rotation of the first makes the two meet in place and direction.
  second.GetTransform().SetPositionAndRotation(joint.position, joint.rotation);

  SplineFollower& f = MakeFollower(&first, 12.0f);
  int ends = 0;
  f.endReached.Add(this, [&] {
    ++ends;
    // The path is changed from inside the follower's own event, so the frame has to carry on with
    // the new path. The handler stays registered, and the check keeps a later arrival on the
    // second path from restarting it.
    if (f.Path() == &first) f.SetPath(&second, 0.0);
  });
  Step(60);  // 12 units: the end of the first path is crossed after 10
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(f.Path(), &second);
  // The overshoot of the arriving frame is dropped; then it runs on.
  const double expected = (12.0 - 10.0) / second.Length();
  // About 50 frames of 0.2 units use up the first path and 10 remain, giving 2 / 31.4, or about
  // 0.064. The tolerance is one frame of travel, since rounding can move the arrival by a frame
  // and the overshoot is dropped.
  EXPECT_NEAR(f.Percent(), expected, 12.0 / 60.0 / second.Length() + 1e-9);
  EXPECT_LT(Distance(f.GetTransform().Position(), second.Evaluate(f.Percent()).position), 1e-4f);
  // The first path lies at x = 0 and the second bends towards +x, so a positive x shows the object
  // has entered the bend.
  EXPECT_GT(f.GetTransform().Position().x, 0.0f);

  // Switching the path at run time while keeping the percent.
  const double p = f.Percent();
  // Without a percent argument the fraction is kept, not the distance: about 0.064 means 2 units
  // on the second path but 0.64 on the first.
  f.SetPath(&first);
  EXPECT_DOUBLE_EQ(f.Percent(), p);
  EXPECT_LT(Distance(f.Sample().position, first.Evaluate(p).position), 1e-5f);
}

// A character handed from platform to platform along a chain of joined
// paths never jumps at a joint and arrives at the end of the last one.
TEST_F(SplineFollowerTest, RunsAlongAChainOfPlatformsWithoutJumps) {
  std::vector<SplinePath*> chain;
  // Three shapes used three times each give about 3 * (40 + 47.1 + 25) = 336 units, or 11.2
  // seconds at speed 30. That fits within the loop's limit of 20 seconds.
  const std::vector<std::vector<SplinePoint>> shapes = {Straight(40), QuarterTurn(30), Straight(25)};
  for (int i = 0; i < 9; ++i) {
    SplinePath& p = MakePath("platform" + std::to_string(i), shapes[static_cast<std::size_t>(i) % shapes.size()]);
    if (!chain.empty()) {
      // The previous platform already has its final place here, so its end in world space can be
      // used directly. Placing a platform after its successor would open a gap.
      const SplineSample end = chain.back()->Evaluate(1.0);
      p.GetTransform().SetPositionAndRotation(end.position, end.rotation);
    }
    chain.push_back(&p);
  }
  const float speed = 30.0f;
  SplineFollower& f = MakeFollower(chain.front(), speed);
  std::size_t current = 0;
  int hand_overs = 0;
  f.endReached.Add(this, [&] {
    // At the last platform nothing is handed over. This keeps the index in range and leaves the
    // percent at 1.0, which ends the loop below.
    if (current + 1 < chain.size()) {
      f.SetPath(chain[++current], 0.0);
      ++hand_overs;
    }
  });
  float longest_step = 0.0f;
  glm::vec3 prev = f.GetTransform().Position();
  // Percent 1.0 counts as arrival only on the last platform. The frame limit ends the test if the
  // follower gets stuck.
  for (int frame = 0; frame < 60 * 20 && !(current + 1 == chain.size() && f.Percent() >= 1.0); ++frame) {
    Step();
    longest_step = std::max(longest_step, Distance(prev, f.GetTransform().Position()));
    prev = f.GetTransform().Position();
  }
  EXPECT_EQ(hand_overs, 8);
  EXPECT_DOUBLE_EQ(f.Percent(), 1.0);
  EXPECT_LT(Distance(f.GetTransform().Position(), chain.back()->Evaluate(1.0).position), 1e-4f);
  // One frame covers 0.5 units along the path, and the straight line between two positions is
  // never longer than the way along the curve. A jump at a joint would exceed this bound.
  EXPECT_LE(longest_step, speed / 60.0f + 1e-3f);
}

TEST_F(SplineFollowerTest, ApplyingPositionAndRotationCanBeSwitchedOff) {
  struct Case {
    bool position;
    bool rotation;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(std::to_string(c.position) + std::to_string(c.rotation));
    SplinePath& path = MakePath("path", QuarterTurn(20));
    SplineFollower& f = MakeFollower(&path, 15.0f);
    f.SetApplyPosition(c.position);
    f.SetApplyRotation(c.rotation);
    Transform& t = f.GetTransform();
    const glm::vec3 home(-50, 3, 7);
    // A tilt about x cannot come from the path, whose flat bend turns about y. Together with a
    // home far from the curve, it makes an unwanted write to the transform show up.
    const glm::quat still = glm::angleAxis(0.3f, glm::vec3(1, 0, 0));
    t.SetPositionAndRotation(home, still);
    Step(60);
    // 15 of about 31.4 units is roughly 0.48. The percent has to advance even with both settings
    // off, or the checks for an unchanged transform would prove nothing.
    ASSERT_GT(f.Percent(), 0.3);
    const SplineSample& s = f.Sample();
    if (c.position) {
      EXPECT_LT(Distance(t.Position(), s.position), 1e-4f);
    } else {
      EXPECT_EQ(t.Position(), home);
    }
    if (c.rotation) {
      // A quaternion and its negative describe the same rotation, hence the absolute value of the
      // dot product.
      EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), s.rotation)), 1.0f, 1e-5f);
    } else {
      EXPECT_NEAR(std::abs(glm::dot(t.Rotation(), still)), 1.0f, 1e-6f);
    }
    world.Destroy(f.Object());
    world.Destroy(path.Object());
    Step();
  }
}

TEST_F(SplineFollowerTest, MotionOffsetShiftsAlongRightAndUp) {
  SplinePath& path = MakePath("path", QuarterTurn(20));
  SplineFollower& f = MakeFollower(&path, 10.0f);
  f.SetMotionOffset({2.5f, 1.0f});
  // 6.7 units into the bend the heading has turned by about 19 degrees, so an offset applied along
  // world axes would miss the expected point.
  Step(40);
  const SplineSample& s = f.Sample();
  const glm::vec3 expected = s.position + s.right * 2.5f + s.up * 1.0f;
  EXPECT_LT(Distance(f.GetTransform().Position(), expected), 1e-4f);
  EXPECT_LT(Distance(f.OffsetPosition(), expected), 1e-5f);
  // The percent still belongs to the centre line.
  EXPECT_LT(Distance(s.position, path.Evaluate(f.Percent()).position), 1e-5f);
}

TEST_F(SplineFollowerTest, UniformSpeedHoldsTheSpeedBesideTheLine) {
  // Five units right of a right-hand quarter turn of radius 20 is the inside
  // of the bend: a circle of radius 15 there.
  struct Case {
    bool uniform;
    float expected_speed;
  };
  // Without the setting the centre line is run at 10 and the object covers 10 * 15 / 20 = 7.5.
  // With it the object itself moves at 10, so the percent has to advance faster, as if at 13.3 on
  // the line.
  for (const Case c : {Case{false, 10.0f * 15.0f / 20.0f}, Case{true, 10.0f}}) {
    SCOPED_TRACE(c.uniform);
    SplinePath& path = MakePath("path", QuarterTurn(20));
    SplineFollower& f = MakeFollower(&path, 10.0f);
    f.SetMotionOffset({5.0f, 0.0f});
    f.SetUniformSpeedWithOffset(c.uniform);
    f.SetPercent(0.2);
    // SetPercent does not move the object. This frame puts it on its offset place first, so that
    // the jump from the origin is not counted as walked.
    Step();
    // The way the object went in one second, frame by frame.
    float walked = 0.0f;
    glm::vec3 prev = f.GetTransform().Position();
    // Even the faster case goes from 0.2 to only about 0.63, so the end does not cut the
    // measurement short.
    for (int i = 0; i < 60; ++i) {
      Step();
      walked += Distance(prev, f.GetTransform().Position());
      prev = f.GetTransform().Position();
    }
    EXPECT_NEAR(walked, c.expected_speed, c.expected_speed * 0.01f);
    world.Destroy(f.Object());
    world.Destroy(path.Object());
    Step();
  }
}

TEST_F(SplineFollowerTest, DistanceJumps) {
  SplinePath& path = MakePath("path", Straight(100));
  auto* f = world.CreateObject("boss").AddComponent<SplineFollower>();
  f->SetPath(&path);
  struct Case {
    float distance;
    double percent;
    float past_end;
  };
  // The return value is the distance left over beyond the end: 130 on a path of 100 stops at 1.0
  // and returns 30. Going below the start stops at 0 and returns 0.
  for (const Case c :
       {Case{25.0f, 0.25, 0.0f}, Case{100.0f, 1.0, 0.0f}, Case{130.0f, 1.0, 30.0f}, Case{-4.0f, 0.0, 0.0f}}) {
    EXPECT_NEAR(f->SetDistance(c.distance), c.past_end, 1e-4f) << c.distance;
    EXPECT_NEAR(f->Percent(), c.percent, 1e-7) << c.distance;
    EXPECT_NEAR(f->Distance(), c.percent * 100.0, 1e-4) << c.distance;
  }
  // Jumps do not move the object by themselves; ApplyMotion does.
  f->SetDistance(40.0f);
  EXPECT_EQ(f->GetTransform().Position(), glm::vec3(0.0f));
  f->ApplyMotion();
  EXPECT_LT(Distance(f->GetTransform().Position(), {0, 0, 40}), 1e-4f);
}

TEST_F(SplineFollowerTest, AutomaticStartPositionProjectsTheObject) {
  SplinePath& path = MakePath("path", Straight(50));
  // Never given a percent: it starts where its object stands.
  auto* placed = world.CreateObject("placed").AddComponent<SplineFollower>();
  placed->GetTransform().SetPosition({3, 1, 20});
  placed->SetPath(&path);
  placed->SetAutoStartPosition(true);
  // Given a percent before its first frame: the jump wins.
  auto* jumped = world.CreateObject("jumped").AddComponent<SplineFollower>();
  jumped->GetTransform().SetPosition({3, 1, 20});
  jumped->SetPath(&path);
  jumped->SetAutoStartPosition(true);
  jumped->SetDistance(45.0f);
  // Off: the start percent.
  auto* plain = world.CreateObject("plain").AddComponent<SplineFollower>();
  plain->GetTransform().SetPosition({3, 1, 20});
  plain->SetPath(&path);
  plain->SetStartPercent(0.1);
  Step();
  // The nearest point to (3, 1, 20) on the z axis is z = 20, and 20 / 50 = 0.4. The sideways and
  // upward parts do not matter.
  EXPECT_NEAR(placed->Percent(), 0.4, 1e-5);
  EXPECT_NEAR(jumped->Percent(), 0.9, 1e-6);
  EXPECT_DOUBLE_EQ(plain->Percent(), 0.0);

  // Restart: the start percent, or with the setting the object's projection.
  jumped->GetTransform().SetPosition({0, 0, 10});
  // The earlier jump to 45 no longer counts after a restart: the object now stands at z = 10,
  // which gives 10 / 50 = 0.2.
  jumped->Restart();
  EXPECT_NEAR(jumped->Percent(), 0.2, 1e-5);
  plain->SetPercent(0.7);
  plain->Restart();
  EXPECT_NEAR(plain->Percent(), 0.1, 1e-12);
  // A percent passed to Restart is used in place of the stored start percent of 0.1.
  plain->Restart(0.37);
  EXPECT_NEAR(plain->Percent(), 0.37, 1e-12);
}

TEST_F(SplineFollowerTest, SampleTracksPathEditsAndMoves) {
  SplinePath& path = MakePath("path", Straight(20));
  auto* f = world.CreateObject("f").AddComponent<SplineFollower>();
  f->SetPath(&path, 1.0);
  // No frame has run yet, so the sample is brought up to date when asked for, not just during a
  // step.
  EXPECT_LT(Distance(f->Sample().position, {0, 0, 20}), 1e-4f);
  // The follower holds its percent, not its distance. At 1.0 it goes along with the end from 20 to
  // 35.
  path.MoveLastPoint({0, 0, 35}, SplineSpace::Local);
  EXPECT_LT(Distance(f->Sample().position, {0, 0, 35}), 1e-4f);
  path.GetTransform().SetPosition({4, 0, 0});
  EXPECT_LT(Distance(f->Sample().position, {4, 0, 35}), 1e-4f);
}

TEST_F(SplineFollowerTest, LostPathOrBadValuesAreHarmless) {
  SplinePath& path = MakePath("path", Straight(20));
  SplineFollower& f = MakeFollower(&path, 5.0f);
  Step(10);
  const double p = f.Percent();
  f.SetPercent(std::numeric_limits<double>::quiet_NaN());
  f.SetFollowSpeed(std::numeric_limits<float>::infinity());
  f.SetMotionOffset({std::numeric_limits<float>::quiet_NaN(), 0.0f});
  // Exact comparison is right because a rejected value must leave the old one untouched. A stored
  // NaN would fail too, as it equals nothing.
  EXPECT_EQ(f.Percent(), p);
  EXPECT_EQ(f.FollowSpeed(), 5.0f);
  EXPECT_EQ(f.MotionOffset(), glm::vec2(0.0f));
  // One warning for each of the three rejected calls, and none from the setup or the ten frames
  // before.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);

  world.Destroy(path.Object());
  // Following is still switched on, so these frames run the update with its path gone. Afterwards
  // Path() must be null and the sample falls back to the object's own position.
  Step(10);
  EXPECT_EQ(f.Path(), nullptr);
  f.GetTransform().SetPosition({1, 2, 3});
  EXPECT_EQ(f.Sample().position, glm::vec3(1, 2, 3));
  EXPECT_EQ(f.Distance(), 0.0f);
}

TEST_F(SplineFollowerTest, ZeroLengthPathArrivesAtOnce) {
  SplinePath& path =
      MakePath("dot", {SplinePoint::Smooth({2, 0, 2}, {0, 0, 0}), SplinePoint::Smooth({2, 0, 2}, {0, 0, 0})});
  SplineFollower& f = MakeFollower(&path, 5.0f);
  int ends = 0;
  f.endReached.Add(this, [&] { ++ends; });
  // With both points in one place the length is 0, so progress cannot come from dividing by it.
  // The follower must still arrive, raise the event once in three frames and place its object on
  // the point.
  Step(3);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(f.GetTransform().Position(), glm::vec3(2, 0, 2));
}

}  // namespace
}  // namespace engine
