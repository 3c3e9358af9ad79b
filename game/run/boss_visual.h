#pragma once
// The boss's look: its animator (states "Idle", "Move", "Touched",
// "Escape") and the primitives of its model, posed each frame from the
// state it is in; and the three behaviours its animator's states carry.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class BossVisual final : public engine::Component {
 public:
  engine::Ref<engine::Animator> m_Animator;
  // The skin parts take the boss's material; the trim parts show the colour
  // it lays in its own lane.
  std::vector<engine::Ref<engine::MeshRenderer>> m_Renderer;
  std::vector<engine::Ref<engine::MeshRenderer>> m_TrimRenderers;
  // Posed procedurally.
  engine::Ref<engine::SceneObject> m_Body;
  engine::Ref<engine::SceneObject> m_Rotor;
  engine::Ref<engine::SceneObject> m_LeftLeg;
  engine::Ref<engine::SceneObject> m_RightLeg;
  engine::Ref<engine::SceneObject> m_LeftArm;
  engine::Ref<engine::SceneObject> m_RightArm;
  // Where the body's pivot rests in the model.
  glm::vec3 m_BodyRest{0.0f};

  void Init(const std::shared_ptr<engine::Material>& material);
  void SetTrim(const std::shared_ptr<engine::Material>& material);
  void SetMove();
  void SetIdle();
  void SetTouched();
  void SetEscape();
  void Reset();

  void OnCreate() override;
  void OnUpdate() override;

  // The animator controller of every boss.
  static std::shared_ptr<const engine::AnimatorController> Controller();

 private:
  float phase_ = 0.0f;
  float rotor_ = 0.0f;
};

// On the escape state: past 70 % of it the boss has got away.
class Escape final : public engine::StateBehaviour {
 public:
  static engine::Event<>& EventOnEscapeAnimation();
  bool played = false;
  ~Escape() override;
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&) override { played = false; }
  void OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info) override;
};

// On the fall state: past 60 % of it the boss hits the water.
class Fall final : public engine::StateBehaviour {
 public:
  bool played = false;
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&) override { played = false; }
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info) override;
};

// On the fall state too: the boss's rotor breaks up in a stream of sparks.
class HelicopterDestroy final : public engine::StateBehaviour {
 public:
  float m_ParticleTimer = 0.05f;
  float m_CurrentParticleTimer = 0.0f;
  void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&) override { m_CurrentParticleTimer = 0.0f; }
  void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info) override;
};

}  // namespace game
