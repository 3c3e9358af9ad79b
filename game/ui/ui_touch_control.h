#pragma once
// The in-run display's drag surface: tells who listens where a drag began
// and how it moves. Steering does not depend on it (the runner reads the
// pointer itself).
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/pointer.h"

namespace game {

class UITouchControl final : public engine::Component, public engine::IBeginDragHandler, public engine::IDragHandler {
 public:
  // (pointer position, where the drag started, this step's movement), all
  // in canvas units.
  using UISwipe = engine::Event<glm::vec2, glm::vec2, glm::vec2>;
  static engine::Event<>& onDragStart();
  static UISwipe& uiSwipe();

  glm::vec2 startSwipe{0.0f};

  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
};

}  // namespace game
