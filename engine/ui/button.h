#pragma once
// A button: raises onClick when a press is released over it while it is
// interactable.
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button final : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;

  void OnPointerClick(const PointerEventData& e) override;
  // What a tap does, for code paths that press the button themselves.
  void Press();
};

}  // namespace engine
