#include "game/run/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace game {

void CameraFollow::RefreshHeightforStack(float currStackHeight) {
  extraHeight = std::max(0.0f, currStackHeight) * heightPerStack;
}

void CameraFollow::OnLateUpdate() {
  engine::SceneObject* t = target.Get();
  if (!t) return;
  const glm::vec3 goal = t->GetTransform().Position() + glm::vec3(0.0f, extraHeight, 0.0f);
  const float dt = engine::Time::DeltaTime();
  engine::Transform& rig = GetTransform();
  // Forward motion is followed at once (the runner is fast); height and side
  // ease in, so steering and a growing stack read smoothly.
  glm::vec3 p = rig.Position();
  const float k = std::min(1.0f, dt * lerpMult);
  p.x += (goal.x - p.x) * k;
  p.y += (goal.y - p.y) * k;
  p.z = goal.z;
  rig.SetPosition(p);
}

CameraShake* CameraShake::OfMainCamera() {
  engine::Camera* c = engine::Camera::Main();
  if (!c) return nullptr;
  engine::Transform* parent = c->GetTransform().Parent();
  return parent ? parent->Object().GetComponent<CameraShake>() : nullptr;
}

void CameraShake::ShakeCam(float time) {
  shakeDuration = std::max(0.0f, time);
  elapsed = 0.0f;
  isShake = shakeDuration > 0.0f;
}

void CameraShake::OnUpdate() {
  // The shake moves the camera inside the rig, so it never fights the
  // rig's follow.
  if (!cam_) cam_ = Object().GetComponentInChildren<engine::Camera>(true);
  engine::Camera* c = cam_.Get();
  if (!c) return;
  engine::Transform& t = c->GetTransform();
  glm::vec3 p = t.LocalPosition();
  p.x -= offset;
  offset = 0.0f;
  if (isShake) {
    elapsed += engine::Time::DeltaTime();
    if (elapsed >= shakeDuration) {
      isShake = false;
    } else {
      const float fade = 1.0f - elapsed / shakeDuration * shakeDamper;
      offset = std::sin(elapsed * shakeFactor) * shakeAmt * 0.1f * std::max(0.0f, fade);
    }
  }
  p.x += offset;
  t.SetLocalPosition(p);
}

}  // namespace game
