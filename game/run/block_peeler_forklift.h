#pragma once
// The fork of "PlayerB": wears the run's colour and lowers the stack holder
// to the road while the player presses, lifting it again on release.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/core/color_lane_types.h"

namespace game {

class BlockPeelerForklift final : public engine::Component {
 public:
  static constexpr float kLowerTime = 0.5f;
  static constexpr float kRaiseTime = 0.15f;

  engine::Ref<engine::SceneObject> StackHolderParent;
  engine::Ref<engine::MeshRenderer> MainMR;
  engine::Ref<engine::ParticleEffect> FX;

  void ChangeColTo(BlockColor bcol);
  const glm::vec3& DefStackHolderPos() const { return defStackHolderPos; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnChangeColor(BlockColor bcol, int);
  void OnControl(bool pressed);
  void OnFeverMode(bool on);
  void OnGameEnd();

  glm::vec3 defStackHolderPos{0.0f};
  engine::Subscriptions subscriptions_;
};

}  // namespace game
