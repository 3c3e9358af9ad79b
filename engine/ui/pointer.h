#pragma once
// Pointer events of the UI and the handler interfaces components implement
// to receive them. A handler is found by walking up from the element under
// the pointer to the first object with an enabled component implementing the
// interface; every such component on that object is called.
//
// Routing (one finger):
// - down goes to the handler above the element under the pointer; that
//   object is the press target;
// - up goes to the press target, wherever the pointer is then;
// - click goes to the press target when up lands on it (its handler is the
//   same object) and no drag took the press over;
// - enter/exit follow the element under the pointer while the finger is on
//   the screen; lifting the finger exits everything it was over;
// - a drag starts once the pointer has moved past a small threshold; if the
//   drag handler is not the press target (a scroll view behind a button),
//   the press target gets its up at that moment and no click.
#include <glm/glm.hpp>

#include "engine/core/ref.h"

namespace engine {

class Canvas;
class SceneObject;

struct PointerEventData {
  glm::vec2 window_position{0.0f};  // pixels, origin top-left
  glm::vec2 press_window_position{0.0f};
  glm::vec4 viewport{0.0f};  // x, y (from top-left), w, h in pixels
  // Position and this event's movement in the default 1080 x 1920 canvas
  // space (origin lower-left).
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};
  glm::vec2 press_position{0.0f};
  Ref<SceneObject> press_target;    // the object that got down
  Ref<SceneObject> current_target;  // the graphic under the pointer
  bool dragging = false;
  // A potential-drag handler clears this to drag from the first movement
  // (a slider follows the finger at once).
  bool use_drag_threshold = true;

  // The pointer in a given canvas's space.
  glm::vec2 PositionIn(const Canvas& canvas) const;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEventData& e) = 0;
};
// Sent on down to the object that would take a drag (lets a scroll view
// stop its glide when touched).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
