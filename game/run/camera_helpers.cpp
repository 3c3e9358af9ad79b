/*
 * Three small camera components: one keeps its object at a fixed z distance from a camera, one
 * blends the main camera's projection matrix over time, and one switches between two projections
 * on the space key by passing the target matrix to the blender.
 */
#include "game/run/camera_helpers.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace game {

void CameraZFollower::OnCreate() {
  if (!followCam) followCam = engine::Camera::Main();
  // The distance is taken once, from where the two stand at creation.
  if (engine::Camera* c = followCam.Get()) defDistance = GetTransform().Position().z - c->GetTransform().Position().z;
}

void CameraZFollower::OnUpdate() {
  engine::Camera* c = followCam.Get();
  if (!c) return;
  const glm::vec3 cam = c->GetTransform().Position();
  const glm::vec3 own = GetTransform().Position();
  // A percentage by which the camera's x is reduced: 20 turns 5 into 4. Zero or less keeps the
  // object's own x.
  const float x = xVariation > 0.0f ? cam.x * (100.0f - xVariation) / 100.0f : own.x;
  GetTransform().SetPosition({x, own.y, cam.z + defDistance});
}

engine::RoutineHandle MatrixBlender::BlendToMatrix(const glm::mat4& targetMatrix, float duration) {
  // A blend still under way is stopped, and the new one starts from the matrix reached so far, so
  // the view does not jump.
  StopAllRoutines();
  engine::Camera* c = engine::Camera::Main();
  const glm::mat4 src = c ? c->ProjectionMatrix() : targetMatrix;
  return StartRoutine(LerpFromTo(src, targetMatrix, duration));
}

engine::Routine MatrixBlender::LerpFromTo(glm::mat4 src, glm::mat4 dest, float duration) {
  const double start = engine::Time::TimeSinceStart();
  while (engine::Time::TimeSinceStart() - start < duration) {
    const float t = static_cast<float>((engine::Time::TimeSinceStart() - start) / duration);
    glm::mat4 m;
    for (int i = 0; i < 4; ++i) m[i] = glm::mix(src[i], dest[i], t);
    if (engine::Camera* c = engine::Camera::Main()) c->SetProjectionMatrix(m);
    co_await engine::NextFrame{};
  }
  // The loop ends before t reaches 1, so the exact target is set here; a duration of zero comes
  // straight to this line.
  if (engine::Camera* c = engine::Camera::Main()) c->SetProjectionMatrix(dest);
}

void CameraPerspectiveSwitcher::OnStart() {
  engine::Camera* c = engine::Camera::Main();
  const glm::vec2 px = c ? c->PixelSize() : glm::vec2(540.0f, 960.0f);
  aspect = px.y > 0.0f ? px.x / px.y : 1.0f;
  const float size = orthographicSize;
  ortho = glm::ortho(-size * aspect, size * aspect, -size, size, near, far);
  perspective = glm::perspective(glm::radians(fov), aspect, near, far);
  if (c) c->SetProjectionMatrix(ortho);
  // Must agree with the matrix just set, as the first key press flips it.
  orthoOn = true;
  if (!blender) blender = Object().GetComponent<MatrixBlender>();
}

void CameraPerspectiveSwitcher::OnUpdate() {
  if (!engine::Input::Of(GetWorld()).KeyDown(engine::Key::Space)) return;
  orthoOn = !orthoOn;
  if (MatrixBlender* b = blender.Get()) b->BlendToMatrix(orthoOn ? ortho : perspective, 1.0f);
}

}  // namespace game
