#pragma once
// The boss's tile lanes on a platform: each drop the boss hands the
// platform lays a few rows in a few lanes, one lane in the boss's colour and
// the others in other colours, the tiles popping out of the boss and flying
// to their places. The platform gives them back when it is recycled, apart
// from those the runner has stacked.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/core/boss_data.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"
#include "game/track/platform_v2.h"

namespace game {

class ColorBlock;
class SplineHelper;
struct ReviveDetails;

// One lane position of a drop: its sideways offset from the centre line.
struct BossCell {
  float XOffset = 0.0f;
  // Position i (1-based) of n lanes of tiles w wide with gaps g between.
  static BossCell Make(int lanes, int i, float tileWidth, float gap);
  float GetXOffset() const { return XOffset; }
};

class BossLaneGenerator final : public engine::Component, public IBossLaneGenerator, public IResetToDefaults {
 public:
  // Raised for every tile of the boss's own lane.
  static engine::Event<ColorBlockHeight>& EventOnColorTileGenerated();

  engine::Ref<SplineHelper> m_Spline;
  std::vector<engine::Ref<ColorBlock>> m_ColorBlocks;

  // The n cells of a drop over n lanes, in the order of their numbers.
  static std::vector<BossCell> FillBossCells(int lanes, float tileWidth, float gap);
  // The largest row count a drop at this percent of the path may draw:
  // drops near the end of the path get shorter.
  static int MaxRowsAt(float percent, int maxRowCount);

  // IBossLaneGenerator
  void SetPath(SplineHelper* path) override { m_Spline = path; }
  void ResetLanes() override { ResetToDefaults(); }
  void GenerateLanes(float percent, BlockColor color, const glm::vec3& bossPosition,
                     const GenerationData& data) override;

  void ResetToDefaults() override;
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void GenerateTile(float percent, BlockColor color, float xOffset, const glm::vec3& start, bool ownLane,
                    float delay);
  void OnRevive(SplineHelper* spline, const ReviveDetails& details);
  engine::Subscriptions life_;
};

}  // namespace game
