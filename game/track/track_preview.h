#pragma once
// Lays a fixed chain of platforms ahead of the camera in the main scene, so
// the track can be looked at before the level generator builds real levels.
// The generator replaces it.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace game {

class TrackPreview final : public engine::Component {
 public:
  int segments = 6;
  void OnStart() override;
  const std::vector<engine::Ref<engine::SceneObject>>& Laid() const { return laid_; }

 private:
  std::vector<engine::Ref<engine::SceneObject>> laid_;
};

}  // namespace game
