#pragma once
// Press feedback of a button: it shrinks while held and comes back when let
// go; and the click sound a button makes when pressed.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer.h"

namespace game {

class UIButton final : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerExitHandler {
 public:
  static constexpr float kPressedScale = 0.9f;
  static constexpr float kSeconds = 0.1f;

  // The object scaled; the button's own when empty.
  engine::Ref<engine::SceneObject> target;
  glm::vec3 defScale{1.0f};

  void OnCreate() override;
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnPointerExit(const engine::PointerEventData& e) override;

 private:
  engine::SceneObject& Target() const { return target ? *target.Get() : Object(); }
};

class UIPlayClickSound final : public engine::Component, public engine::IPointerDownHandler {
 public:
  void OnPointerDown(const engine::PointerEventData& e) override;
};

}  // namespace game
