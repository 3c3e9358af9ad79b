/*
 * Records where an object has been as time-stamped points, oldest first. Each late update drops
 * points that have outlived the trail time, then may add the current position; the width and
 * colour helpers blend from start to end values.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

namespace engine {

namespace {
// Enough for a second of trail at 60 frames; grows only past that.
constexpr std::size_t kInitialPoints = 64;
}  // namespace

TrailRenderer::TrailRenderer() { points_.reserve(kInitialPoints); }

TrailRenderer::~TrailRenderer() { Registry<TrailRenderer>::Remove(registry_slot_); }

void TrailRenderer::OnEnable() {
  // A pooled object comes back somewhere else: start a fresh trail.
  points_.clear();
  Registry<TrailRenderer>::Add(this, registry_slot_);
}

void TrailRenderer::OnDisable() { Registry<TrailRenderer>::Remove(registry_slot_); }

void TrailRenderer::Clear() { points_.clear(); }

// Expiry runs before the emitting check, so a trail that stops emitting still fades away.
void TrailRenderer::OnLateUpdate() {
  const double now = GetWorld().GetTime().time;
  const float life = std::max(0.0f, time);
  // Points are appended in time order, so the first live one ends the expired run. An age equal to
  // the lifetime counts as expired.
  const auto expired =
      std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time < double(life); });
  points_.erase(points_.begin(), expired);
  if (!emitting) return;
  const glm::vec3 pos = GetTransform().Position();
  const float min_d = std::max(0.0f, min_vertex_distance);
  if (points_.empty() || glm::distance(points_.back().position, pos) >= min_d) points_.push_back({pos, now});
}

float TrailRenderer::WidthAt(float t) const { return glm::mix(start_width, end_width, std::clamp(t, 0.0f, 1.0f)); }

glm::vec4 TrailRenderer::ColorAt(float t) const { return glm::mix(start_color, end_color, std::clamp(t, 0.0f, 1.0f)); }

}  // namespace engine
