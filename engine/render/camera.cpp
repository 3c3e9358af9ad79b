/*
 * Builds view and projection matrices from a camera's transform and lens, and derives the world,
 * viewport, pixel and ray conversions from them. The conversions go through ViewProjection, so a
 * fixed projection affects them as much as the lens does, and pixel coordinates are scaled by
 * PixelSize. Enabled cameras and lights are also kept in two process-wide lists, in enable order,
 * which the Main look-ups scan; enabling adds an object, and disabling or destroying it takes it
 * out.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace engine {

namespace {

std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> list;
  return list;
}
std::vector<Light*>& Lights() {
  static std::vector<Light*> list;
  return list;
}

template <typename T>
void Drop(std::vector<T*>& list, T* item) {
  // Erase-remove keeps the remaining items in order, which the "first enabled" rule of the Main
  // look-ups relies on.
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Keeps a division by w away from zero without flipping its sign.
float SafeW(float w) {
  constexpr float kEps = 1e-7f;
  // For example, -3e-9 becomes -1e-7 and 0 becomes +1e-7, while 0.5 passes through.
  if (std::abs(w) >= kEps) return w;
  return w < 0.0f ? -kEps : kEps;
}

}  // namespace

// ---- Camera

Camera::~Camera() { Unlist(); }

void Camera::OnEnable() {
  if (!listed_) Cameras().push_back(this);
  listed_ = true;
}
void Camera::OnDisable() { Unlist(); }
void Camera::Unlist() {
  // Runs from both OnDisable and the destructor; the flag makes the second call do nothing, and no
  // pointer to a destroyed camera stays in the list.
  if (listed_) Drop(Cameras(), this);
  listed_ = false;
}

void Camera::SetFieldOfView(float degrees) {
  // std::clamp would let NaN through, so it has to be caught first. Infinities are ignored here
  // too rather than clamped.
  if (!std::isfinite(degrees)) {
    Log::WarningF("Camera '{}': field of view {} ignored", Object().Name(), degrees);
    return;
  }
  fov_degrees_ = std::clamp(degrees, 1e-5f, 179.0f);
}

void Camera::SetClipPlanes(float near_clip, float far_clip) {
  // The negated comparisons also reject NaN, for which a plain near_clip <= 0 would be false.
  // Either both planes change or neither does.
  if (!(near_clip > 0.0f) || !(far_clip > near_clip)) {
    Log::WarningF("Camera '{}': clip planes {} .. {} ignored (need 0 < near < far)", Object().Name(), near_clip,
                  far_clip);
    return;
  }
  near_ = near_clip;
  far_ = far_clip;
}

glm::vec2 Camera::PixelSize() const {
  if (pixel_size_) return *pixel_size_;
  if (auto* in = GetWorld().GetSystem<Input>()) {
    const glm::vec4 v = in->Viewport();
    // A viewport under one pixel on either side is passed over for the fixed default.
    if (v.z >= 1.0f && v.w >= 1.0f) return {v.z, v.w};
  }
  return {540.0f, 960.0f};
}

float Camera::Aspect() const {
  const glm::vec2 s = PixelSize();
  return s.y > 0.0f ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  // Position and rotation only: scaling the camera's object does not stretch the view.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  // Our space looks down +z; GL's eye space looks down -z.
  const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
  return flip * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
  if (custom_projection_) return *custom_projection_;
  const float aspect = Aspect();
  if (orthographic_) {
    // With size 5 on 540 x 960 the aspect is 0.5625, so the view spans -5..5 vertically and
    // -2.8125..2.8125 horizontally.
    const float h = ortho_size_;
    return glm::ortho(-h * aspect, h * aspect, -h, h, near_, far_);
  }
  return glm::perspective(glm::radians(fov_degrees_), aspect, near_, far_);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
  const float w = SafeW(clip.w);
  const glm::vec2 ndc(clip.x / w, clip.y / w);
  const Transform& t = GetTransform();
  // Measured in world units instead of read from clip z, so it is linear and turns negative behind
  // the camera. With a perspective lens x and y are mirrored there, so check z before using them.
  const float depth = glm::dot(world - t.Position(), t.Forward());
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const glm::vec2 s = PixelSize();
  return {v.x * s.x, v.y * s.y, v.z};
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
  const glm::mat4 inv = glm::inverse(ViewProjection());
  const glm::vec2 ndc = viewport * 2.0f - 1.0f;
  // The same screen position is unprojected on the near (-1) and far (+1) planes; the line through
  // both serves perspective, orthographic and custom projections alike.
  glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
  const glm::vec3 pa = glm::vec3(a) / SafeW(a.w);
  const glm::vec3 pb = glm::vec3(b) / SafeW(b.w);
  const glm::vec3 d = pb - pa;
  const float len = glm::length(d);
  return {pa, len > 0.0f ? d / len : GetTransform().Forward()};
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec2 s = PixelSize();
  return ViewportPointToRay({screen.x / std::max(1.0f, s.x), screen.y / std::max(1.0f, s.y)});
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const Ray r = ViewportPointToRay({viewport.x, viewport.y});
  const Transform& t = GetTransform();
  const glm::vec3 fwd = t.Forward();
  const float along = glm::dot(r.direction, fwd);
  const float origin_depth = glm::dot(r.origin - t.Position(), fwd);
  if (std::abs(along) < 1e-7f) return r.origin;
  // The requested z is depth along the forward axis, not distance along the ray, so slanted rays
  // travel further: z 10, origin depth 0.3 and along 0.8 give 9.7 / 0.8 = 12.125.
  return r.GetPoint((viewport.z - origin_depth) / along);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec2 s = PixelSize();
  return ViewportToWorldPoint({screen.x / std::max(1.0f, s.x), screen.y / std::max(1.0f, s.y), screen.z});
}

Camera* Camera::Main() {
  // The list spans all worlds; MainIn below is the look-up that filters by world, for lights.
  for (Camera* c : Cameras())
    if (c->IsActiveAndEnabled() && c->Object().CompareTag("MainCamera")) return c;
  return nullptr;
}

// This is the live list, so enabling or disabling a camera while iterating over it invalidates the
// iteration.
const std::vector<Camera*>& Camera::AllEnabled() { return Cameras(); }

// ---- Light

Light::~Light() {
  if (listed_) Drop(Lights(), this);
}
void Light::OnEnable() {
  if (!listed_) Lights().push_back(this);
  listed_ = true;
}
void Light::OnDisable() {
  if (listed_) Drop(Lights(), this);
  listed_ = false;
}

Light* Light::Main() {
  for (Light* l : Lights())
    if (l->IsActiveAndEnabled()) return l;
  return nullptr;
}

Light* Light::MainIn(const World& world) {
  for (Light* l : Lights())
    if (&l->GetWorld() == &world && l->IsActiveAndEnabled()) return l;
  return nullptr;
}

}  // namespace engine
