#pragma once
// Scenery placed beside the track: offsets, scales, rotations and the
// templates to pick from (each fetched from the pool by tag and name).
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace game {

struct PooledTemplateRef {
  std::string tag;
  std::string name;
};

struct ZoningArtData {
  glm::vec2 minOffset{0.0f};
  glm::vec2 maxOffset{0.0f};
  glm::vec3 minRotationOffset{0.0f};
  glm::vec3 maxRotationOffset{0.0f};
  float minScale = 1.0f;
  float maxScale = 1.0f;
  int countPerPlatform = 1;
  std::vector<PooledTemplateRef> templates;
};

}  // namespace game
