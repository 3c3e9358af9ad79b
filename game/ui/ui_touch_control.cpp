/*
 * Turns drags on this surface into two static events shared by all instances: one when a drag
 * begins, one per move with the stored start point.
 */
#include "game/ui/ui_touch_control.h"

namespace game {

engine::Event<>& UITouchControl::onDragStart() {
  static engine::Event<> e;
  return e;
}

UITouchControl::UISwipe& UITouchControl::uiSwipe() {
  static UISwipe e;
  return e;
}

void UITouchControl::OnBeginDrag(const engine::PointerEventData& e) {
  startSwipe = e.press_position;
  onDragStart().Raise();
}

void UITouchControl::OnDrag(const engine::PointerEventData& e) { uiSwipe().Raise(e.position, startSwipe, e.delta); }

}  // namespace game
