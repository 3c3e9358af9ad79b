/*
 * Updates the string and font size, bumping the revision only when the value differs.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

void Text::SetText(std::string_view text) {
  if (text == text_) return;
  text_.assign(text);
  ++revision_;
}

void Text::SetFontSize(float size) {
  // The negated test refuses NaN as well as negative sizes.
  if (!(size >= 0.0f) || std::isinf(size)) {
    Log::WarningF("Text '{}': font size {} is invalid, keeping {}", Object().Name(), size, font_size_);
    return;
  }
  if (size == font_size_) return;
  font_size_ = size;
  ++revision_;
}

}  // namespace engine
