#pragma once
// The base of everything the UI draws: a colour and whether it catches the
// pointer.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ui/ui_changes.h"

namespace engine {

class Graphic : public Component {
 public:
  const glm::vec4& Color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }
  // Convenience for fades: sets only the colour's alpha.
  void SetAlpha(float a) { color_.a = a; }

  // Graphics with this off are invisible to the pointer.
  bool RaycastTarget() const { return raycast_target_; }
  void SetRaycastTarget(bool on) { SetUiValue(Object(), raycast_target_, on); }

  // A multiplier a button (or other control) applies on top of the colour
  // for its pressed or disabled look; game code leaves it alone.
  const glm::vec4& Tint() const { return tint_; }
  // A tint written by anyone else is put back by the next layout.
  void SetTint(const glm::vec4& t) { SetUiValue(Object(), tint_, t); }

  void OnEnable() override { UiChanged(Object()); }
  void OnDisable() override { UiChanged(Object()); }

 private:
  glm::vec4 color_{1.0f};
  glm::vec4 tint_{1.0f};
  bool raycast_target_ = true;
};

}  // namespace engine
