#pragma once
// What the generator tells a platform it places: its number and kind, the
// path before it and the scenery to lay beside it.
#include "game/core/spline_platform.h"
#include "game/track/platform_type.h"
#include "game/track/zoning_art_data.h"

namespace game {

struct SplinePlatformDetails {
  int platformNumber = 0;
  PlatformType platformType = PlatformType::Default;
  SplineHelper* prevSpline = nullptr;
  const ZoningArtData* artData = nullptr;
  bool setDirty = false;
};

}  // namespace game
