#pragma once
// Scene-wide look: fog, ambient light, the sky gradient behind everything.
// One set for the process, like the other static state of the game; scenes
// set what they need when they load.
#include <glm/glm.hpp>

#include <memory>

namespace engine {

class Material;

struct RenderSettings {
  // Linear fog by distance from the camera: none before fog_start, full
  // fog_color from fog_end on.
  bool fog = false;
  glm::vec4 fog_color{0.75f, 0.85f, 0.95f, 1.0f};
  float fog_start = 30.0f;
  float fog_end = 150.0f;

  glm::vec4 ambient_light{0.45f, 0.45f, 0.5f, 1.0f};

  // Sky gradient for cameras that clear to the sky: top of the screen to
  // bottom. A sky material, when set, wins ("_TopColor", "_BottomColor").
  glm::vec4 sky_top_color{0.35f, 0.6f, 0.95f, 1.0f};
  glm::vec4 sky_bottom_color{0.85f, 0.93f, 1.0f, 1.0f};
  std::shared_ptr<Material> sky_material;

  static RenderSettings& Current();

  // The fog factor (0 clear, 1 fully fogged) at a distance, as the shaders
  // compute it.
  float FogAmount(float distance) const;
  glm::vec4 SkyTop() const;
  glm::vec4 SkyBottom() const;
};

}  // namespace engine
