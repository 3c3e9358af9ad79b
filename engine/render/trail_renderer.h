#pragma once
// A ribbon left behind a moving object. Points are dropped after the frame's
// movement (after-frame hook, so it follows the final pose) once the object
// has moved `min_vertex_distance`, and expire after `time` seconds of scaled
// time. The ribbon runs from the object (start width and colour) to the
// oldest point (end width and colour) and faces the camera.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/world.h"
#include "engine/render/registry.h"

namespace engine {

class TrailRenderer final : public Component {
 public:
  struct Point {
    glm::vec3 position;
    double time;  // scaled time it was dropped
  };

  TrailRenderer();
  ~TrailRenderer() override;

  float time = 0.5f;
  float start_width = 0.5f;
  float end_width = 0.0f;
  glm::vec4 start_color{1.0f};
  glm::vec4 end_color{1.0f, 1.0f, 1.0f, 0.0f};
  float min_vertex_distance = 0.1f;
  // While false no points are added; the existing ones still expire.
  bool emitting = true;

  // Removes every point (after a teleport, so no streak joins the poses).
  void Clear();
  // Oldest first.
  const std::vector<Point>& Points() const { return points_; }
  // Width and colour at t in [0, 1] from the head (0) to the tail (1).
  float WidthAt(float t) const;
  glm::vec4 ColorAt(float t) const;

  static const std::vector<TrailRenderer*>& AllEnabled() { return Registry<TrailRenderer>::All(); }

  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  friend class Registry<TrailRenderer>;
  std::vector<Point> points_;
  int registry_slot_ = -1;
};

}  // namespace engine
