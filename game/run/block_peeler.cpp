/*
 * Keeps a block's colour, sparks and physics in step with events of the run. OnCreate records the
 * home parent and local pose, OnBridgeFall lets the block loose as a free body, and
 * ResetToDefaults brings it back to that record for its next use. The event handlers are connected
 * only between OnEnable and OnDisable.
 */
#include "game/run/block_peeler.h"

#include "engine/tween/tweens.h"
#include "game/run/floater.h"
#include "game/run/game_manager.h"
#include "game/run/player_controller.h"
#include "game/run/power_ups_manager.h"
#include "game/run/scoring_system.h"
#include "game/track/color_changer.h"
#include "game/track/environment_generator.h"

namespace game {

// Must run while the block is still in its home place, since ResetToDefaults restores what is
// recorded here. Without a parent m_defParent stays null and the later reparenting is skipped. A
// body or floater assigned beforehand is kept.
void BlockPeeler::OnCreate() {
  if (engine::Transform* p = GetTransform().Parent()) m_defParent = &p->Object();
  m_defPos = GetTransform().LocalPosition();
  rotatePos = GetTransform().LocalRotation();
  if (!m_Rb) m_Rb = GetComponent<engine::RigidBody>();
  if (!m_Floater) m_Floater = GetComponent<Floater>();
}

void BlockPeeler::OnEnable() {
  subscriptions_.Add(ColorChanger::onChangeColor(), this, &BlockPeeler::OnChangeColor);
  subscriptions_.Add(GameManager::onGameEnd(), this, &BlockPeeler::OnGameEnd);
  // Fever and the size-up share the sparks: the end of one leaves them on
  // while the other lasts.
  subscriptions_.Add(GameManager::onFeverMode(), this, [this](bool on) {
    // No manager counts as no size-up. When fever ends during a size-up, on is false but IsActive
    // is true, so the sparks keep playing.
    const PowerUpsManager* p = PowerUpsManager::Existing();
    OnFeverMode(on || (p && p->IsActive(PowerUpType::SizeUp)));
  });
  subscriptions_.Add(PlayerController::EventOnBridgeFall(), this, &BlockPeeler::OnBridgeFall);
  subscriptions_.Add(ScoringSystem::onPerfectScore(), this, &BlockPeeler::OnPerfectScore);
  subscriptions_.Add(PowerUpsManager::onPowerUpStatus(), this, [this](const PowerUpData& data, bool active) {
    if (data.type == PowerUpType::SizeUp) OnFeverMode(active || GameManager::Instance().isFeverMode);
  });
  if (Trail) Trail->emitting = false;
  // Pooled copies are made at start-up, before the track exists.
  if (EnvironmentGenerator* gen = EnvironmentGenerator::Existing()) ChangeColTo(gen->CurrentActiveColor);
}

void BlockPeeler::OnDisable() {
  subscriptions_.Clear();
  comboOff_.Kill();
}

// The material follows bcol, while the trail and sparks take the generator's current colour. If
// there is no material for bcol, the renderers keep the one they have.
void BlockPeeler::ChangeColTo(BlockColor bcol) {
  EnvironmentGenerator& gen = EnvironmentGenerator::Instance();
  if (auto m = gen.GetMaterialForBlockColor(bcol)) {
    for (auto* r : {MainMR.Get(), FrontMR.Get(), BackMR.Get()})
      if (r) r->SetSharedMaterial(m);
  }
  const glm::vec4 c = gen.GetCurrentColor();
  if (Trail) {
    Trail->start_color = glm::vec4(glm::vec3(c), 0.5f);
    Trail->end_color = glm::vec4(glm::vec3(c), 0.5f);
  }
  if (FX) FX->SetStartColor(c);
}

void BlockPeeler::OnChangeColor(BlockColor bcol, int) { ChangeColTo(bcol); }

void BlockPeeler::OnFeverMode(bool on) {
  if (!FX) return;
  if (on)
    FX->Play();
  else
    FX->Stop();
}

void BlockPeeler::OnGameEnd() {
  if (FX) FX->Stop();
}

void BlockPeeler::OnBridgeFall() {
  if (!m_Rb) return;
  if (m_Collider) m_Collider->SetTrigger(false);
  // It tumbles on its own: the runner falls on without it.
  if (m_defParent) GetTransform().SetParent(m_defParent->GetTransform().Parent(), true);
  // Made dynamic before the torque is applied, because a kinematic body does not respond to
  // forces.
  m_Rb->SetKinematic(false);
  m_Rb->SetUseGravity(true);
  // Over one physics step: a shove that sends it tumbling.
  m_Rb->AddTorque(GetTransform().Right() * 100.0f, engine::ForceMode::Force);
  if (m_Floater) m_Floater->Activate();
}

void BlockPeeler::OnPerfectScore(int multiplier, bool) {
  if (!m_ComboScoreFX) return;
  // The multiplier caps the burst: at 3, no more than three particles are alive at once.
  m_ComboScoreFX->Settings().max_particles = multiplier;
  engine::SceneObject& fx = m_ComboScoreFX->Object();
  fx.SetActive(true);
  m_ComboScoreFX->Play();
  // Drops the switch-off still pending from an earlier score, which would cut this burst short.
  // With a duration of 1 s and scores at 0 and 0.6 s, the effect goes off at 1.6 s, not at 1.0 s.
  comboOff_.Kill();
  engine::Ref<engine::SceneObject> ref(&fx);
  comboOff_ = engine::Tweens::Of(GetWorld())
                  .DelayedCall(m_ComboScoreFX->Settings().duration,
                               [ref] {
                                 if (ref) ref->SetActive(false);
                               })
                  .SetLink(*this);
}

// Undoes OnBridgeFall, and also works if the block never fell. The parent is restored before
// position and rotation, because the recorded pose is relative to it.
void BlockPeeler::ResetToDefaults() {
  if (m_Floater) m_Floater->Disable();
  if (m_Rb) {
    m_Rb->SetVelocity(glm::vec3(0.0f));
    m_Rb->SetAngularVelocity(glm::vec3(0.0f));
    m_Rb->SetKinematic(true);
    m_Rb->SetUseGravity(false);
  }
  if (m_Collider) m_Collider->SetTrigger(true);
  if (m_defParent && GetTransform().Parent() != &m_defParent->GetTransform())
    GetTransform().SetParent(&m_defParent->GetTransform(), false);
  GetTransform().SetLocalPosition(m_defPos);
  GetTransform().SetLocalRotation(rotatePos);
  if (Trail) Trail->Clear();
  if (FX) FX->Stop();
}

}  // namespace game
