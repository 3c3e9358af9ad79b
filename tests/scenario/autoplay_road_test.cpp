// The bot's reading of the road: samples kept from one reading to the next
// and the measures a still box keeps must give what a reading from scratch
// gives, on random chains of paths, while the paths are edited and moved.
#include "app/autoplay_road.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/spline/spline_path.h"
#include "support/world_fixture.h"

namespace {

using app::AutoplayRoad;
using app::PlanItem;
using engine::SplinePath;
using engine::SplinePoint;
using engine::SplineSpace;

constexpr float kLookahead = 60.0f;

class AutoplayRoadTest : public kesto_test::WorldTest {
 protected:
  // A chain of paths joined end to end, each a few bends of 20 to 60 units,
  // turning and climbing at random.
  void MakeChain(int paths, std::mt19937& rng) {
    std::uniform_real_distribution<float> len(20.0f, 60.0f), turn(-0.6f, 0.6f), climb(-0.1f, 0.1f);
    glm::vec3 at(0.0f), dir(0, 0, 1);
    for (int p = 0; p < paths; ++p) {
      std::vector<SplinePoint> pts;
      const int points = 2 + static_cast<int>(rng() % 3);
      for (int i = 0; i < points; ++i) {
        if (i > 0) {
          const float a = turn(rng);
          dir = glm::normalize(glm::vec3(dir.x * std::cos(a) + dir.z * std::sin(a), climb(rng),
                                         -dir.x * std::sin(a) + dir.z * std::cos(a)));
          at += dir * len(rng);
        }
        pts.push_back(SplinePoint::Smooth(at, dir * 6.0f, {0, 1, 0}, 12.0f));
      }
      engine::SceneObject& o = world.CreateObject("path" + std::to_string(p));
      auto* path = o.AddComponent<SplinePath>();
      // Half the paths local to their object, so that moving it moves them.
      path->SetPoints(pts, p % 2 ? SplineSpace::Local : SplineSpace::World);
      chain.push_back(path);
    }
  }

  // One reading as the bot makes it: the runner at `base` on chain[cur].
  void Read(AutoplayRoad& road, std::size_t cur, double base) {
    road.Begin();
    for (std::size_t p = cur; p < chain.size(); ++p) {
      road.AddPath(*chain[p], base, -AutoplayRoad::kStep, kLookahead + AutoplayRoad::kStep);
      base -= chain[p]->Length();
      if (-base > kLookahead + 8.0) break;
    }
    road.End();
  }

  std::vector<SplinePath*> chain;
};

struct Box {
  glm::vec3 c, r, u, f, half;
  AutoplayRoad::Memo memo;
};

TEST_F(AutoplayRoadTest, KeptSamplesAndMemosGiveWhatAFreshReadingGives) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    chain.clear();
    std::mt19937 rng(seed);
    MakeChain(6, rng);
    // Boxes lying still around the chain's first paths: some on the road,
    // some beside it, some far above it (scenery).
    std::vector<Box> boxes;
    std::uniform_real_distribution<float> across(-8.0f, 8.0f), size(0.2f, 2.0f), unit(-1.0f, 1.0f);
    for (int i = 0; i < 120; ++i) {
      const SplinePath& on = *chain[rng() % 3];
      const engine::SplineSample s = on.Evaluate(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
      Box b;
      const float height = i % 10 == 0 ? 12.0f : unit(rng);
      b.c = s.position + s.right * across(rng) + s.up * height;
      const glm::vec3 axis = glm::normalize(glm::vec3(unit(rng), unit(rng), unit(rng)) + glm::vec3(0, 0, 0.01f));
      b.f = glm::normalize(glm::cross(axis, glm::vec3(0, 1, 0)) + glm::vec3(0, 0, 1e-3f));
      b.u = glm::normalize(glm::cross(b.f, axis));
      b.r = glm::cross(b.u, b.f);
      b.half = {size(rng), size(rng), size(rng)};
      boxes.push_back(b);
    }
    AutoplayRoad kept, fresh;
    fresh.SetReuse(false);
    std::size_t cur = 0;
    double base = 0.0;
    int compared = 0, inside = 0;
    for (int reading = 0; reading < 200 && cur + 1 < chain.size(); ++reading) {
      // Now and then a path ahead is edited or its object moved: its
      // samples must be read anew.
      if (reading % 37 == 36) chain[cur + 1]->MovePoint(1, chain[cur + 1]->GetPoint(1, SplineSpace::World).position +
                                                               glm::vec3(0.5f, 0.0f, 0.0f), SplineSpace::World);
      if (reading % 53 == 52) chain[3]->GetTransform().SetPosition(chain[3]->GetTransform().Position() +
                                                                    glm::vec3(0.0f, 0.0f, 0.25f));
      Read(kept, cur, base);
      Read(fresh, cur, base);
      ASSERT_EQ(kept.Samples(), fresh.Samples());
      for (std::size_t i = 0; i < kept.Samples(); ++i) {
        ASSERT_EQ(kept.SamplePosition(i), fresh.SamplePosition(i)) << "reading " << reading << " sample " << i;
        ASSERT_EQ(kept.SampleAlong(i), fresh.SampleAlong(i));
      }
      const float body = std::uniform_real_distribution<float>(-0.5f, 1.5f)(rng);
      for (Box& b : boxes) {
        PlanItem a, e;
        const bool got = kept.ToPathFrame(b.c, b.r, b.u, b.f, b.half, body, kLookahead, a, &b.memo);
        const bool want = fresh.ToPathFrame(b.c, b.r, b.u, b.f, b.half, body, kLookahead, e);
        ASSERT_EQ(got, want) << "reading " << reading;
        ++compared;
        if (!want) continue;
        ++inside;
        EXPECT_EQ(a.x0, e.x0);
        EXPECT_EQ(a.x1, e.x1);
        EXPECT_EQ(a.s0, e.s0);
        EXPECT_EQ(a.s1, e.s1);
      }
      // The runner runs on, half a unit to two units a reading.
      base += std::uniform_real_distribution<double>(0.5, 2.0)(rng);
      while (cur + 1 < chain.size() && base > chain[cur]->Length()) base -= chain[cur++]->Length();
    }
    EXPECT_GT(inside, compared / 20) << "the boxes lie on the road ahead often enough to compare";
    // The point of keeping: a reading evaluates only the samples new to it.
    EXPECT_LT(kept.Evaluations() * 4, fresh.Evaluations());
  }
}

TEST_F(AutoplayRoadTest, SamplesLieEveryStepAlongEachPathWithinReach) {
  std::mt19937 rng(3);
  MakeChain(4, rng);
  AutoplayRoad road;
  const double len0 = chain[0]->Length();
  const double base = len0 - 11.0;  // the runner 11 units before the first path's end
  Read(road, 0, base);
  ASSERT_GT(road.Samples(), 0u);
  float last = 0.0f;
  int onFirst = 0;
  for (std::size_t i = 0; i < road.Samples(); ++i) {
    const float along = road.SampleAlong(i);
    EXPECT_GE(along, -AutoplayRoad::kStep - 1e-3f);
    EXPECT_LE(along, kLookahead + AutoplayRoad::kStep + 1e-3f);
    if (i > 0) {
      EXPECT_GT(along, last) << "samples run ahead in order";
      EXPECT_LE(along - last, AutoplayRoad::kStep + 1e-3f) << "no gap wider than a step, across joints too";
    }
    last = along;
    // A sample of the first path lies on it at a whole number of steps.
    const double d = base + along;
    if (d < len0 - 1e-3) {  // the next path starts at len0
      ++onFirst;
      EXPECT_NEAR(std::remainder(d, AutoplayRoad::kStep), 0.0, 1e-3);
      EXPECT_LT(glm::length(road.SamplePosition(i) - chain[0]->EvaluatePosition(d / len0)), 1e-3f);
    }
  }
  EXPECT_GE(onFirst, 6);
  EXPECT_GT(last, kLookahead - AutoplayRoad::kStep) << "the reading reaches past the first path's end";
}

}  // namespace
