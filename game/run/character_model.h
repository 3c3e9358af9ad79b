#pragma once
// The component on every character model: owns the model's animator, turns
// the runner's requests into animator parameters, and poses the model's
// limbs from the state the animator plays (the clips are procedural, the
// animator keeps their timing and sends the kick's event).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/tween/tween.h"

namespace game {

class CharacterModel final : public engine::Component {
 public:
  // Animator parameters.
  static constexpr std::string_view kIdle = "Idle";
  static constexpr std::string_view kSadIdle = "SadIdle";
  static constexpr std::string_view kReadyToKick = "ReadyToKick";
  static constexpr std::string_view kKick = "Kick";
  static constexpr std::string_view kPush = "Push";
  static constexpr std::string_view kFall = "Fall";
  // States beyond the parameters' own.
  static constexpr std::string_view kRunState = "Run";
  static constexpr std::string_view kCheerState = "Cheer";
  // The kick clip: its length and when the foot meets the stack.
  static constexpr float kKickLength = 0.9f;
  static constexpr float kKickEventTime = 0.5f;

  // The controller every character model plays (one, shared).
  static std::shared_ptr<const engine::AnimatorController> SharedController();
  // The kick clip's event handler, known to the animator by name.
  static void RegisterAnimationEvents();

  engine::Ref<engine::Animator> anim;
  // The runner object the model belongs to while worn.
  engine::Ref<engine::SceneObject> controller;
  engine::Ref<engine::ParticleEffect> m_BigComboFX;
  // The parts that wear the run's colour (the suit and the legs).
  std::vector<engine::Ref<engine::MeshRenderer>> colourRenderers;

  // Joints the clips turn; any may be missing.
  engine::Ref<engine::SceneObject> torso, head, hipL, hipR, shoulderL, shoulderR;

  void Reset();
  void SetFall(bool on);
  void SetPushing(bool on);
  void SadIdle();
  void Kick();
  void SetAnimSpeed(float speed);
  void Enable();
  // Sent by the kick clip when the foot meets the stack.
  void KickCallback();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  void OnPerfectScore(int multiplier, bool notify);
  void Pose(std::string_view state, float t);

  engine::Subscriptions subscriptions_;
  engine::TweenHandle comboOff_;
};

}  // namespace game
