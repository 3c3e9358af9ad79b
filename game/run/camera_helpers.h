#pragma once
// Small helpers beside the camera rig: an object that keeps its distance in
// z to a camera, and a keyboard switch between an orthographic and a
// perspective lens that blends the projection over a second.
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {
class Camera;
}

namespace game {

class CameraZFollower final : public engine::Component {
 public:
  engine::Ref<engine::Camera> followCam;
  // Percent of the camera's sideways move it leaves out; 0 keeps its own x.
  float xVariation = 0.0f;
  float defDistance = 0.0f;

  void OnCreate() override;
  void OnUpdate() override;
};

class MatrixBlender final : public engine::Component {
 public:
  // Blends the main camera's projection to the target over `duration`
  // seconds of game time, then sets it exactly.
  engine::RoutineHandle BlendToMatrix(const glm::mat4& targetMatrix, float duration);

 private:
  engine::Routine LerpFromTo(glm::mat4 src, glm::mat4 dest, float duration);
};

class CameraPerspectiveSwitcher final : public engine::Component {
 public:
  float fov = 70.0f;
  float near = 1.0f;
  float far = 150.0f;
  float orthographicSize = 4.0f;
  float aspect = 1.0f;
  glm::mat4 ortho{1.0f};
  glm::mat4 perspective{1.0f};
  bool orthoOn = false;
  engine::Ref<MatrixBlender> blender;

  void OnStart() override;
  void OnUpdate() override;
};

}  // namespace game
