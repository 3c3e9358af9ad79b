/*
 * Tracks whether the control is pressed and whether the pointer is inside, and writes the matching
 * tint to the target graphic. The pointer handlers update their flag first and then call
 * RefreshTint, which reads it.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  SetUiValue(Object(), interactable_, on);
  if (!on) pressed_ = false;
  RefreshTint();
}

bool Selectable::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && ResolveGroups(Object()).interactable;
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = target_graphic_.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::RefreshTint() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  if (transition_ != Transition::ColorTint) {
    g->SetTint(glm::vec4(1.0f));
    return;
  }
  // Checked first, so a disabled look wins over a press still being held.
  if (!IsInteractable()) {
    g->SetTint(colors_.disabled);
  } else if (IsPressed()) {
    g->SetTint(colors_.pressed);
  } else {
    g->SetTint(colors_.normal);
  }
}

void Selectable::OnPointerDown(const PointerEventData&) {
  if (IsInteractable()) {
    pressed_ = true;
    // IsPressed needs both flags, so a press counts even if no enter event came before it.
    inside_ = true;
  }
  RefreshTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  RefreshTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  inside_ = true;
  RefreshTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  // The press itself is kept, so sliding back in shows the pressed look again.
  inside_ = false;
  RefreshTint();
}

void Selectable::OnEnable() { UiChanged(Object()); }

void Selectable::OnDisable() {
  pressed_ = false;
  inside_ = false;
  UiChanged(Object());
}

}  // namespace engine
