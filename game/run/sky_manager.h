#pragma once
// The endless run's sky: a new one at every gate, never the same twice in a
// row. Its colour goes out through changeSky, and the game controller dresses
// the landscape in it. The sky's decorations follow the runner; the water
// follows it across.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/render/material.h"

namespace game {

class SkyManager final : public engine::Component {
 public:
  // The sky materials and one colour each, in the same order.
  std::vector<std::shared_ptr<engine::Material>> allSky;
  std::vector<glm::vec4> allColor;
  // Shown only in endless runs, kept ahead of the runner.
  engine::Ref<engine::SceneObject> skyObj;
  engine::Ref<engine::SceneObject> Water;
  int lastIndex = -1;  // the current sky; -1 before the first
  glm::vec3 offsetV3{0.0f, 0.0f, 84.0f};

  static SkyManager* instance();
  // (colour): a new sky was drawn.
  static engine::Event<const glm::vec4&>& changeSky();
  // The current sky's colour; false when no sky has been drawn yet.
  bool GetColor(glm::vec4& out) const;

  // Draws a new sky (a gate in an endless run).
  void changeMat();

  void OnCreate() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  void OnTouch(int) { changeMat(); }

  std::shared_ptr<engine::Material> normalSky_;  // the sky outside endless runs
  bool showing_ = false;
  bool warnedOneSky_ = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace game
