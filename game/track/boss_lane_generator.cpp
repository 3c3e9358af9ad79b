/*
 * Lays each boss drop as a block of tiles and later gives them back to the pool. GenerateLanes
 * draws a row count and a lane count, then picks a cell and a colour for each lane without
 * repeats, and GenerateTile sends each tile flying from the boss to its place on the path. The
 * tiles are remembered in m_ColorBlocks, which both OnRevive and ResetToDefaults go through,
 * leaving alone stacked pieces and tiles that now belong to another platform. SetPath has to come
 * before a drop, or nothing is laid.
 */
#include "game/track/boss_lane_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/constants.h"
#include "game/core/list_extensions.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/core/track_links.h"
#include "game/run/boss_manager.h"
#include "game/run/color_block.h"
#include "game/run/player_controller.h"
#include "game/track/environment_generator.h"

namespace game {

namespace LaneGeneration = Constants::Boss::LaneGeneration;

// Positions fan out from the centre, odd ones to the plus side and even ones to the minus side.
// With a pitch of tileWidth + gap, three lanes give 0, -1 and +1 pitches. An even count is shifted
// by half a pitch to stay centred: four lanes give 0.5, -0.5, 1.5 and -1.5.
BossCell BossCell::Make(int lanes, int i, float tileWidth, float gap) {
  const int m = i / 2;
  const float s = i % 2 == 1 ? 1.0f : -1.0f;
  BossCell c;
  c.XOffset = s * static_cast<float>(m) * (tileWidth + gap);
  if (lanes % 2 == 0) c.XOffset += (gap + tileWidth) * 0.5f;
  return c;
}

engine::Event<ColorBlockHeight>& BossLaneGenerator::EventOnColorTileGenerated() {
  static engine::Event<ColorBlockHeight> e;
  return e;
}

std::vector<BossCell> BossLaneGenerator::FillBossCells(int lanes, float tileWidth, float gap) {
  std::vector<BossCell> cells;
  // A negative count would turn into a huge size here, so it is held at 0; the loop then adds
  // nothing.
  cells.reserve(static_cast<std::size_t>(std::max(lanes, 0)));
  for (int i = 1; i <= lanes; ++i) cells.push_back(BossCell::Make(lanes, i, tileWidth, gap));
  return cells;
}

int BossLaneGenerator::MaxRowsAt(float percent, int maxRowCount) {
  // The share of the path still ahead, divided by the padding, is the number of rows that fit. At
  // the very end this is 0, and the clamp lifts it to the least count.
  const int fit = static_cast<int>(std::floor((1.0f - percent) / LaneGeneration::c_PADDING));
  // A row count below the least one asks for nothing shorter than it.
  const int hi = std::max(maxRowCount, LaneGeneration::c_MIN_ROW_COUNT);
  return std::clamp(fit, LaneGeneration::c_MIN_ROW_COUNT, hi);
}

void BossLaneGenerator::OnCreate() {
  // Heard from creation on, also while the platform waits in the pool.
  life_.Add(PlayerController::EventOnPlayerRevive(), this, &BossLaneGenerator::OnRevive);
}

void BossLaneGenerator::OnDestroy() {
  life_.Clear();
  EventOnColorTileGenerated().Clear();
}

void BossLaneGenerator::GenerateLanes(float percent, BlockColor color, const glm::vec3& bossPosition,
                                      const GenerationData& data) {
  SplineHelper* spline = m_Spline.Get();
  if (!spline) {
    engine::Log::Warning("A boss drop reached a platform whose boss lanes have no path; it lays nothing");
    return;
  }
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  const int n = gen.GetColumnCount(false);
  // The upper bound of the integer Range is exclusive, hence the + 1 to let the largest count be
  // drawn.
  const int rows = engine::Random::Range(LaneGeneration::c_MIN_ROW_COUNT, MaxRowsAt(percent, data.maxRowCount) + 1);
  // Counts the rows of one lane, not all tiles laid: just the boss's own lane raises the tile
  // event, once per row.
  BossManager::Instance().blockCount += rows;

  std::vector<BlockColor> colors{BlockColor::Color1, BlockColor::Color2, BlockColor::Color3, BlockColor::Color4};
  std::vector<BossCell> cells = FillBossCells(n, EnvironmentGenerator::GetTileWidth(n),
                                              EnvironmentGenerator::GetColumnDistance(n));
  int least = data.minColumnCount;
  if (least > n) {
    // Mended: more lanes than the level has cannot be laid; drawing past
    // the cells would read past the list.
    engine::Log::WarningF("The boss asks for at least {} lanes but this level has {}; it lays {}", least, n, n);
    least = n;
  }
  // At least one lane is asked for, so the boss's own colour is laid whenever there is a cell for
  // it.
  least = std::max(least, 1);
  const int lanes = engine::Random::Range(least, n + 1);
  // Rows run along the platform's local z from the boss, 3 apart: a boss at 10 gives rows at 10,
  // 13 and 16, each turned into a path percent by Travel.
  const float startZ = GetTransform().InverseTransformPoint(bossPosition).z;
  for (int k = 0; k < lanes && !cells.empty(); ++k) {
    const auto cell = cells.begin() + engine::Random::Range(0, static_cast<int>(cells.size()));
    BlockColor laneColor = color;
    if (k > 0) {
      // Each lane uses up its colour, so when the boss's colour is one of the four, a drop stops
      // after four lanes however many were drawn.
      if (colors.empty()) break;
      laneColor = ListExtensions::Random(colors);
    }
    for (int j = 0; j < rows; ++j) {
      const float along = 3.0f * static_cast<float>(j) + startZ;
      GenerateTile(static_cast<float>(spline->Travel(along)), laneColor, cell->GetXOffset(), bossPosition, k == 0,
                   0.1f * static_cast<float>(j));
    }
    // Erased only after the rows are laid, because they read the offset through this iterator.
    cells.erase(cell);
    std::erase(colors, laneColor);
  }
}

void BossLaneGenerator::GenerateTile(float percent, BlockColor color, float xOffset, const glm::vec3& start,
                                     bool ownLane, float delay) {
  SplineHelper* spline = m_Spline.Get();
  const SplineResult s = spline->GetEvaluatedResult(percent);
  engine::Transform& self = GetTransform();
  const glm::vec3 local = self.InverseTransformPoint(s.position);
  ColorBlock* tile = EnvironmentGenerator::Instance().CreateNoLaneTiles(ColorBlockHeight::Default, color);
  if (!tile) return;
  engine::Transform& t = tile->GetTransform();
  t.SetParent(&self, true);
  t.SetLocalScale(glm::vec3(0.0f));
  // It starts at the boss and flies to its place.
  t.SetLocalPosition(self.InverseTransformPoint(start));
  // The target is in the platform's space, and the lane offset goes along the platform's x axis,
  // whatever way the path turns at that point.
  tile->ProcessBossAnimation({local.x + xOffset, local.y + 0.1f, local.z}, delay);
  t.SetRotation(s.rotation);
  // Both clean-up paths compare this owner with their own object before they return a tile.
  tile->platform = &Object();
  m_ColorBlocks.emplace_back(tile);
  if (ownLane) EventOnColorTileGenerated().Raise(ColorBlockHeight::Default);
}

void BossLaneGenerator::OnRevive(SplineHelper*, const ReviveDetails& details) {
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  if (!runner) return;
  // Only platforms within the revive's reach of the runner are cleared; those farther off keep
  // their tiles.
  if (glm::distance(GetTransform().Position(), runner->GetTransform().Position()) > details.distanceInvolved) return;
  ObjectPool& pool = ObjectPool::Instance();
  std::erase_if(m_ColorBlocks, [&pool, this](engine::Ref<ColorBlock>& r) {
    ColorBlock* b = r.Get();
    if (!b) return true;
    // A tile lent again since belongs to another platform now: forget it.
    if (b->Platform() != &Object()) return true;
    // A stacked piece stays in the list, so it is looked at again by a later revive or reset.
    if (b->IsStackPiece()) return false;
    if (!pool.IsIdle(b->Object())) pool.ReturnItemToPool(&b->Object());
    return true;
  });
}

void BossLaneGenerator::ResetToDefaults() {
  // The list is emptied before any tile goes back, so a call that reaches this object during a
  // return finds nothing to return twice.
  auto tiles = std::move(m_ColorBlocks);
  m_ColorBlocks.clear();
  // Without a pool there is nowhere to return the tiles to, and they are simply forgotten.
  ObjectPool* pool = ObjectPool::Existing();
  if (!pool) return;
  for (auto& r : tiles) {
    ColorBlock* b = r.Get();
    if (!b || b->IsStackPiece() || b->Platform() != &Object()) continue;
    if (!pool->IsIdle(b->Object())) pool->ReturnItemToPool(&b->Object());
  }
}

}  // namespace game
