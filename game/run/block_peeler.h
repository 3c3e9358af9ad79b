#pragma once
// The coloured scraper at the runner's feet ("Player"): wears the run's
// colour with its trail and sparks, flashes the combo on perfect rows, and
// tumbles into the water and floats when the runner falls off a bridge.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/trail_renderer.h"
#include "engine/tween/tween.h"
#include "game/core/color_lane_types.h"
#include "game/core/init_callback.h"

namespace game {

class Floater;

class BlockPeeler final : public engine::Component, public IResetToDefaults {
 public:
  engine::Ref<engine::MeshRenderer> MainMR, FrontMR, BackMR;
  engine::Ref<engine::TrailRenderer> Trail;
  engine::Ref<engine::ParticleEffect> FX, m_ComboScoreFX;
  engine::Ref<engine::RigidBody> m_Rb;
  // Solid only while it tumbles: riding along, it must touch nothing.
  engine::Ref<engine::Collider> m_Collider;
  engine::Ref<Floater> m_Floater;

  void ChangeColTo(BlockColor bcol);
  // Back on the runner's feet, riding along.
  void ResetToDefaults() override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnChangeColor(BlockColor bcol, int);
  void OnFeverMode(bool on);
  void OnGameEnd();
  void OnBridgeFall();
  void OnPerfectScore(int multiplier, bool);

  // The runner it rides on, and leaves while it floats.
  engine::Ref<engine::SceneObject> m_defParent;
  glm::vec3 m_defPos{0.0f};
  glm::quat rotatePos{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Subscriptions subscriptions_;
  engine::TweenHandle comboOff_;
};

}  // namespace game
