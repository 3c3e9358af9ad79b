/*
 * Builds the animator controller that bosses share and poses the model's parts in code from the
 * state it reports. The Set methods only change animator parameters; the controller picks the
 * state, and OnUpdate reads that state's name and normalized time to move body, limbs and rotor.
 * The behaviours on the Touched and Escape states raise an event or place pooled effects at set
 * points of the state. State names are plain strings, so Controller and OnUpdate must spell them
 * alike.
 */
#include "game/run/boss_visual.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/constants.h"
#include "game/core/object_pool.h"
#include "game/core/pooled_effects.h"
#include "game/core/tags.h"

namespace game {
namespace {

namespace Keys = Constants::Boss::Animations;

glm::quat AboutX(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }

// An empty result from the pool is skipped. The effect leaves its parent before it is placed, so
// it stays at that point in the world while the boss moves on, and it is initialised only once it
// stands there.
void Place(engine::SceneObject* effect, const glm::vec3& at) {
  if (!effect) return;
  effect->GetTransform().SetParent(nullptr, true);
  effect->GetTransform().SetPosition(at);
  if (auto* fx = effect->GetComponent<KESTO_FX>()) fx->Initialize();
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> BossVisual::Controller() {
  static std::shared_ptr<const engine::AnimatorController> c = [] {
    auto ctrl = std::make_shared<engine::AnimatorController>();
    ctrl->SetName("Boss");
    ctrl->AddParameter(Keys::c_MOVE_KEY_ID, engine::AnimParamType::Bool);
    ctrl->AddParameter(Keys::c_TOUCHED_KEY_ID, engine::AnimParamType::Trigger);
    ctrl->AddParameter(Keys::c_ESCAPE_KEY_ID, engine::AnimParamType::Trigger);
    ctrl->AddState("Idle", 1.0f, true);
    ctrl->AddState("Move", 0.6f, true);
    // As long as the fall move.
    ctrl->AddState("Touched", 1.3f, false).AddBehaviour<Fall>().AddBehaviour<HelicopterDestroy>();
    ctrl->AddState("Escape", 1.6f, false).AddBehaviour<Escape>();
    // Idle and Move follow a bool both ways, while Touched and Escape are reached by trigger from
    // whatever state is current. No transition leads back from those two to Idle or Move; Reset is
    // the way back.
    ctrl->AddTransition("Idle", "Move").When(Keys::c_MOVE_KEY_ID);
    ctrl->AddTransition("Move", "Idle").WhenNot(Keys::c_MOVE_KEY_ID);
    ctrl->AddAnyStateTransition("Touched").When(Keys::c_TOUCHED_KEY_ID);
    ctrl->AddAnyStateTransition("Escape").When(Keys::c_ESCAPE_KEY_ID);
    return ctrl;
  }();
  return c;
}

void BossVisual::OnCreate() {
  if (!m_Animator) m_Animator = GetComponent<engine::Animator>();
}

void BossVisual::Init(const std::shared_ptr<engine::Material>& material) {
  for (auto& r : m_Renderer)
    if (r) r->SetSharedMaterial(material);
}

void BossVisual::SetTrim(const std::shared_ptr<engine::Material>& material) {
  if (!material) return;
  for (auto& r : m_TrimRenderers)
    if (r) r->SetSharedMaterial(material);
}

void BossVisual::SetMove() {
  if (m_Animator) m_Animator->SetBool(Keys::c_MOVE_KEY_ID, true);
}

void BossVisual::SetIdle() {
  if (m_Animator) m_Animator->SetBool(Keys::c_MOVE_KEY_ID, false);
}

void BossVisual::SetTouched() {
  if (m_Animator) m_Animator->SetTrigger(Keys::c_TOUCHED_KEY_ID);
}

void BossVisual::SetEscape() {
  if (m_Animator) m_Animator->SetTrigger(Keys::c_ESCAPE_KEY_ID);
}

// Clears the topple or climb left on the body before the boss is used again. Limbs and rotor need
// nothing here, as OnUpdate writes their rotations outright.
void BossVisual::Reset() {
  if (m_Animator) m_Animator->ResetToDefault();
  phase_ = 0.0f;
  if (m_Body) {
    m_Body->GetTransform().SetLocalPosition(m_BodyRest);
    m_Body->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  }
}

// The look follows the animator's state: a stomping run, a breathing
// stand, a backward topple with a dying rotor, or a climb away on a
// racing one.
void BossVisual::OnUpdate() {
  if (!m_Animator) return;
  const float dt = engine::Time::DeltaTime();
  const std::string& state = m_Animator->CurrentStateName();
  // Clamped so the one-shot poses below hold their last frame instead of running past it.
  const float t = std::clamp(m_Animator->NormalizedTime(), 0.0f, 1.0f);
  float swing = 0.0f, lift = 0.0f, tilt = 0.0f, rotorSpeed = 540.0f;
  if (state == "Move") {
    phase_ += dt * 10.0f;
    swing = std::sin(phase_) * 32.0f;
    // The body is highest as the legs pass each other and lowest at full stride, so it bobs twice
    // in each leg cycle.
    lift = std::abs(std::cos(phase_)) * 0.25f;
  } else if (state == "Touched") {
    // Halfway through, the body leans back 40 degrees and the rotor turns at 270 degrees a second;
    // at the end it stands still.
    tilt = -80.0f * t;
    rotorSpeed = 540.0f * (1.0f - t);
  } else if (state == "Escape") {
    // Squared for a slow start: 2.25 units up at half time, 9 at the end.
    lift = 9.0f * t * t;
    rotorSpeed = 2160.0f;
    swing = std::sin(phase_ += dt * 20.0f) * 10.0f;
  } else {
    phase_ += dt * 2.0f;
    lift = std::sin(phase_) * 0.08f;
  }
  if (m_Body) {
    m_Body->GetTransform().SetLocalPosition(m_BodyRest + glm::vec3(0.0f, lift, 0.0f));
    m_Body->GetTransform().SetLocalRotation(AboutX(tilt));
  }
  if (m_LeftLeg) m_LeftLeg->GetTransform().SetLocalRotation(AboutX(swing));
  if (m_RightLeg) m_RightLeg->GetTransform().SetLocalRotation(AboutX(-swing));
  if (m_LeftArm) m_LeftArm->GetTransform().SetLocalRotation(AboutX(-swing));
  if (m_RightArm) m_RightArm->GetTransform().SetLocalRotation(AboutX(swing));
  // The angle is accumulated, so a change of speed between states never makes the rotor jump.
  rotor_ = std::fmod(rotor_ + rotorSpeed * dt, 360.0f);
  if (m_Rotor) m_Rotor->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(rotor_), glm::vec3(0, 1, 0)));
}

// --------------------------------------------------------- Behaviours

engine::Event<>& Escape::EventOnEscapeAnimation() {
  static engine::Event<> e;
  return e;
}

Escape::~Escape() { EventOnEscapeAnimation().Clear(); }

void Escape::OnStateUpdate(engine::Animator&, const engine::AnimatorStateInfo& info) {
  if (played || info.normalized_time <= 0.7f) return;
  played = true;
  EventOnEscapeAnimation().Raise();
}

void Fall::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info) {
  if (played || info.normalized_time <= 0.6f) return;
  // Set before the pool is looked up: with no pool this fall has no splash, and it is not tried
  // again.
  played = true;
  ObjectPool* pool = ObjectPool::Existing();
  if (!pool) return;
  const engine::Transform& t = animator.GetTransform();
  Place(pool->GetItemFromPool(Tags::GameTags::Misc, Constants::Pooling::Bridge::c_WATER_SPLASH_ID),
        t.Position() + t.Forward() * 4.0f);
}

void HelicopterDestroy::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&) {
  m_CurrentParticleTimer += engine::Time::DeltaTime();
  if (m_CurrentParticleTimer < m_ParticleTimer) return;
  // Back to zero rather than less one interval, so a long frame still gives one effect and not a
  // burst.
  m_CurrentParticleTimer = 0.0f;
  ObjectPool* pool = ObjectPool::Existing();
  if (!pool) return;
  // A point inside the sphere of radius 3 by rejection.
  glm::vec3 p;
  // (0.9, 0.9, 0) has a squared length of 1.62 and is drawn again; (0.5, 0.5, 0.5) has 0.75 and is
  // kept.
  do {
    p = {engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f)};
  } while (glm::dot(p, p) > 1.0f);
  Place(pool->GetItemFromPool(Tags::GameTags::Misc, Constants::Pooling::Boss::c_BOSS_TOUCHED_ID),
        animator.GetTransform().Position() + p * 3.0f);
}

}  // namespace game
