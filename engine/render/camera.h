#pragma once
// A camera looks along its object's +z with +y up. Screen space is pixels
// of the game's viewport (the letterboxed 9:16 area, not the whole window)
// with the origin at the bottom left; a screen point's z is the distance in
// front of the camera along its forward axis, in world units.
#include <glm/glm.hpp>

#include <optional>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

class Camera final : public Component {
 public:
  Camera() = default;
  ~Camera() override;

  // ---- Lens
  float FieldOfView() const { return fov_degrees_; }  // vertical, degrees
  void SetFieldOfView(float degrees);
  float NearClip() const { return near_; }
  float FarClip() const { return far_; }
  void SetClipPlanes(float near_clip, float far_clip);
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool ortho) { orthographic_ = ortho; }
  float OrthographicSize() const { return ortho_size_; }  // half height, world units
  void SetOrthographicSize(float half_height) { ortho_size_ = half_height; }

  // ---- What it draws and how it starts the frame
  CameraClear Clear() const { return clear_; }
  void SetClear(CameraClear clear) { clear_ = clear; }
  const glm::vec4& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const glm::vec4& c) { background_ = c; }
  // Cameras draw in increasing depth order.
  float Depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  // Bit per layer (0..31); objects on other layers are not drawn.
  unsigned CullingMask() const { return culling_mask_; }
  void SetCullingMask(unsigned mask) { culling_mask_ = mask; }

  // ---- Screen
  // Viewport size in pixels: the input system's viewport when there is one,
  // else 540 x 960; SetPixelSize pins it (tests, offscreen targets).
  glm::vec2 PixelSize() const;
  void SetPixelSize(std::optional<glm::vec2> size) { pixel_size_ = size; }
  float Aspect() const;

  // ---- Matrices (GL clip conventions: depth -1..1)
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  // A fixed projection in place of the lens (blends between lenses); the
  // screen conversions follow it.
  void SetProjectionMatrix(const glm::mat4& m) { custom_projection_ = m; }
  void ResetProjectionMatrix() { custom_projection_.reset(); }
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // ---- Conversions
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // Viewport space: (0, 0) bottom left to (1, 1) top right, z as above.
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  // From the near plane through the screen point.
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  // The first enabled camera on an active object tagged "MainCamera", in the
  // order cameras were enabled; nullptr when there is none.
  static Camera* Main();
  // Every enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& AllEnabled();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Unlist();

  float fov_degrees_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  bool orthographic_ = false;
  float ortho_size_ = 5.0f;
  CameraClear clear_ = CameraClear::Sky;
  glm::vec4 background_{0.19f, 0.3f, 0.47f, 1.0f};
  float depth_ = 0.0f;
  unsigned culling_mask_ = 0xFFFFFFFFu;
  std::optional<glm::vec2> pixel_size_;
  std::optional<glm::mat4> custom_projection_;
  bool listed_ = false;
};

// Directional light: shines along its object's +z.
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
 public:
  ~Light() override;
  glm::vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
  float intensity = 1.0f;
  // Kept as state; the forward renderer draws no shadows.
  LightShadows shadows = LightShadows::None;

  glm::vec3 Direction() const { return GetTransform().Forward(); }

  // The first enabled light, in the order lights were enabled; nullptr
  // when there is none (the renderer then uses a default sun).
  static Light* Main();
  // The same among the lights of one world.
  static Light* MainIn(const World& world);

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool listed_ = false;
};

}  // namespace engine
