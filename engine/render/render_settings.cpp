#include "engine/render/render_settings.h"

#include <algorithm>

#include "engine/render/material.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
  static RenderSettings settings;
  return settings;
}

float RenderSettings::FogAmount(float distance) const {
  if (!fog) return 0.0f;
  const float span = fog_end - fog_start;
  // A zero or inverted range is a hard edge at fog_end rather than a NaN.
  if (span <= 1e-6f) return distance >= fog_end ? 1.0f : 0.0f;
  return std::clamp((distance - fog_start) / span, 0.0f, 1.0f);
}

glm::vec4 RenderSettings::SkyTop() const {
  return sky_material ? sky_material->GetColor(ShaderProperty::TopColor()) : sky_top_color;
}

glm::vec4 RenderSettings::SkyBottom() const {
  return sky_material ? sky_material->GetColor(ShaderProperty::BottomColor()) : sky_bottom_color;
}

}  // namespace engine
