/*
 * Checks fill settings before storing them; rejected input is logged rather than thrown.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  // std::clamp would let NaN through.
  if (std::isnan(amount)) {
    Log::WarningF("Image '{}': fill amount is not a number, keeping {}", Object().Name(), fill_amount_);
    return;
  }
  fill_amount_ = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetFillOrigin(int origin) {
  // Set the method first: origin 3 passes under Radial360 but becomes 0 under Horizontal.
  const int count = fill_method_ == FillMethod::Radial360 ? 4 : 2;
  if (origin < 0 || origin >= count) {
    Log::WarningF("Image '{}': fill origin {} is out of range for its fill method, using 0", Object().Name(), origin);
    origin = 0;
  }
  fill_origin_ = origin;
}

}  // namespace engine
