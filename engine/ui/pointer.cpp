/*
 * Converts from window pixels, since position holds only default canvas coordinates.
 */
#include "engine/ui/pointer.h"

#include "engine/ui/canvas.h"

namespace engine {

glm::vec2 PointerEventData::PositionIn(const Canvas& canvas) const {
  return canvas.WindowToCanvas(window_position, viewport);
}

}  // namespace engine
