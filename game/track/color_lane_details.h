#pragma once
// What the track generator tells a platform's lane component: how many lanes
// and rows, which colours, and the layout rules of the platform's kind.
#include <vector>

#include "engine/core/random.h"
#include "game/core/color_lane_types.h"
#include "game/track/platform_type.h"

namespace game {

struct RowLanesGroupData;

struct SingleLaneMultiColorDetails {
  int minCountToWrongColor = 0;
  int maxCountToWrongColor = 0;
  int minWrongColorCount = 0;
  int maxWrongColorCount = 0;
  bool startWithWrongColor = false;
};

// Settings of the spiral-roll pattern (two empty rows between steps).
struct PlatformsDataSpiralRoll {
  int stepLengthMin = 2;
  int stepLengthMax = 3;
  float ratio = 0.5f;
  bool IsSpiralRollPattern() const { return engine::Random::Range(0.0f, 1.0f) < ratio; }
  int GetRandomLength() const { return engine::Random::Range(stepLengthMin, stepLengthMax + 1); }
};

struct ColorLaneDetails {
  int platformNumber = 0;
  PlatformType platformType = PlatformType::Default;
  PlatformType unForcedPlatformType = PlatformType::Default;
  int rowCount = 0;
  int columnCount = 0;
  float rowDistance = 0.0f;
  float columnDistance = 0.0f;
  float columnWidth = 0.0f;
  float rowLength = 0.0f;
  BlockColor mandatoryBCol = BlockColor::Color1;
  std::vector<BlockColor> otherColors;
  bool isTutorial = false;
  bool isBonusPlatform = false;
  ColorBlockHeight pieceHeight = ColorBlockHeight::Default;
  float totalPadding = 0.0f;
  int sectionID = 0;
  bool isWhite = false;
  SingleLaneMultiColorDetails singleLaneDetails;
  PlatformsDataSpiralRoll platformsDataSpiralRoll;
};

// The lane component of a platform template.
class IColorLane {
 public:
  virtual ~IColorLane() = default;
  virtual void Init(const ColorLaneDetails& cld, const RowLanesGroupData* rowLaneGroupData) = 0;
};

}  // namespace game
