#pragma once
// The base of controls (buttons, sliders): an interactable flag combined with
// the canvas groups above, and a colour tint on a target graphic for the
// normal, pressed and disabled looks.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace engine {

struct ColorBlock {
  glm::vec4 normal{1.0f};
  glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition { None, ColorTint };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // The own flag, every canvas group above, and the component enabled.
  bool IsInteractable() const;

  // The graphic tinted by state; the first graphic on the object when unset.
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g) {
    target_graphic_ = g;
    UiChanged(Object());
  }
  Transition GetTransition() const { return transition_; }
  void SetTransition(Transition t) { SetUiValue(Object(), transition_, t); }
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& c) {
    colors_ = c;
    UiChanged(Object());
  }

  // Pressed and still under the finger.
  bool IsPressed() const { return pressed_ && inside_; }

  // Writes the tint for the current state; the UI system calls it in every
  // layout (canvas groups can change interactability at any time).
  void RefreshTint();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerEnter(const PointerEventData& e) override;
  void OnPointerExit(const PointerEventData& e) override;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  Ref<Graphic> target_graphic_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  bool pressed_ = false;
  bool inside_ = false;
};

}  // namespace engine
