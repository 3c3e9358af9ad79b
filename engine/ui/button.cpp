/*
 * Routes pointer clicks and direct presses through one interactable check.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Raise();
}

}  // namespace engine
