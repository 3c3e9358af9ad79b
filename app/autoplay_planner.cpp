#include "app/autoplay_planner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace app {
namespace {
constexpr float kInf = 1e30f;

// Grid indices from world measures. The world may hand the bot anything (a
// path hundreds of kilometres wide, a NaN from a degenerate spline), and a
// float outside the int range is undefined to cast: it is pinned first, far
// beyond any grid, so the clamps after it do the rest.
constexpr float kIndexLimit = 1 << 30;
int ToIndex(float v) {
  if (!(v == v)) return 0;  // NaN
  return static_cast<int>(std::clamp(v, -kIndexLimit, kIndexLimit));
}
int FloorToInt(float v) { return ToIndex(std::floor(v)); }
int CeilToInt(float v) { return ToIndex(std::ceil(v)); }
int RoundToInt(float v) { return ToIndex(std::round(v)); }
// A measure the planner can work with: finite, else nothing.
float Finite(float v, float fallback = 0.0f) { return std::isfinite(v) ? v : fallback; }
// Half the widest path planned across; wider ones are planned over this much.
constexpr float kWidestHalfPath = 1000.0f;

// The runner's measures, finite and within what the grid can plan over.
PlanInput Bounded(PlanInput in) {
  in.maxX = std::clamp(Finite(in.maxX), 0.0f, kWidestHalfPath);
  in.runnerX = std::clamp(Finite(in.runnerX), -2.0f * kWidestHalfPath, 2.0f * kWidestHalfPath);
  return in;
}
}  // namespace

AutoplayPlanner::AutoplayPlanner() : AutoplayPlanner(Settings{}) {}

AutoplayPlanner::AutoplayPlanner(const Settings& s) : s_(s) {
  // Sane steps whatever the caller asked for; the grid never outgrows its
  // buffers, it gets coarser instead.
  s_.slice = std::max(s_.slice, 0.05f);
  s_.cell = std::max(s_.cell, 0.01f);
  s_.lookahead = std::max(s_.lookahead, s_.slice);
  hazard_.assign(static_cast<std::size_t>(kMaxSlices) * kMaxCells, 0.0f);
  gate_.assign(static_cast<std::size_t>(kMaxSlices) * kMaxCells, -1);
  block_.assign(static_cast<std::size_t>(kMaxSlices) * kColors * kMaxCells, 0.0f);
  cost_.assign(block_.size(), kInf);
  path_.assign(kMaxSlices, 0.0f);
}

bool AutoplayPlanner::CellRange(float x0, float x1, float half, int& lo, int& hi) const {
  // Cell i covers [x_i - half, x_i + half]; it overlaps when x_i lies in
  // (x0 - half, x1 + half).
  const float a = x0 - half, b = x1 + half;
  if (b <= a) return false;
  lo = FloorToInt((a - x_min_) / cell_) + 1;
  hi = CeilToInt((b - x_min_) / cell_) - 1;
  // Floating edges: keep only cells strictly inside.
  while (lo <= hi && x_min_ + static_cast<float>(lo) * cell_ <= a) ++lo;
  while (hi >= lo && x_min_ + static_cast<float>(hi) * cell_ >= b) --hi;
  lo = std::max(lo, 0);
  hi = std::min(hi, cells_ - 1);
  return lo <= hi;
}

bool AutoplayPlanner::SliceRange(float s0, float s1, int& lo, int& hi) const {
  // Slice k covers [k, k + 1) slices; an item ending on a border stays out
  // of the slice after it.
  if (s1 <= 0.0f || s1 < s0) return false;
  lo = std::max(0, FloorToInt(s0 / s_.slice));
  hi = std::min(slices_ - 1, CeilToInt(s1 / s_.slice) - 1);
  return lo <= hi;
}

float AutoplayPlanner::Plan(const PlanInput& given, const std::vector<PlanItem>& items) {
  const PlanInput in = Bounded(given);
  const float maxX = in.maxX;
  slices_ = std::min(kMaxSlices, CeilToInt(s_.lookahead / s_.slice));
  cells_ = std::min(kMaxCells, FloorToInt(2.0f * maxX / s_.cell) + 1);
  x_min_ = -maxX;
  cell_ = cells_ > 1 ? 2.0f * maxX / static_cast<float>(cells_ - 1) : 1.0f;
  const int own = std::clamp(in.color, 0, kColors - 1);
  // The colours a path can carry: its own and those of the gates ahead.
  // Only their planes are filled and searched.
  unsigned carried = 1u << own;
  for (const PlanItem& it : items)
    if (it.kind == PlanKind::Gate) carried |= 1u << std::clamp(it.color, 0, kColors - 1);
  auto carries = [carried](int c) { return ((carried >> c) & 1u) != 0; };

  std::fill_n(gated_.begin(), slices_, false);
  for (int k = 0; k < slices_; ++k) {
    std::fill_n(hazard_.begin() + static_cast<std::ptrdiff_t>(At2(k, 0)), cells_, 0.0f);
    std::fill_n(gate_.begin() + static_cast<std::ptrdiff_t>(At2(k, 0)), cells_, std::int8_t{-1});
    for (int c = 0; c < kColors; ++c)
      if (carries(c)) std::fill_n(block_.begin() + static_cast<std::ptrdiff_t>(At(k, c, 0)), cells_, 0.0f);
  }

  float wrong = s_.wrongCost + 200.0f / static_cast<float>(std::max(1, in.pieces));
  if (in.pieces <= 0) wrong = s_.fatalCost;
  if (in.protectedRun) wrong = 0.0f;
  if (in.seekWrong && in.pieces > 0 && !in.protectedRun) wrong = -3.0f * s_.blockGain;
  // Losing on purpose: an obstacle ends the run with its score kept (the
  // revive needs one); wrong colours only eat the stack and its points, so
  // they draw the plan far less.
  if (in.seekLoss && !in.protectedRun) wrong = -1.0f * s_.blockGain;
  const float ownGain = in.seekLoss ? 0.0f : s_.blockGain;

  for (const PlanItem& it : items) {
    int k0, k1, i0, i1;
    // Along the path the runner's body (or collector) has a depth too.
    const float depth = it.kind == PlanKind::Block ? in.collectorHalfWidth * 0.5f : in.bodyHalfWidth;
    if (!SliceRange(it.s0 - depth, it.s1 + depth, k0, k1)) continue;
    switch (it.kind) {
      case PlanKind::Block: {
        const int bc = std::clamp(it.color, 0, kColors - 1);
        // Gains only where the collector surely reaches the block, costs
        // wherever it might.
        int g0, g1;
        const bool gains = CellRange(it.x0 + s_.safety, it.x1 - s_.safety, in.collectorHalfWidth, g0, g1);
        const bool costs = CellRange(it.x0 - s_.safety, it.x1 + s_.safety, in.collectorHalfWidth, i0, i1);
        for (int k = k0; k <= k1; ++k)
          for (int c = 0; c < kColors; ++c) {
            if (!carries(c)) continue;
            float* row = &block_[At(k, c, 0)];
            if (c == bc) {
              if (gains)
                for (int i = g0; i <= g1; ++i) row[i] -= ownGain;
            } else if (costs) {
              for (int i = i0; i <= i1; ++i) row[i] += wrong;
            }
          }
        break;
      }
      case PlanKind::Pickup: {
        // The runner's body takes it; only where it surely reaches.
        if (!CellRange(it.x0 + s_.safety, it.x1 - s_.safety, in.bodyHalfWidth, i0, i1)) break;
        for (int k = k0; k <= k1; ++k)
          for (int c = 0; c < kColors; ++c) {
            if (!carries(c)) continue;
            float* row = &block_[At(k, c, 0)];
            for (int i = i0; i <= i1; ++i) row[i] -= s_.pickupGain;
          }
        break;
      }
      case PlanKind::Obstacle:
      case PlanKind::Bridge:
      case PlanKind::StackObstacle: {
        float cost = s_.fatalCost;
        if (it.kind == PlanKind::StackObstacle) cost = in.pieces > 0 && !in.protectedRun ? s_.stackObstacleCost : 0.0f;
        // Losing on purpose: into the obstacle (a bridge's edge stays avoided).
        if (in.seekLoss && !in.protectedRun && it.kind != PlanKind::Bridge) cost = -10.0f * s_.blockGain;
        if (cost == 0.0f || !CellRange(it.x0 - s_.safety, it.x1 + s_.safety, in.bodyHalfWidth, i0, i1)) break;
        for (int k = k0; k <= k1; ++k)
          for (int i = i0; i <= i1; ++i) hazard_[At2(k, i)] += cost;
        break;
      }
      case PlanKind::Gate: {
        const auto gc = static_cast<std::int8_t>(std::clamp(it.color, 0, kColors - 1));
        // The gate whose span holds the runner's middle is the one it takes;
        // a body across two gates may take either, so the plan keeps off
        // their border.
        if (CellRange(it.x0 - in.bodyHalfWidth, it.x1 + in.bodyHalfWidth, 0.0f, i0, i1))
          for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) {
              const float x = x_min_ + static_cast<float>(i) * cell_;
              if (x >= it.x0 && x <= it.x1) {
                if (gate_[At2(k, i)] < 0) gate_[At2(k, i)] = gc;
                gated_[static_cast<std::size_t>(k)] = true;
                if (x - in.bodyHalfWidth >= it.x0 && x + in.bodyHalfWidth <= it.x1) continue;
              }
              hazard_[At2(k, i)] += s_.splitGateCost;
            }
        break;
      }
    }
  }

  // Cheapest path, slice by slice, from where the runner is now.
  const int reach = std::clamp(FloorToInt(s_.maxSideStepPerSlice / cell_ + 1e-4f), 1, kMaxReach);
  // Moving costs a little more the later it happens, so of two equal plans
  // the one that gets out of the way first wins (the runner trails its
  // commands).
  const float moveStep0 = s_.moveCost * cell_;
  // Slice 0 holds only the start; later slices are written whole below.
  for (int c = 0; c < kColors; ++c) {
    live_[static_cast<std::size_t>(c)] = false;
    if (!carries(c)) continue;
    std::fill_n(cost_.begin() + static_cast<std::ptrdiff_t>(At(0, c, 0)), cells_, kInf);
  }
  const int start = std::clamp(RoundToInt((in.runnerX - x_min_) / cell_), 0, cells_ - 1);
  cost_[At(0, own, start)] = hazard_[At2(0, start)] + block_[At(0, own, start)];
  live_[static_cast<std::size_t>(own)] = true;
  auto movesAt = [&](int k, float* moves) {
    const float moveStep = moveStep0 * (1.0f + 0.02f * static_cast<float>(k));
    for (int d = 0; d <= reach; ++d) moves[reach + d] = moves[reach - d] = moveStep * static_cast<float>(d);
  };
  for (int k = 1; k < slices_; ++k) {
    float moves[2 * kMaxReach + 1];
    movesAt(k, moves);
    if (gated_[static_cast<std::size_t>(k - 1)])
      StepThroughGates(k, carried, moves, reach);
    else
      StepWithinColors(k, carried, moves, reach);
  }
  // The best end, ties to the cell nearest the runner's own.
  const int last = slices_ - 1;
  int bc = own, bi = start;
  float best = kInf;
  for (int c = 0; c < kColors; ++c)
    for (int i = 0; i < cells_ && carries(c); ++i) {
      const float v = cost_[At(last, c, i)];
      if (v < best - 1e-4f || (std::abs(v - best) <= 1e-4f && std::abs(i - start) < std::abs(bi - start))) {
        best = v;
        bc = c;
        bi = i;
      }
    }
  last_cost_ = best;
  end_color_ = bc;
  for (int k = last; k >= 0; --k) {
    path_[static_cast<std::size_t>(k)] = x_min_ + static_cast<float>(bi) * cell_;
    if (k == 0) break;
    float moves[2 * kMaxReach + 1];
    movesAt(k, moves);
    const int f = gated_[static_cast<std::size_t>(k - 1)] ? FromThroughGates(k, bc, bi, carried, moves, reach)
                                                         : FromWithinColors(k, bc, bi, moves, reach);
    if (f < 0) {  // only the start cell has no predecessor; keep the rest of the path where it is
      for (int r = k - 1; r >= 0; --r) path_[static_cast<std::size_t>(r)] = path_[static_cast<std::size_t>(k)];
      break;
    }
    bc = f / kMaxCells;
    bi = f % kMaxCells;
  }
  own_ = own;
  return Command(in, 0.0f);
}

// Each cell's cheapest step from the row before, four cells at once: the
// row's own cell, then the pairs of cells d away either side. Moves cost the
// same either way, so the nearer of the two cells plus the move is the
// cheaper of their two steps (rounding keeps the order of the sums). A
// reach of R > 0 is fixed at compile time; 0 takes it from `reach`.
namespace {
template <int R>
void CheapestSteps(const float* row, int cells, const float* moves, float* best, int reach = R) {
  using F4 = float __attribute__((vector_size(16)));
  const F4 inf = {kInf, kInf, kInf, kInf};
  const int n = R > 0 ? R : reach;
  for (int i = 0; i < cells; i += 4) {
    const float* from = row + i;
    F4 nb;
    std::memcpy(&nb, from, sizeof nb);
    nb += moves[0];
    nb = nb < inf ? nb : inf;
    for (int d = 1; d <= n; ++d) {
      F4 l, r;
      std::memcpy(&l, from - d, sizeof l);
      std::memcpy(&r, from + d, sizeof r);
      F4 v = l < r ? l : r;
      v += moves[d];
      nb = v < nb ? v : nb;
    }
    std::memcpy(&best[i], &nb, sizeof nb);
  }
}
}  // namespace

// Without a gate in the slice before, every colour's plane reaches only
// itself, and each cell takes the cheapest cell it can come from. Only the
// costs are kept: the step each cell came by is found again for the few
// cells of the chosen path (FromWithinColors), so the search is a minimum
// of shifted rows, four cells at once and without branches.
void AutoplayPlanner::StepWithinColors(int k, unsigned carried, const float* moves, int reach) {
  using F4 = float __attribute__((vector_size(16)));
  using I4 = std::int32_t __attribute__((vector_size(16)));
  constexpr int kLanes = 4;
  constexpr int kRow = (kMaxCells + kLanes - 1) / kLanes * kLanes;
  // The previous row with unreached cells around it, so that every offset
  // reads inside the buffer; those cells are never taken. Unreached cells
  // hold kInf, and kInf plus a move is still kInf, which never counts as
  // reached.
  float padded[kMaxReach + kRow + kLanes + kMaxReach];
  alignas(16) float best[kRow + kLanes];
  const float* h = &hazard_[At2(k, 0)];
  const F4 inf = {kInf, kInf, kInf, kInf};
  for (int c = 0; c < kColors; ++c) {
    if (((carried >> c) & 1u) == 0) continue;
    float* next = &cost_[At(k, c, 0)];
    if (!live_[static_cast<std::size_t>(c)]) {  // nothing reaches this colour yet
      std::fill_n(next, cells_, kInf);
      continue;
    }
    const float* prev = &cost_[At(k - 1, c, 0)];
    std::fill_n(padded, kMaxReach, kInf);
    std::copy_n(prev, cells_, padded + kMaxReach);
    float* const tail = padded + kMaxReach + cells_;
    std::fill_n(tail, std::min<std::ptrdiff_t>(reach + 2 * kLanes, std::end(padded) - tail), kInf);
    // The usual reaches with the offsets unrolled.
    switch (reach) {
      case 3: CheapestSteps<3>(padded + kMaxReach, cells_, moves + reach, best); break;
      case 4: CheapestSteps<4>(padded + kMaxReach, cells_, moves + reach, best); break;
      case 5: CheapestSteps<5>(padded + kMaxReach, cells_, moves + reach, best); break;
      default: CheapestSteps<0>(padded + kMaxReach, cells_, moves + reach, best, reach); break;
    }
    const float* b = &block_[At(k, c, 0)];
    I4 reached = {0, 0, 0, 0};
    int i = 0;
    for (; i + kLanes <= cells_; i += kLanes) {
      F4 v, hv, bv;
      std::memcpy(&v, &best[i], sizeof v);
      std::memcpy(&hv, &h[i], sizeof hv);
      std::memcpy(&bv, &b[i], sizeof bv);
      const I4 r = v < inf;
      reached |= r;
      const F4 sum = v + (hv + bv);
      v = r ? sum : inf;
      std::memcpy(&next[i], &v, sizeof v);
    }
    bool live = (reached[0] | reached[1] | reached[2] | reached[3]) != 0;
    for (; i < cells_; ++i) {
      next[i] = best[i];
      if (next[i] < kInf) {
        next[i] += h[i] + b[i];
        live = true;
      }
    }
    live_[static_cast<std::size_t>(c)] = live;
  }
}

// The cell of slice k - 1 that cell i of colour c was reached from by
// StepWithinColors: the first of the cheapest, from left to right.
int AutoplayPlanner::FromWithinColors(int k, int c, int i, const float* moves, int reach) const {
  const float* prev = &cost_[At(k - 1, c, 0)];
  float best = kInf;
  int tag = -1;
  for (int d = -reach; d <= reach; ++d) {
    const int j = i + d;
    if (j < 0 || j >= cells_ || prev[j] >= kInf) continue;
    const float v = prev[j] + moves[d + reach];
    if (v < best) {
      best = v;
      tag = c * kMaxCells + j;
    }
  }
  return tag;
}

// The same for a step through gates: every reached cell of every colour
// spreads in turn, colours and then cells in order, and the first cheapest
// arrival wins.
int AutoplayPlanner::FromThroughGates(int k, int nc, int i, unsigned carried, const float* moves, int reach) const {
  float best = kInf;
  int tag = -1;
  for (int c = 0; c < kColors; ++c) {
    if (((carried >> c) & 1u) == 0) continue;
    const float* prev = &cost_[At(k - 1, c, 0)];
    const int lo = std::max(0, i - reach), hi = std::min(cells_ - 1, i + reach);
    for (int j = lo; j <= hi; ++j) {
      if (prev[j] >= kInf) continue;
      const std::int8_t g = gate_[At2(k - 1, j)];
      if ((g >= 0 ? g : c) != nc) continue;
      const float v = prev[j] + moves[i - j + reach];
      if (v < best) {
        best = v;
        tag = c * kMaxCells + j;
      }
    }
  }
  return tag;
}

// A gate moves the path onto the plane of its colour: each reached cell
// spreads to the cells it can run to, on the plane its gate leads to.
void AutoplayPlanner::StepThroughGates(int k, unsigned carried, const float* moves, int reach) {
  auto carries = [carried](int c) { return ((carried >> c) & 1u) != 0; };
  for (int c = 0; c < kColors; ++c)
    if (carries(c)) std::fill_n(cost_.begin() + static_cast<std::ptrdiff_t>(At(k, c, 0)), cells_, kInf);
  for (int c = 0; c < kColors; ++c) {
    if (!carries(c) || !live_[static_cast<std::size_t>(c)]) continue;
    const float* prev = &cost_[At(k - 1, c, 0)];
    for (int j = 0; j < cells_; ++j) {
      if (prev[j] >= kInf) continue;
      const std::int8_t g = gate_[At2(k - 1, j)];
      const int nc = g >= 0 ? g : c;
      float* next = &cost_[At(k, nc, 0)];
      const int lo = std::max(0, j - reach), hi = std::min(cells_ - 1, j + reach);
      const float here = prev[j];
      for (int i = lo; i <= hi; ++i) next[i] = std::min(next[i], here + moves[i - j + reach]);
    }
  }
  const float* h = &hazard_[At2(k, 0)];
  for (int c = 0; c < kColors; ++c) {
    if (!carries(c)) continue;
    float* row = &cost_[At(k, c, 0)];
    const float* b = &block_[At(k, c, 0)];
    bool live = false;
    for (int i = 0; i < cells_; ++i)
      if (row[i] < kInf) {
        row[i] += h[i] + b[i];
        live = true;
      }
    live_[static_cast<std::size_t>(c)] = live;
  }
}

float AutoplayPlanner::PathAt(float s) const {
  const float f = std::clamp(s / s_.slice, 0.0f, static_cast<float>(std::max(0, slices_ - 1)));
  const int k = ToIndex(f);
  const int k1 = std::min(k + 1, slices_ - 1);
  const float t = f - static_cast<float>(k);
  return path_[static_cast<std::size_t>(k)] * (1.0f - t) + path_[static_cast<std::size_t>(k1)] * t;
}

float AutoplayPlanner::Command(const PlanInput& given, float shift) const {
  const PlanInput in = Bounded(given);
  shift = Finite(shift);
  // The body trails its command, so aiming at the plan a little ahead can
  // cut a corner into something the plan goes round. Of the commands along
  // the start of the plan, take the furthest ahead that meets no more than
  // the least any of them (or staying put) meets on the way.
  const float maxX = in.maxX;
  const int lead = std::max(0, RoundToInt(s_.lead / s_.slice));
  float command = in.runnerX;
  float least = SimulatedPenalty(in, own_, in.runnerX, shift);
  // Along a straight stretch of the plan the commands repeat; a repeated
  // one meets what it met before.
  float last_target = in.runnerX, last_penalty = least;
  for (int l = 0; l <= lead; ++l) {
    const float t = PathAt(shift + static_cast<float>(l) * s_.slice);
    const float p = t == last_target ? last_penalty : SimulatedPenalty(in, own_, t, shift);
    last_target = t;
    last_penalty = p;
    if (p <= least + 1e-3f) {
      least = std::min(least, p);
      command = t;
    }
  }
  return std::clamp(command, -maxX, maxX);
}

float AutoplayPlanner::Penalty(int k, int c, float x) const {
  // A body between two cells may touch what either of them meets: the
  // worse one counts (the nearest alone let a command creep into a gate's
  // border a fraction of a cell at a time). Within a tenth of a cell of
  // one, the body is at that cell.
  const float f = (x - x_min_) / cell_;
  const float below = std::floor(f);
  int i0 = FloorToInt(f), i1 = i0 + 1;
  if (f - below < 0.1f) i1 = i0;
  if (f - below > 0.9f) i0 = i1;
  i0 = std::clamp(i0, 0, cells_ - 1);
  i1 = std::clamp(i1, 0, cells_ - 1);
  const float p0 = hazard_[At2(k, i0)] + block_[At(k, c, i0)];
  const float p1 = hazard_[At2(k, i1)] + block_[At(k, c, i1)];
  return std::max(0.0f, std::max(p0, p1));
}

float AutoplayPlanner::SimulatedPenalty(const PlanInput& in, int own, float target, float shift) const {
  // Over the slices the lag matters for: until the body is within a cell
  // of its command, and a little more.
  const float advance = std::max(in.advancePerFrame, 1e-3f);
  const float follow = std::clamp(in.followPerFrame, 0.01f, 1.0f);
  float x = in.runnerX, s = std::max(0.0f, shift);
  int c = own, k = std::min(slices_ - 1, FloorToInt(s / s_.slice));
  const int horizon = std::min(slices_, k + 8);
  // Each slice is counted once, by the worst the body meets on its frames
  // in it: a body still drifting sideways within a slice meets what lies
  // there as surely as one entering it.
  float total = 0.0f;
  float worst = Penalty(k, c, x);
  for (int f = 0; f < 4096 && k < horizon - 1; ++f) {
    x += (target - x) * follow;
    s += advance;
    const int nk = std::min(horizon - 1, FloorToInt(s / s_.slice));
    if (nk == k) {
      worst = std::max(worst, Penalty(k, c, x));
      continue;
    }
    while (k < nk) {
      const int i = std::clamp(RoundToInt((x - x_min_) / cell_), 0, cells_ - 1);
      const std::int8_t g = gate_[At2(k, i)];
      if (g >= 0) c = g;
      total += worst;
      ++k;
      worst = Penalty(k, c, x);
    }
  }
  return total + worst;
}

}  // namespace app
