#pragma once
// Where the test bot runs: the road ahead is cut into slices along the path
// and cells across it; every cell is scored by what the runner would touch
// there (blocks of its colour are worth taking, other colours cost a piece,
// obstacles and bridge edges end the run), and the cheapest path the runner
// can actually follow through the grid wins. Colour gates change the colour
// a path carries from the slice after them on, so the plan picks gates by
// the blocks that follow them.
//
// Pure logic with no game types, so it can be checked on hand-made roads.
// Buffers are sized once; planning allocates nothing.
#include <array>
#include <cstdint>
#include <vector>

namespace app {

// Pickups (coins, diamonds, letters, power-ups) are worth a little whatever
// the colour: taken on the way, never at a block's cost.
enum class PlanKind : std::uint8_t { Block, Obstacle, StackObstacle, Bridge, Gate, Pickup };

// One thing on the road in the runner's path frame: x sideways (the axis of
// the follower's offset, right positive), s ahead of the runner's body.
struct PlanItem {
  PlanKind kind = PlanKind::Block;
  int color = 0;  // blocks and gates
  float x0 = 0.0f, x1 = 0.0f;
  float s0 = 0.0f, s1 = 0.0f;
};

struct PlanInput {
  float runnerX = 0.0f;             // where the runner's body is now, sideways
  float maxX = 0.0f;                // the follower's sideways bound
  float collectorHalfWidth = 0.5f;  // what touches blocks
  float bodyHalfWidth = 0.45f;      // what touches obstacles, gates and bridge edges
  int color = 0;
  int pieces = 0;             // entries on the stack: a wrong colour with none left loses the run
  bool protectedRun = false;  // fever, shield or size-up: other colours do nothing
  bool seekWrong = false;     // take a wrong colour on purpose (tests of the stack)
  // Lose the run on purpose (tests of the lost run): obstacles and wrong
  // colours are sought, own colours left, until the run is lost.
  bool seekLoss = false;
  // How the runner follows a command: it runs this far each frame and its
  // body closes this share of the gap to the commanded offset each frame.
  float advancePerFrame = 0.5f;
  float followPerFrame = 0.25f;
};

class AutoplayPlanner {
  // Tests read the painted grid to check the search on it.
  friend struct AutoplayPlannerProbe;

 public:
  static constexpr int kColors = 5;
  static constexpr int kMaxCells = 129;
  static constexpr int kMaxSlices = 96;
  static constexpr int kMaxReach = 16;  // cells a slice

  struct Settings {
    float lookahead = 60.0f;  // world units along the path
    float slice = 1.0f;
    float cell = 0.25f;
    // How far the runner can move sideways while it runs one slice.
    float maxSideStepPerSlice = 1.0f;
    // The runner trails its commanded offset: steering aims at the plan this
    // far ahead.
    float lead = 2.0f;
    // Scores (costs are positive, gains negative).
    float blockGain = 4.0f;
    float pickupGain = 1.0f;
    float wrongCost = 60.0f;
    float fatalCost = 10000.0f;
    float stackObstacleCost = 150.0f;
    // A body across two gates may take either colour (or both, one after
    // the other): nearly as bad as a wrong colour with nothing to lose.
    float splitGateCost = 3000.0f;
    float moveCost = 0.3f;  // per unit sideways, so the plan does not wander
    // Hazards are widened by this much each side: the runner never sits
    // exactly where it was told.
    float safety = 0.15f;
  };

  AutoplayPlanner();
  explicit AutoplayPlanner(const Settings& s);

  // The sideways offset to steer to now.
  float Plan(const PlanInput& in, const std::vector<PlanItem>& items);
  // The offset to steer to from the last plan once the runner has run
  // `shift` further (planning every frame is not needed at 60 frames a
  // second). The input's colour must be the planned one.
  float Command(const PlanInput& in, float shift) const;

  // The last plan: the runner's sideways position per slice, its cost, and
  // the colour it carries at the end.
  int Slices() const { return slices_; }
  float PathX(int slice) const { return path_[static_cast<std::size_t>(slice)]; }
  float LastCost() const { return last_cost_; }
  int EndColor() const { return end_color_; }
  const Settings& GetSettings() const { return s_; }

 private:
  std::size_t At(int k, int c, int i) const {
    return (static_cast<std::size_t>(k) * kColors + static_cast<std::size_t>(c)) * kMaxCells +
           static_cast<std::size_t>(i);
  }
  std::size_t At2(int k, int i) const { return static_cast<std::size_t>(k) * kMaxCells + static_cast<std::size_t>(i); }
  // Cells whose span [x - half, x + half] overlaps [x0, x1].
  bool CellRange(float x0, float x1, float half, int& lo, int& hi) const;
  bool SliceRange(float s0, float s1, int& lo, int& hi) const;
  // Penalties (costs above zero) the body meets over the next slices when
  // it is told to go to `target` now.
  float SimulatedPenalty(const PlanInput& in, int own, float target, float shift) const;
  // One slice of the search, from slice k - 1 to slice k.
  void StepWithinColors(int k, unsigned carried, const float* moves, int reach);
  void StepThroughGates(int k, unsigned carried, const float* moves, int reach);
  // The cell (colour * kMaxCells + cell) of slice k - 1 a step reached cell
  // i of colour c of slice k from; -1 when none did.
  int FromWithinColors(int k, int c, int i, const float* moves, int reach) const;
  int FromThroughGates(int k, int c, int i, unsigned carried, const float* moves, int reach) const;
  float PathAt(float s) const;
  float Penalty(int k, int c, float x) const;

  Settings s_;
  int slices_ = 0;
  int cells_ = 1;
  float x_min_ = 0.0f;
  float cell_ = 0.25f;
  std::vector<float> hazard_;       // [slice][cell]
  std::vector<float> block_;        // [slice][colour][cell]
  std::vector<std::int8_t> gate_;   // [slice][cell]: gate colour, -1 none
  std::vector<float> cost_;         // [slice][colour][cell]: best cost to reach
  std::array<bool, kMaxSlices> gated_{};  // [slice]: a gate lies in it
  std::vector<float> path_;
  // Colours whose plane of the slice searched last has a reached cell.
  std::array<bool, kColors> live_{};
  float last_cost_ = 0.0f;
  int own_ = 0;
  int end_color_ = 0;
};

}  // namespace app
