/*
 * Lays the colour blocks of one pooled platform and repaints them while the run goes on. Init
 * copies the lane details, applies the overrides, draws colours and then row counts per lane, and
 * starts one of three laying routines; each takes blocks from the pool and hands them to Place,
 * which records them in piecesList. The routines spread their work over frames, so a gate can be
 * passed halfway: repaint_ carries that change to blocks still to come, while the event handlers
 * repaint the listed ones. ResetToDefaults ends the cycle by returning to the pool the blocks this
 * platform still owns.
 */
#include "game/track/color_lane_generator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/kesto_utilities.h"
#include "game/core/object_pool.h"
#include "game/core/spline_helper.h"
#include "game/core/spline_platform.h"
#include "game/core/track_links.h"
#include "game/run/color_block.h"
#include "game/run/game_manager.h"
#include "game/run/power_ups_manager.h"
#include "game/services/ab_test_manager.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

namespace game {
namespace {

// Random integer of [min, max], both included.
int RangeInclusive(int min, int max) { return engine::Random::Range(min, max + 1); }

// False when no GameManager exists, so a lane without a running game is treated as outside fever.
bool InFeverMode() {
  const GameManager* gm = GameManager::Existing();
  return gm && gm->isFeverMode;
}

bool SpiralRollCohort() { return ABTestManager::Instance().SpiralRollControl(); }

// The remaining types either have a routine of their own in Init (BigBlock, SingleLaneMultiColor)
// or lay no blocks, as with an Obstacle whose type is not forced to another.
bool LaysRowsAndLanes(PlatformType t) {
  return t == PlatformType::Default || t == PlatformType::Normal || t == PlatformType::ColorChanger ||
         t == PlatformType::Deceiving;
}

}  // namespace

void ColorLaneGenerator::OnCreate() {
  // Platforms are pooled copies made at start-up: room for a long platform's
  // blocks now, so laying one in play does not grow the lists.
  constexpr std::size_t kPiecesUpFront = 192;
  piecesList.reserve(kPiecesUpFront);
  // ResetToDefaults swaps this list with piecesList, so both need the same room; otherwise the
  // smaller one would grow in play.
  resetPieces_.reserve(kPiecesUpFront);
  ContainerTransform().ReserveChildren(kPiecesUpFront);
  // And for the widest road's lanes and their colours.
  constexpr std::size_t kLanesUpFront = 8;
  _colors.reserve(kLanesUpFront);
  m_RowLaneDetails.reserve(kLanesUpFront);
  _laneDetails.otherColors.reserve(kLanesUpFront);
}

// Every subscription made here is dropped by OnDisable, so a disabled platform no longer repaints
// its blocks.
void ColorLaneGenerator::OnEnable() {
  subscriptions_.Add(ColorChanger::onChangeColor(), this, &ColorLaneGenerator::OnChangeColor);
  subscriptions_.Add(GameManager::onGameEnd(), this, &ColorLaneGenerator::OnGameEnd);
  subscriptions_.Add(GameManager::onFeverMode(), this, &ColorLaneGenerator::OnFeverMode);
  subscriptions_.Add(GameManager::onRevive(), this, &ColorLaneGenerator::OnRevive);
  // Power-ups of other types leave the lanes as they are.
  subscriptions_.Add(PowerUp::onPowerUpTaken(), this, [this](const PowerUpData& data) {
    if (data.type == PowerUpType::SizeUp) ProcessSizeUp(data.sizeUpDistance);
  });
}

void ColorLaneGenerator::OnDisable() { subscriptions_.Clear(); }

// Blocks are parented to this transform and placed in its local space. Before Init has filled
// Container, it falls back to the platform's own transform.
engine::Transform& ColorLaneGenerator::ContainerTransform() const {
  return Container ? Container->GetTransform() : GetTransform();
}

void ColorLaneGenerator::Init(const ColorLaneDetails& cld, const RowLanesGroupData* rowLaneGroupData) {
  if (!Container) Container = &Object();
  // A path already assigned is kept; otherwise the first component that is a spline platform
  // supplies it. Custom positions need no path, so no search is made for them.
  if (!PatternSpline && !ForceCustomPositions) {
    for (auto& c : Object().Components())
      if (auto* sp = dynamic_cast<ISplinePlatform*>(c.get())) {
        PatternSpline = sp->GetMainSpline();
        break;
      }
  }
  // A copy, because the overrides below and later gates change it without touching the caller's
  // details.
  _laneDetails = cld;
  // Keeps the type asked for before ForcePlatform replaces it. Repainted and LayCustomPositions
  // test this one, so a forced platform still follows the colour rules of its original kind.
  _laneDetails.unForcedPlatformType = cld.platformType;

  // The template's forced group wins over the one passed in.
  m_CurrentRowLaneGroupData = forcedGroupDataData ? forcedGroupDataData : rowLaneGroupData;
  static const RowLaneData kPlainLanes{};
  const RowLaneData* drawn = &kPlainLanes;
  if (m_CurrentRowLaneGroupData) {
    // Points at the drawn entry rather than copying it; it is used only until
    // InitializeRowLanesDetails returns, not by the routines that run later.
    drawn = &m_CurrentRowLaneGroupData->GetRandomRowLaneData();
  } else {
    engine::Log::WarningF("Lanes of \"{}\" got no row-lane group; laying plain lanes", Object().Name());
  }
  UseColors = drawn->colorType;

  if (ForcePlatform) _laneDetails.platformType = ForcedPlatformType;
  // A value of zero or less means no override, so that detail keeps what the caller gave. This has
  // to come before the path length, colours and lanes are worked out, since they all read these
  // details.
  if (UseOverrides) {
    if (RowCount > 0) _laneDetails.rowCount = RowCount;
    if (ColumnCount > 0) _laneDetails.columnCount = ColumnCount;
    if (RowDistance > 0.0f) _laneDetails.rowDistance = RowDistance;
    if (ColumnDistance > 0.0f) _laneDetails.columnDistance = ColumnDistance;
    if (ColumnWidth > 0.0f) _laneDetails.columnWidth = ColumnWidth;
  }
  if (ForceHeight) _laneDetails.pieceHeight = ForcedTileHeight;

  // Collected once per copy: the next Init finds the list filled and skips the walk.
  if (CustomPositionsParent && CustomPositions.empty()) {
    std::vector<engine::Transform*> below;
    // Depth first, the parent itself left out.
    std::vector<engine::Transform*> stack(CustomPositionsParent->GetTransform().Children().rbegin(),
                                          CustomPositionsParent->GetTransform().Children().rend());
    while (!stack.empty()) {
      engine::Transform* t = stack.back();
      stack.pop_back();
      CustomPositions.emplace_back(&t->Object());
      // Children are pushed last to first so that they pop in their own order. Below a parent
      // holding A (with A1 and A2) and B, the list becomes A, A1, A2, B; inner nodes count as
      // positions too.
      for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it) stack.push_back(*it);
    }
  }
  if (ForceCustomPositions && CustomPositions.empty()) {
    engine::Log::WarningF("Lanes of \"{}\" force custom positions but have none; laying rows and lanes",
                          Object().Name());
    // Cleared for good on this copy, so LayRowsAndLanes does not hand over to an empty list of
    // positions.
    ForceCustomPositions = false;
  }

  if (AutoAdjustLength && PatternSpline) {
    // Mended: the rows of a gate platform start 1.2 paddings in, so a path
    // cut at one padding plus the rows would end before its last rows.
    // The path is made at least as long as the rows really need.
    const float rows = _laneDetails.rowDistance * static_cast<float>(_laneDetails.rowCount);
    float start = 0.0f;
    if (!IgnorePadding)
      start = _laneDetails.totalPadding * (_laneDetails.platformType == PlatformType::ColorChanger ? 1.2f : 0.5f);
    // With padding 10 and 20 rows 2 apart, the rows take 40. A gate platform starts at 12 and
    // needs 52, more than 10 + 40 = 50, so the path is cut at 52; other platforms start at 5 and
    // get 50.
    PatternSpline->AdjustEndLength(std::max(_laneDetails.totalPadding + rows, start + rows));
  }

  // Forgets a gate passed during the previous use of this copy; otherwise Place would repaint the
  // new blocks with the old pair of colours.
  repaint_ = {};
  // The colours come first because InitializeRowLanesDetails reads them through LaneColor.
  GetColorsForThisLane(_colors);
  InitializeRowLanesDetails(*drawn, m_RowLaneDetails);

  // A routine left from an earlier Init must end first, or two of them would fill the same
  // platform.
  StopAllRoutines();
  laying_.Reset();
  const PlatformType t = _laneDetails.platformType;
  if (LaysRowsAndLanes(t)) {
    laying_ = StartRoutine(LayRowsAndLanes());
  } else if (t == PlatformType::BigBlock) {
    laying_ = StartRoutine(LayCustomPositions());
  } else if (t == PlatformType::SingleLaneMultiColor) {
    laying_ = StartRoutine(LaySingleLane());
  }
}

// Fills the colours that LaneColor hands out by lane index. The list may be shorter than the
// number of lanes, in which case its colours repeat, or longer, in which case the tail goes
// unused.
void ColorLaneGenerator::GetColorsForThisLane(std::vector<BlockColor>& list) {
  const BlockColor m = _laneDetails.mandatoryBCol;
  const auto& o = _laneDetails.otherColors;
  const int c = _laneDetails.columnCount;
  auto randomOther = [&]() -> BlockColor {
    if (o.empty()) {
      // A bonus level's single lane has no other colours, and every lane of
      // a bonus platform takes the mandatory colour anyway (a deceiving run
      // there included).
      if (!_laneDetails.isBonusPlatform)
        engine::Log::WarningF("Lanes of \"{}\" need a wrong colour but got none; using the mandatory one",
                              Object().Name());
      return m;
    }
    return o[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(o.size())))];
  };
  // Takes the others in their given order and stops early when there are too few; a count of zero
  // or less adds nothing.
  auto firstOthers = [&](std::vector<BlockColor>& list, int count) {
    for (int i = 0; i < count && i < static_cast<int>(o.size()); ++i) list.push_back(o[static_cast<std::size_t>(i)]);
  };

  list.clear();
  if (_laneDetails.platformType == PlatformType::Deceiving) {
    // One entry is enough: every lane then gets the same wrong colour.
    list.push_back(randomOther());
  } else {
    switch (UseColors) {
      case ColorType::Default:
        list.push_back(m);
        // The columns do not limit a single lane's colours, so it lists them all.
        if (_laneDetails.platformType == PlatformType::SingleLaneMultiColor) {
          list.insert(list.end(), o.begin(), o.end());
        } else {
          firstOthers(list, c - 1);
        }
        break;
      case ColorType::OnlyPrimaryColor: list.push_back(m); break;
      case ColorType::OnlyWrongColor: list.push_back(randomOther()); break;
      case ColorType::MultipleMandatoryColor: {
        list.push_back(m);
        const int lo = std::min(1, c - 1);
        const int hi = std::max(1, c - 1);
        // The upper bound is excluded, and equal bounds are handled without a draw. With 4 lanes,
        // k is 1 or 2; k = 2 gives three mandatory entries and up to two others, five in all, of
        // which LaneColor reads the first four after any shuffle.
        const int k = lo == hi ? lo : engine::Random::Range(lo, hi);
        for (int i = 0; i < k; ++i) list.push_back(m);
        firstOthers(list, c - k);
        break;
      }
    }
  }
  // The first four platforms keep the mandatory colour on lane 0.
  if (UseColors != ColorType::Default && _laneDetails.platformNumber > 4) KESTO_Utilities::ShuffleList(list);
}

// Wraps around a short list: with two colours, lanes 0 and 2 share the first and lanes 1 and 3 the
// second.
BlockColor ColorLaneGenerator::LaneColor(int lane) const {
  if (_laneDetails.isBonusPlatform || _colors.empty()) return _laneDetails.mandatoryBCol;
  return _colors[static_cast<std::size_t>(lane) % _colors.size()];
}

void ColorLaneGenerator::InitializeRowLanesDetails(const RowLaneData& d, std::vector<RowLaneDetails>& out) const {
  const int lanes = std::max(0, _laneDetails.columnCount);
  const int r = _laneDetails.rowCount;
  // The first lane in the mandatory colour, or -1 when no lane has it. Only this lane is given
  // every row, so that outside bonus platforms one lane of the right colour runs the full length;
  // further lanes of that colour are shortened like the rest.
  int mandatory = -1;
  for (int i = 0; i < lanes && mandatory < 0; ++i)
    if (LaneColor(i) == _laneDetails.mandatoryBCol) mandatory = i;
  out.clear();
  out.reserve(static_cast<std::size_t>(lanes));
  for (int i = 0; i < lanes; ++i) {
    RowLaneDetails lane;
    lane.color = LaneColor(i);
    if (i == mandatory && !_laneDetails.isBonusPlatform) {
      lane.count = r;
      lane.tileCount = RangeInclusive(d.minTileCount, d.maxTileCount);
      lane.height = _laneDetails.platformType == PlatformType::Default ? ColorBlockHeight::Default : d.height;
    } else {
      const float factor = engine::Random::Range(d.minRowCountFactor, d.maxRowCountFactor);
      // Halves go to the even neighbour, as the default rounding mode does.
      lane.count = static_cast<int>(std::nearbyint(static_cast<float>(r) * factor));
      lane.tileCount = d.minTileCount;
      lane.height = ColorBlockHeight::Default;
    }
    out.push_back(lane);
  }
}

// Lanes fan out from the middle, with c the lane and s its side, 1 or -1. With a step of 2, three
// lanes lie at 0, -2 and 2. An even count is shifted by half a step to stay centred: four lanes
// lie at 1, -1, 3 and -3.
float ColorLaneGenerator::GetXOffset(int c, int s) const {
  const int lanes = _laneDetails.columnCount;
  if (lanes == 1 && SingleLaneMiddleOnly) return 0.0f;
  const float step = _laneDetails.columnWidth + _laneDetails.columnDistance;
  float x = static_cast<float>(s) * static_cast<float>((c + 1) / 2) * step;
  if (lanes % 2 == 0) x += step / 2.0f;
  return x;
}

// Plans the next run of wrong colour in block indices, counted from start; the end is the first
// index after the run. With start 0, a count to the wrong colour of 3 and 2 wrong blocks, the run
// begins at 2 and ends at 4.
WrongColorDetails ColorLaneGenerator::GetWrongColorDetails(const SingleLaneMultiColorDetails& details,
                                                           int start) const {
  WrongColorDetails w;
  w.wrongColorCount = RangeInclusive(details.minWrongColorCount, details.maxWrongColorCount);
  if (_laneDetails.isBonusPlatform) {
    w.wrongColorStart = 99;
  } else if (details.startWithWrongColor) {
    w.wrongColorStart = 0;
  } else {
    w.wrongColorStart = start + RangeInclusive(details.minCountToWrongColor, details.maxCountToWrongColor) - 1;
  }
  w.wrongColorEnd = w.wrongColorStart + w.wrongColorCount;
  return w;
}

// Returns null when the pool has no usable block; callers then leave that spot empty and go on.
ColorBlock* ColorLaneGenerator::TakeBlock(engine::Transform& parent) {
  ObjectPool& pool = ObjectPool::Instance();
  engine::SceneObject* obj = pool.GetItemFromPool(ColorBlock::kPoolTag, ColorBlock::kPoolName);
  if (!obj) return nullptr;
  auto* block = obj->GetComponent<ColorBlock>();
  if (!block) {
    engine::Log::ErrorF("Pooled \"{}\" carries no ColorBlock; lanes of \"{}\" skip it", obj->Name(), Object().Name());
    // The object was already taken out, so it goes back before giving up.
    pool.ReturnItemToPool(obj);
    return nullptr;
  }
  obj->GetTransform().SetParent(&parent, true);
  // Pooled blocks are reused, so a scale left from earlier use is overwritten.
  obj->GetTransform().SetLocalScale(glm::vec3(1.0f));
  return block;
}

// Values common to all three routines; the row and coin fields are set by those that lay along a
// path.
ColorBlockDetails ColorLaneGenerator::BaseDetails(BlockColor color) const {
  ColorBlockDetails d;
  d.canCollect = true;
  d.mainColor = color;
  d.isPrimary = color == _laneDetails.mandatoryBCol;
  d.isHelper = _laneDetails.isTutorial;
  d.pieceHeight = _laneDetails.pieceHeight;
  d.width = _laneDetails.columnWidth;
  d.length = _laneDetails.rowLength;
  d.isWhite = _laneDetails.isWhite;
  d.sectionID = _laneDetails.sectionID;
  return d;
}

void ColorLaneGenerator::Place(ColorBlock& block, const ColorBlockDetails& details) {
  // Marks the block as this platform's. OnChangeColor and ResetToDefaults compare this mark to
  // leave alone blocks that another builder has since reused.
  block.platform = &Object();
  if (repaint_.active) {
    ColorBlockDetails d = details;
    // The routines keep passing colours as drawn before the gate, so the change is applied here,
    // block by block.
    std::tie(d.mainColor, d.isPrimary) = Repainted(details.mainColor);
    d.isWhite = false;
    block.Init(d);
  } else {
    block.Init(details);
  }
  piecesList.emplace_back(&block);
}

// Exchanges the old mandatory colour and the gate's colour and leaves others as they are: when a
// gate turns Color1 to Color2, blocks of Color1 become Color2 and the reverse. A deceiving
// platform only turns the old colour into the new one.
std::pair<BlockColor, bool> ColorLaneGenerator::Repainted(BlockColor cur) const {
  const BlockColor p = repaint_.previous, x = repaint_.gate;
  if (_laneDetails.unForcedPlatformType == PlatformType::Deceiving) return {cur == p ? x : cur, false};
  if (cur == x) return {p, true};
  if (cur == p) return {x, false};
  return {cur, false};
}

engine::Routine ColorLaneGenerator::LayRowsAndLanes() {
  co_await engine::EndOfFrame{};
  // The template's positions replace the rows, whatever rows-and-lanes type the platform has.
  if (ForceCustomPositions) {
    co_await LayCustomPositions();
    co_return;
  }
  SplineHelper* path = PatternSpline.Get();
  if (!path) {
    engine::Log::ErrorF("Lanes of \"{}\" have no path to lay their rows on", Object().Name());
    co_return;
  }
  // A reference, not a copy: a gate passed during one of the waits below changes these details
  // under the loop.
  const ColorLaneDetails& ld = _laneDetails;
  const PlatformType type = ld.platformType;
  // Turns distance into a position on the path. If p is 0.01, a start of 5 and row 3 at a row
  // distance of 2 give 0.05 + 0.06 = 0.11.
  const float p = static_cast<float>(path->Travel(1.0f));
  float s0 = 0.0f;
  // The same start as in Init, where the path is cut to length; the two must change together, or
  // the last rows may fall beyond the end.
  if (!IgnorePadding) s0 = ld.totalPadding * (type == PlatformType::ColorChanger ? 1.2f : 0.5f);

  const bool deceiving = type == PlatformType::Deceiving;
  // Integer division leaves 1 or 2, so a deceiving platform drops one of those lanes and lane 0
  // stays.
  const int skipped = deceiving ? engine::Random::Range(100, 299) / 100 : -1;

  float bonusOffset = 0.0f;
  if (ld.isBonusPlatform && type != PlatformType::Default) {
    const int r = engine::Random::Range(0, 300);
    // The three outcomes, middle, right offset and its opposite, each cover 100 of the 300 values.
    bonusOffset = r < 100 ? 0.0f : (r < 200 ? bonusPlatformXOffset : -bonusPlatformXOffset);
  }

  const bool spiral =
      ld.platformsDataSpiralRoll.IsSpiralRollPattern() && !ld.isTutorial && !ld.isBonusPlatform && SpiralRollCohort();
  const int g = ld.platformsDataSpiralRoll.GetRandomLength();
  // First row of the step, which has g rows and an empty row on either side. With k = 3 and g = 2,
  // rows 2 and 5 stay empty and 3 and 4 are laid. At k = 0 there is no row before the step, so
  // only the one after it is empty.
  const int k = RangeInclusive(0, ld.rowCount - g - 1);

  const bool coinsOnBonus = ld.isBonusPlatform && type != PlatformType::Default;
  // A gate passed while laying changes the mandatory colour; the lanes keep
  // the colours they were drawn with and Place repaints them.
  const BlockColor mandatory = ld.mandatoryBCol;
  const float stackStep = EnvironmentGenerator::GetPieceHeight(ld.pieceHeight);
  engine::Transform& container = ContainerTransform();
  int side = 1;
  // The side flips in the loop header, so a lane skipped by continue still uses up its turn and
  // the lanes after it keep their places.
  for (int c = 0; c < static_cast<int>(m_RowLaneDetails.size()); ++c, side = -side) {
    if (deceiving && c == skipped && !spiral) continue;
    const RowLaneDetails lane = m_RowLaneDetails[static_cast<std::size_t>(c)];
    // A tutorial shows only lanes the runner can collect.
    if (ld.isTutorial && lane.color != mandatory) continue;
    const float x = ld.isBonusPlatform ? bonusOffset : GetXOffset(c, side);
    for (int r = 0; r < lane.count; ++r) {
      for (int t = 0; t < lane.tileCount; ++t) {
        if (spiral && (r == k - 1 || r == k + g)) continue;
        const SplineResult at = path->GetEvaluatedResult(p * s0 + p * static_cast<float>(r) * ld.rowDistance);
        ColorBlock* block = TakeBlock(container);
        if (block) {
          engine::Transform& bt = block->GetTransform();
          // The lane offset and the stack height are added after the conversion, so they run along
          // the container's axes, not those of the path.
          bt.SetLocalPosition(container.InverseTransformPoint(at.position) +
                              glm::vec3(x, stackStep * static_cast<float>(t), 0.0f));
          bt.SetRotation(IgnoreRotation ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : at.rotation);
          ColorBlockDetails d = BaseDetails(lane.color);
          d.pieceHeight = ForceHeight ? ld.pieceHeight : lane.height;
          d.haveCoins = coinsOnBonus || InitCoinsPerTile;
          d.horizontalCoins = coinsOnBonus ? 2 : HorizontalCoins;
          d.verticalCoins = coinsOnBonus ? 2 : VerticalCoins;
          d.currentRow = r + 1;
          d.rowCount = ld.rowCount;
          Place(*block, d);
        }
        // The first four platforms are laid without a pause; from the fifth on, each block costs a
        // frame, so 3 lanes of 10 single-tile rows take 30 frames.
        if (ld.platformNumber > 4) co_await engine::NextFrame{};
      }
    }
  }
  co_await engine::NextFrame{};
}

engine::Routine ColorLaneGenerator::LayCustomPositions() {
  co_await engine::EndOfFrame{};
  BlockColor color = _laneDetails.mandatoryBCol;
  // Mended: the blocks of an obstacle platform show the free line past the
  // obstacles, so they have the runner's colour there (the mandatory one,
  // repainted with the rest when a gate of the section is passed); a lane
  // colour drawn from the level's row-lane data led into wrong colours.
  const bool guide = _laneDetails.unForcedPlatformType == PlatformType::Obstacle;
  if (!guide && UseColors != ColorType::Default && !_colors.empty())
    color = _colors[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_colors.size())))];
  // The loop waits between blocks, and a copy keeps it valid if the member list changes meanwhile.
  const auto positions = CustomPositions;
  for (const auto& pos : positions) {
    if (!pos) continue;
    // Each block hangs on its own position object instead of the container, hence the zero local
    // position.
    if (ColorBlock* block = TakeBlock(pos->GetTransform())) {
      block->GetTransform().SetLocalPosition(glm::vec3(0.0f));
      ColorBlockDetails d = BaseDetails(color);
      Place(*block, d);
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine ColorLaneGenerator::LaySingleLane() {
  co_await engine::EndOfFrame{};
  SplineHelper* path = PatternSpline.Get();
  if (!path) {
    engine::Log::ErrorF("Lanes of \"{}\" have no path to lay their rows on", Object().Name());
    co_return;
  }
  const ColorLaneDetails& ld = _laneDetails;
  const float p = static_cast<float>(path->Travel(1.0f));
  const float s0 = IgnorePadding ? 0.0f : ld.totalPadding * 0.5f;
  const bool coinsOnBonus = ld.isBonusPlatform && ld.platformType != PlatformType::Default;
  // As drawn: a gate passed while laying changes them, and Place repaints.
  const BlockColor mandatory = ld.mandatoryBCol;
  // Only the first wrong colour is laid: kept as a value, not a copy of the list.
  const bool hasOthers = !ld.otherColors.empty();
  const BlockColor firstOther = hasOthers ? ld.otherColors.front() : ld.mandatoryBCol;
  engine::Transform& container = ContainerTransform();
  // Counts rows along the path, while r counts blocks. Free rows advance only z, so the blocks can
  // reach further than rowCount rows.
  int z = 0;
  bool inRun = false;
  // With a run from 2 to 4, blocks 0 and 1 lie on rows 0 and 1, row 2 is free, blocks 2 and 3 take
  // rows 3 and 4 in the wrong colour, block 4 takes row 5 in the mandatory one, and row 6 is free.
  WrongColorDetails run = GetWrongColorDetails(ld.singleLaneDetails, 0);
  for (int r = 0; r < ld.rowCount; ++r) {
    // Reads z at the time of the call, so it must be called again once a free row has moved z.
    auto pointAt = [&] { return path->GetEvaluatedResult(p * s0 + ld.rowDistance * p * static_cast<float>(z)); };
    SplineResult at = pointAt();
    if (r == run.wrongColorStart) {
      // One free row before the run.
      inRun = true;
      ++z;
      at = pointAt();
    } else if (r == run.wrongColorEnd) {
      // This block closes the run; a free row follows it.
      inRun = false;
      ++z;
      run = GetWrongColorDetails(ld.singleLaneDetails, r);
    }
    if (ColorBlock* block = TakeBlock(container)) {
      engine::Transform& bt = block->GetTransform();
      bt.SetLocalPosition(container.InverseTransformPoint(at.position));
      // These blocks follow the container's orientation, not the path's rotation as in
      // LayRowsAndLanes.
      bt.SetLocalEulerAngles(glm::vec3(0.0f));
      BlockColor color = mandatory;
      // Without another colour, and on bonus or tutorial platforms, the run keeps its gaps but not
      // its wrong colour.
      if (inRun && !ld.isBonusPlatform && !ld.isTutorial && hasOthers) color = firstOther;
      ColorBlockDetails d = BaseDetails(color);
      d.haveCoins = coinsOnBonus || InitCoinsPerTile;
      d.horizontalCoins = coinsOnBonus ? 0 : HorizontalCoins;
      d.verticalCoins = coinsOnBonus ? 0 : VerticalCoins;
      d.currentRow = r + 1;
      d.rowCount = ld.rowCount;
      Place(*block, d);
    }
    ++z;
    co_await engine::NextFrame{};
  }
}

// Measured along z only, so sideways offset does not matter. Without a runner it is infinite,
// which fails the finite range checks and leaves the blocks unpainted.
float ColorLaneGenerator::ZDistanceToRunner() const {
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  if (!runner) return std::numeric_limits<float>::infinity();
  return std::fabs(GetTransform().Position().z - runner->GetTransform().Position().z);
}

void ColorLaneGenerator::OnChangeColor(BlockColor color, int sectionID) {
  if (sectionID != _laneDetails.sectionID || !_laneDetails.isWhite) return;
  const BlockColor previous = _laneDetails.mandatoryBCol;
  // Set before any repainting, because TurnToMandatoryColor reads the colour from here.
  _laneDetails.mandatoryBCol = color;
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  _laneDetails.otherColors = gen.GetAvailaibleColors(_laneDetails.columnCount - 1, {color});
  if (InFeverMode() &&
      ZDistanceToRunner() <= static_cast<float>(GameManager::GetFeverModeParams().totalDistancetoBeInvolved)) {
    // Mended: near a fevered runner the lanes hold one colour, the one fever
    // turned them to. Left so, they would be the runner's old colour once
    // fever ends, a whole road of wrong blocks; they take the new one.
    TurnToMandatoryColor();
    return;
  }
  // The blocks still to come on a platform that is being laid follow too
  // (the newest platform can still be laying when its gate is passed).
  repaint_ = {true, previous, color};
  // Works on a copy, so changes to piecesList while blocks update cannot break the loop.
  const auto pieces = piecesList;
  for (const auto& ref : pieces) {
    ColorBlock* b = ref.Get();
    // Pieces the runner has taken, or that another builder has reused,
    // are no longer this platform's to repaint.
    if (!b || b->isStackPiece || b->Platform() != &Object()) continue;
    const auto [c, primary] = Repainted(b->CurrentColor());
    b->UpdateColorBlock(c, primary);
  }
}

void ColorLaneGenerator::TurnToMandatoryColor() {
  const auto pieces = piecesList;
  for (const auto& ref : pieces)
    if (ColorBlock* b = ref.Get(); b && !b->isStackPiece) b->ChangeToColor(_laneDetails.mandatoryBCol);
}

// Laying stops where it is; blocks already placed stay listed until ResetToDefaults.
void ColorLaneGenerator::OnGameEnd() {
  StopAllRoutines();
  laying_.Reset();
}

void ColorLaneGenerator::OnFeverMode(bool isFever) {
  if (!isFever) return;
  if (ZDistanceToRunner() <= static_cast<float>(GameManager::GetFeverModeParams().totalDistancetoBeInvolved))
    TurnToMandatoryColor();
}

void ColorLaneGenerator::OnRevive(const ReviveDetails& details) {
  engine::SceneObject* runner = TrackLinks::localPlayer.Get();
  if (!runner) return;
  // Uses the full distance in space, unlike the fever and size-up checks, which compare z alone.
  if (glm::distance(GetTransform().Position(), runner->GetTransform().Position()) <= details.distanceInvolved)
    TurnToMandatoryColor();
}

void ColorLaneGenerator::ProcessSizeUp(float sizeUpDistance) {
  if (ZDistanceToRunner() <= sizeUpDistance) TurnToMandatoryColor();
}

void ColorLaneGenerator::ResetToDefaults() {
  // Stops laying before the list is emptied, so that no routine adds blocks to a platform being
  // given back.
  StopAllRoutines();
  laying_.Reset();
  // The list is swapped out (returning a block may touch it) into one kept
  // for this, so the reset allocates nothing once both have grown.
  std::vector<engine::Ref<ColorBlock>>& pieces = resetPieces_;
  pieces.clear();
  pieces.swap(piecesList);
  ObjectPool* pool = ObjectPool::Existing();
  for (const auto& ref : pieces) {
    ColorBlock* b = ref.Get();
    // Blocks in the runner's stack or reused elsewhere are only dropped from the list; returning
    // them would take them from their present user.
    if (!b || b->isStackPiece || b->Platform() != &Object()) continue;
    if (pool) pool->ReturnItemToPool(&b->Object());
  }
  pieces.clear();
  // The grown room goes back to the list that fills again.
  if (piecesList.empty()) piecesList.swap(pieces);
}

}  // namespace game
