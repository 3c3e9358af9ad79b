#pragma once
// The camera rig that keeps the main camera behind, above and to the right
// of the runner, and its sideways shake.
//
// For now the rig follows the runner in one pose (the camera keeps the local
// pose the scene gave it inside the rig), raising the view with the stack;
// the per-phase poses (menu, fever, end game, kick, multiplier zone, boss)
// come with the full rig.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
}

namespace game {

class CameraFollow final : public engine::Component {
 public:
  // The runner; set by the runner when it is set up, cleared by
  // its pooled reset.
  static inline engine::Ref<engine::SceneObject> target;

  float lerpMult = 8.0f;
  // How far the view rises per unit of stack height.
  float heightPerStack = 0.6f;

  void RefreshHeightforStack(float currStackHeight);
  float ExtraHeight() const { return extraHeight; }

  void OnLateUpdate() override;

 private:
  float extraHeight = 0.0f;
};

// Shakes the rig sideways for a while.
class CameraShake final : public engine::Component {
 public:
  float shakeFactor = 20.0f;
  float shakeAmt = 2.5f;
  float shakeDamper = 1.0f;

  void ShakeCam(float time);
  bool IsShaking() const { return isShake; }
  // The shake on the main camera's parent, or nullptr.
  static CameraShake* OfMainCamera();

  void OnUpdate() override;

 private:
  // The camera it moves, found once.
  engine::Ref<engine::Camera> cam_;
  float shakeDuration = 0.0f;
  float elapsed = 0.0f;
  bool isShake = false;
  float offset = 0.0f;
};

}  // namespace game
