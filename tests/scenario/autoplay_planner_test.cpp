// The bot's choice of where to run, on hand-made roads (no game involved):
// the runner's x across a 12-wide road (bound 4), items s ahead of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "app/autoplay_planner.h"

namespace {

using app::AutoplayPlanner;
using app::PlanInput;
using app::PlanItem;
using app::PlanKind;

constexpr int kRed = 0, kBlue = 1, kGreen = 2;

PlanItem Block(int color, float x0, float x1, float s0, float s1) { return {PlanKind::Block, color, x0, x1, s0, s1}; }
PlanItem Thing(PlanKind kind, float x0, float x1, float s0, float s1, int color = 0) {
  return {kind, color, x0, x1, s0, s1};
}

PlanInput Runner(float x, int color, int pieces) {
  PlanInput in;
  in.runnerX = x;
  in.maxX = 4.0f;
  in.collectorHalfWidth = 0.8f;
  in.bodyHalfWidth = 0.45f;
  in.color = color;
  in.pieces = pieces;
  return in;
}

// A row of blocks of one colour along a lane, 2 long with gaps of 1.
void Lane(std::vector<PlanItem>& items, int color, float x0, float x1, float from, float to) {
  for (float s = from; s + 2.0f <= to; s += 3.0f) items.push_back(Block(color, x0, x1, s, s + 2.0f));
}

// The runner's x over the slices of s in [s0, s1].
void ExpectPathWithin(const AutoplayPlanner& p, float s0, float s1, float x0, float x1, const char* what) {
  const float step = p.GetSettings().slice;
  for (int k = 0; k < p.Slices(); ++k) {
    const float s = (static_cast<float>(k) + 0.5f) * step;
    if (s < s0 || s > s1) continue;
    EXPECT_GE(p.PathX(k), x0) << what << " at s " << s;
    EXPECT_LE(p.PathX(k), x1) << what << " at s " << s;
  }
}

TEST(AutoplayPlanner, SteersIntoItsOwnLaneAndStaysOutOfTheOthers) {
  // Three lanes 3 wide with gaps: red left, blue middle, green right.
  std::vector<PlanItem> road;
  Lane(road, kRed, -4.5f, -1.75f, 8.0f, 36.0f);
  Lane(road, kBlue, -1.25f, 1.25f, 8.0f, 36.0f);
  Lane(road, kGreen, 1.75f, 4.5f, 8.0f, 36.0f);
  for (const int own : {kRed, kBlue, kGreen}) {
    AutoplayPlanner p;
    const float target = p.Plan(Runner(0.0f, own, 4), road);
    const float mid = own == kRed ? -3.0f : own == kBlue ? 0.0f : 3.0f;
    // Along the lanes the collector (0.8 each side) stays clear of the
    // neighbours' blocks.
    ExpectPathWithin(p, 10.0f, 34.0f, mid - 1.1f, mid + 1.1f, "lane");
    if (own != kBlue) {
      EXPECT_GT(target * mid, 0.0f) << "already heading for the lane";
    }
    EXPECT_LT(p.LastCost(), 0.0f);
  }
}

TEST(AutoplayPlanner, GoesAroundAnObstacleAndABridgeEdge) {
  for (const PlanKind kind : {PlanKind::Obstacle, PlanKind::Bridge}) {
    AutoplayPlanner p;
    std::vector<PlanItem> road{Thing(kind, -1.0f, 1.0f, 10.0f, 12.0f)};
    p.Plan(Runner(0.0f, kRed, 0), road);
    // Body 0.45 plus the 0.15 margin either side of [-1, 1].
    for (int k = 10; k <= 11; ++k) EXPECT_GE(std::abs(p.PathX(k)), 1.6f - 1e-3f) << static_cast<int>(kind);
    EXPECT_LT(p.LastCost(), 100.0f);
  }
}

TEST(AutoplayPlanner, AWrongColourIsFatalWithAnEmptyStackAndOnlyCostlyWithPieces) {
  // The own colour sits behind a wrong block across the middle: the wide
  // wrong block must be passed on its side.
  std::vector<PlanItem> road{Block(kBlue, -2.5f, 2.5f, 6.0f, 8.0f)};
  Lane(road, kRed, -1.0f, 1.0f, 9.0f, 30.0f);
  AutoplayPlanner p;
  p.Plan(Runner(0.0f, kRed, 0), road);
  for (int k = 6; k <= 7; ++k) EXPECT_GE(std::abs(p.PathX(k)), 2.5f + 0.8f + 0.15f - 1e-3f);
  EXPECT_LT(p.LastCost(), 0.0f);

  // With no way around (the wrong block spans the road) the run still goes
  // on: the plan takes the wrong piece with a stack and is told it is
  // fatal without one.
  std::vector<PlanItem> wall{Block(kBlue, -6.0f, 6.0f, 6.0f, 8.0f)};
  AutoplayPlanner q;
  q.Plan(Runner(0.0f, kRed, 3), wall);
  EXPECT_GT(q.LastCost(), 0.0f);
  EXPECT_LT(q.LastCost(), 1000.0f);
  q.Plan(Runner(0.0f, kRed, 0), wall);
  EXPECT_GE(q.LastCost(), 10000.0f);
}

TEST(AutoplayPlanner, SeekingAWrongColourTakesItOnlyWithPiecesToLose) {
  std::vector<PlanItem> road{Block(kBlue, 2.0f, 4.5f, 8.0f, 10.0f)};
  PlanInput in = Runner(-2.0f, kRed, 5);
  in.seekWrong = true;
  AutoplayPlanner p;
  p.Plan(in, road);
  // The collector reaches into [2, 4.5] (with the margin) past x 1.05.
  EXPECT_GT(p.PathX(9), 2.0f - 0.8f - 0.15f);
  in.pieces = 0;
  p.Plan(in, road);
  EXPECT_LE(p.PathX(9), 2.0f - 0.8f - 0.15f);
}

TEST(AutoplayPlanner, PicksTheGateWhoseColourTheBlocksAfterItHave) {
  // Two gates side by side (red left, blue right) at s 6, and only blue
  // blocks after them, on the left half.
  std::vector<PlanItem> road{Thing(PlanKind::Gate, -6.0f, 0.0f, 6.0f, 7.0f, kRed),
                             Thing(PlanKind::Gate, 0.0f, 6.0f, 6.0f, 7.0f, kBlue)};
  Lane(road, kBlue, -4.0f, -1.0f, 12.0f, 36.0f);
  AutoplayPlanner p;
  p.Plan(Runner(-2.0f, kGreen, 2), road);
  EXPECT_EQ(p.EndColor(), kBlue);
  // Through the blue gate with the whole body inside it, then left.
  EXPECT_GE(p.PathX(6), 0.45f);
  // The collector overlaps [-3.85, -1.15] wherever x < -0.35.
  ExpectPathWithin(p, 14.0f, 34.0f, -4.0f, -0.35f, "blue lane");
}

TEST(AutoplayPlanner, WaitsForAWrongBlockBesideItBeforeCrossingToTheNextLane) {
  // The own lane is on the right from s 4 on; a wrong block still lies
  // beside the runner there. The body trails its command, so telling it to
  // go right at once would clip the wrong block.
  std::vector<PlanItem> road{Block(kBlue, 0.62f, 3.62f, -0.25f, 1.75f)};
  Lane(road, kRed, 0.62f, 3.62f, 4.0f, 40.0f);
  AutoplayPlanner p;
  PlanInput in = Runner(-0.5f, kRed, 2);
  EXPECT_LE(p.Plan(in, road), -0.3f);
  // Once it is behind, the runner heads over (from x 0 on the collector
  // reaches the lane).
  for (PlanItem& it : road) {
    it.s0 -= 2.5f;
    it.s1 -= 2.5f;
  }
  EXPECT_GE(p.Plan(in, road), 0.0f);
}

TEST(AutoplayPlanner, CommandsBetweenPlansKeepTheBodyOffTheOtherGate) {
  // The runner passes a blue gate on the left with its body just inside it
  // (x -0.5, half width 0.45, a red gate on the right from x 0); the blue
  // lane after the gates straddles their border. Until the gates are behind,
  // no command may draw the trailing body across the border, however far
  // the runner has run since the plan.
  std::vector<PlanItem> road{Thing(PlanKind::Gate, -6.0f, 0.0f, 0.5f, 1.5f, kBlue),
                             Thing(PlanKind::Gate, 0.0f, 6.0f, 0.5f, 1.5f, kRed)};
  Lane(road, kBlue, 0.5f, 2.0f, 2.5f, 40.0f);
  AutoplayPlanner p;
  const PlanInput in = Runner(-0.5f, kRed, 20);
  p.Plan(in, road);
  const float gatesEnd = 1.5f + in.bodyHalfWidth;
  for (float shift : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    const float target = p.Command(in, shift);
    // The body closes a quarter of the gap a frame and runs half a unit.
    float x = in.runnerX;
    for (float s = shift + in.advancePerFrame; s <= gatesEnd; s += in.advancePerFrame) {
      x += (target - x) * in.followPerFrame;
      EXPECT_LE(x + in.bodyHalfWidth, 0.0f) << "shift " << shift << ": at s " << s << " the body touches the red gate";
    }
  }
  // What holds the commands back is the lag alone: the plan itself heads
  // over to the lane right past the gates.
  EXPECT_GE(p.PathX(3), 0.0f);
}

TEST(AutoplayPlanner, ProtectionMakesOtherColoursHarmless) {
  // Fever: a wrong block on the way to the own colour is no reason to go round.
  std::vector<PlanItem> road{Block(kBlue, -6.0f, 6.0f, 6.0f, 8.0f)};
  PlanInput in = Runner(0.0f, kRed, 0);
  in.protectedRun = true;
  AutoplayPlanner p;
  p.Plan(in, road);
  EXPECT_NEAR(p.LastCost(), 0.0f, 1e-3f);
}

TEST(AutoplayPlanner, ANarrowRoadAndItemsBehindOrBeyondTheLookaheadAreSafe) {
  std::vector<PlanItem> road{Thing(PlanKind::Obstacle, -6.0f, 6.0f, -5.0f, -1.0f),
                             Thing(PlanKind::Obstacle, -6.0f, 6.0f, 90.0f, 92.0f), Block(kRed, -1, 1, 3, 5)};
  AutoplayPlanner p;
  PlanInput in = Runner(0.0f, kRed, 0);
  in.maxX = 0.0f;  // no room to steer: one cell
  EXPECT_FLOAT_EQ(p.Plan(in, road), 0.0f);
  EXPECT_LT(p.LastCost(), 0.0f);
  // A bound larger than the grid holds: a coarser grid, still a plan.
  in.maxX = 400.0f;
  in.runnerX = 390.0f;
  const float t = p.Plan(in, road);
  EXPECT_LE(t, 400.0f);
  EXPECT_GE(t, -400.0f);
}

// Whatever the world hands the bot (a track hundreds of kilometres wide, a
// runner far off it, NaN from a degenerate path, items at absurd places),
// it plans without an out-of-range conversion (the debug build traps them)
// and answers a finite command.
TEST(AutoplayPlannerLimits, AbsurdMeasuresGiveAFiniteCommand) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float maxX, runnerX, itemX;
  };
  for (const Case c : {Case{1e30f, 0.0f, 1.0f}, Case{inf, 1e30f, -1e30f}, Case{nan, nan, nan}, Case{4.0f, 1e38f, 1e38f},
                       Case{4.0f, -inf, inf}, Case{3e9f, 3e9f, 2.9e9f}}) {
    SCOPED_TRACE(::testing::Message() << c.maxX << " " << c.runnerX << " " << c.itemX);
    AutoplayPlanner p;
    PlanInput in = Runner(c.runnerX, kRed, 3);
    in.maxX = c.maxX;
    std::vector<PlanItem> road{Block(kRed, c.itemX, c.itemX + 1.0f, 2.0f, 4.0f),
                               Thing(PlanKind::Gate, c.itemX, c.itemX + 2.0f, 1e30f, inf, kBlue),
                               Thing(PlanKind::Obstacle, -c.itemX, c.itemX, nan, 8.0f)};
    const float t = p.Plan(in, road);
    EXPECT_TRUE(std::isfinite(t));
  }
}

}  // namespace

namespace app {

// The painted grid of the last plan, for a plain search to run over.
struct AutoplayPlannerProbe {
  const AutoplayPlanner& p;
  int Slices() const { return p.slices_; }
  int Cells() const { return p.cells_; }
  float Cell() const { return p.cell_; }
  float XMin() const { return p.x_min_; }
  float Hazard(int k, int i) const { return p.hazard_[p.At2(k, i)]; }
  float BlockCost(int k, int c, int i) const { return p.block_[p.At(k, c, i)]; }
  int Gate(int k, int i) const { return p.gate_[p.At2(k, i)]; }
};

}  // namespace app

namespace {

// The search as plainly as it can be written: every reached cell hands its
// cost on to the cells it can run to (colours, then cells, in order; the
// first of equal arrivals stays), and the path is read back from the
// remembered steps. The planner's own search must find the same path, cost
// and end colour to the bit.
struct PlainSearch {
  std::vector<float> path;
  float cost = 0.0f;
  int endColor = 0;
};

PlainSearch SearchPlainly(const AutoplayPlanner& planner, const PlanInput& in, const std::vector<PlanItem>& items) {
  constexpr float kInf = 1e30f;
  constexpr int kColors = AutoplayPlanner::kColors;
  const app::AutoplayPlannerProbe g{planner};
  const AutoplayPlanner::Settings& s = planner.GetSettings();
  const int slices = g.Slices(), cells = g.Cells();
  const float cell = g.Cell();
  const int own = std::clamp(in.color, 0, kColors - 1);
  unsigned carried = 1u << own;
  for (const PlanItem& it : items)
    if (it.kind == PlanKind::Gate) carried |= 1u << std::clamp(it.color, 0, kColors - 1);
  const int reach =
      std::clamp(static_cast<int>(std::floor(s.maxSideStepPerSlice / cell + 1e-4f)), 1, AutoplayPlanner::kMaxReach);
  auto at = [&](int k, int c, int i) { return (static_cast<std::size_t>(k) * kColors + c) * cells + i; };
  std::vector<float> cost(static_cast<std::size_t>(slices) * kColors * cells, kInf);
  std::vector<int> from(cost.size(), -1);
  const int start = std::clamp(static_cast<int>(std::round((in.runnerX - g.XMin()) / cell)), 0, cells - 1);
  cost[at(0, own, start)] = g.Hazard(0, start) + g.BlockCost(0, own, start);
  const float moveStep0 = s.moveCost * cell;
  for (int k = 1; k < slices; ++k) {
    const float moveStep = moveStep0 * (1.0f + 0.02f * static_cast<float>(k));
    for (int c = 0; c < kColors; ++c) {
      if (!((carried >> c) & 1u)) continue;
      for (int j = 0; j < cells; ++j) {
        const float here = cost[at(k - 1, c, j)];
        if (here >= kInf) continue;
        const int nc = g.Gate(k - 1, j) >= 0 ? g.Gate(k - 1, j) : c;
        for (int i = std::max(0, j - reach); i <= std::min(cells - 1, j + reach); ++i) {
          const float v = here + moveStep * static_cast<float>(std::abs(i - j));
          if (v < cost[at(k, nc, i)]) {
            cost[at(k, nc, i)] = v;
            from[at(k, nc, i)] = c * cells + j;
          }
        }
      }
    }
    for (int c = 0; c < kColors; ++c)
      for (int i = 0; i < cells; ++i)
        if (cost[at(k, c, i)] < kInf) cost[at(k, c, i)] += g.Hazard(k, i) + g.BlockCost(k, c, i);
  }
  PlainSearch out;
  int bc = own, bi = start;
  float best = kInf;
  for (int c = 0; c < kColors; ++c)
    for (int i = 0; i < cells && ((carried >> c) & 1u); ++i) {
      const float v = cost[at(slices - 1, c, i)];
      if (v < best - 1e-4f || (std::abs(v - best) <= 1e-4f && std::abs(i - start) < std::abs(bi - start))) {
        best = v;
        bc = c;
        bi = i;
      }
    }
  out.cost = best;
  out.endColor = bc;
  out.path.assign(static_cast<std::size_t>(slices), 0.0f);
  for (int k = slices - 1; k >= 0; --k) {
    out.path[static_cast<std::size_t>(k)] = g.XMin() + static_cast<float>(bi) * cell;
    if (k == 0) break;
    const int f = from[at(k, bc, bi)];
    if (f < 0) {
      for (int r = k - 1; r >= 0; --r) out.path[static_cast<std::size_t>(r)] = out.path[static_cast<std::size_t>(k)];
      break;
    }
    bc = f / cells;
    bi = f % cells;
  }
  return out;
}

// Random roads of every kind of item, with and without gates, on grid edges
// (equal costs everywhere, so ties decide) and off them, for several road
// widths and cell sizes (the reach of a slice changes with the cell size).
TEST(AutoplayPlannerSearch, FindsThePathCostAndColourOfAPlainSearchOnRandomRoads) {
  std::mt19937 rng(20261230);
  const PlanKind kinds[] = {PlanKind::Block,    PlanKind::Block, PlanKind::Block,         PlanKind::Pickup,
                            PlanKind::Obstacle, PlanKind::Gate,  PlanKind::StackObstacle, PlanKind::Bridge};
  struct Grid {
    float maxX;
    bool onGrid;
    float cell;  // 0.25 by default; finer cells reach further each slice
  };
  for (const Grid w : {Grid{4.0f, true, 0.25f}, Grid{4.0f, false, 0.25f}, Grid{10.0f, true, 0.25f},
                       Grid{2.9f, false, 0.25f}, Grid{0.6f, false, 0.25f}, Grid{16.1f, false, 0.25f},
                       Grid{4.0f, true, 0.2f}, Grid{3.0f, false, 0.1f}}) {
    AutoplayPlanner::Settings settings;
    settings.cell = w.cell;
    for (int road = 0; road < 25; ++road) {
      SCOPED_TRACE(::testing::Message() << "maxX " << w.maxX << " cell " << w.cell << " road " << road);
      std::uniform_real_distribution<float> across(-w.maxX - 1.0f, w.maxX + 1.0f), ahead(-2.0f, 62.0f);
      std::uniform_int_distribution<int> color(0, 3), count(0, 60), kind(0, 7);
      auto snap = [&](float v) { return w.onGrid ? std::round(v * 2.0f) * 0.5f : v; };
      std::vector<PlanItem> items;
      const int n = road == 0 ? 0 : count(rng);  // the first road is empty: all ties
      for (int i = 0; i < n; ++i) {
        const float x = snap(across(rng)), s = snap(ahead(rng));
        const PlanKind k = kinds[kind(rng)];
        const float wide = k == PlanKind::Gate ? 2.0f : 1.0f;
        items.push_back(Thing(k, x, x + wide, s, s + (k == PlanKind::Gate ? 0.5f : 2.0f), color(rng)));
      }
      PlanInput in = Runner(snap(across(rng) * 0.9f), color(rng), road % 3 == 0 ? 0 : road % 7);
      in.maxX = w.maxX;
      in.protectedRun = road % 11 == 5;
      in.seekWrong = road % 13 == 6;
      AutoplayPlanner p(settings);
      p.Plan(in, items);
      const PlainSearch plain = SearchPlainly(p, in, items);
      ASSERT_EQ(static_cast<int>(plain.path.size()), p.Slices());
      EXPECT_EQ(p.LastCost(), plain.cost);
      EXPECT_EQ(p.EndColor(), plain.endColor);
      for (int k = 0; k < p.Slices(); ++k) ASSERT_EQ(p.PathX(k), plain.path[static_cast<std::size_t>(k)]) << "slice " << k;
    }
  }
}

}  // namespace
