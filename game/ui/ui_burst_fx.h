#pragma once
// A burst of sparks on the UI: small images that fly out from the centre,
// shrink and fade. The screens' particle effects (coin burst, gem burst,
// a finished level's tile) are made of it, since the 3D particles are not
// drawn on the canvas.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace game {

class UIBurstFX final : public engine::Component {
 public:
  // Authored: the sparks, hidden while idle.
  std::vector<engine::Ref<engine::Image>> sparks;
  float radius = 220.0f;
  float lifetime = 0.6f;

  // Adds `count` sparks of the sprite and colour under the effect's object.
  static UIBurstFX& Build(engine::SceneObject& object, int count, const std::string& sprite, const glm::vec4& color,
                          float size);

  // Every spark from the centre again; with_children, child bursts as well.
  void Play(bool with_children = true);
  // Sparks hidden at once.
  void Stop(bool with_children = true);
  bool IsPlaying() const;
  int PlayCount() const { return plays_; }

  void OnCreate() override;

 private:
  void HideSparks();
  std::vector<UIBurstFX*> Children();
  int plays_ = 0;
};

}  // namespace game
