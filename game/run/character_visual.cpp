#include "game/run/character_visual.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"
#include "game/run/player_controller.h"

namespace game {

void CharacterVisual::OnCreate() {
  if (!m_CharacterModelParent) {
    if (engine::Transform* t = GetTransform().Find("Model")) m_CharacterModelParent = &t->Object();
  }
  if (m_CharacterModelParent) modelLocalPos = m_CharacterModelParent->GetTransform().LocalPosition();
}

void CharacterVisual::Init(const std::string& name) {
  modelName = name;
  Reattach();
  if (m_CharacterModelParent) m_CharacterModelParent->GetTransform().SetLocalPosition(modelLocalPos);
  ResetCharacter();
}

void CharacterVisual::Reattach() {
  if (!detached || !m_CharacterModelParent) return;
  // The model was left on the track by the kick: it comes back under the
  // runner where the template had it.
  m_CharacterModelParent->GetTransform().SetParent(&GetTransform(), false);
  m_CharacterModelParent->GetTransform().SetLocalPosition(modelLocalPos);
  m_CharacterModelParent->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  detached = false;
}

void CharacterVisual::SetCharacterKick() {
  lastTrigger = "Kick";
  kickEvent.Kill();
  engine::Ref<CharacterVisual> self(this);
  kickEvent = engine::Tweens::Of(GetWorld())
                  .DelayedCall(kKickEventDelay,
                               [self] {
                                 if (!self) return;
                                 if (auto* pc = self->GetComponent<PlayerController>()) pc->ActuallyKickStack();
                               })
                  .SetLink(*this);
}

void CharacterVisual::ResetCharacter() {
  kickEvent.Kill();
  fall = false;
  pushing = false;
  lastTrigger = "Idle";
}

void CharacterVisual::OnPlayerStartKick() {
  if (!m_CharacterModelParent) return;
  engine::Tweens::Of(GetWorld())
      .LocalMoveY(*m_CharacterModelParent, 1.5f, 1.0f)
      .SetEase(engine::Ease::OutCubic)
      .SetUnscaled();
}

void CharacterVisual::OnPlayerKick() {
  if (!m_CharacterModelParent || detached) return;
  // The model stays where it kicked while the runner object is stopped.
  m_CharacterModelParent->GetTransform().SetParent(GetTransform().Parent(), true);
  detached = true;
}

void CharacterVisual::ScaleVisualModel(const glm::vec3& scale, float time) {
  if (!m_CharacterModelParent) return;
  engine::Tweens::Of(GetWorld())
      .Scale(*m_CharacterModelParent, scale, time)
      .SetEase(engine::Ease::OutSine)
      .SetUnscaled();
}

void CharacterVisual::CancelVisualModelTweens() {
  if (m_CharacterModelParent) engine::Tweens::Of(GetWorld()).KillTarget(engine::TargetKey(*m_CharacterModelParent));
}

void CharacterVisual::ProcessPowerUpFX(const std::string& tag, const std::string& name) {
  ObjectPool& pool = ObjectPool::Instance();
  if (!m_CharacterModelParent) return;
  engine::SceneObject* fx = pool.GetItemFromPool(tag, name);
  if (!fx) return;
  fx->GetTransform().SetParent(&m_CharacterModelParent->GetTransform(), false);
  fx->GetTransform().SetLocalPosition(glm::vec3(0.0f));
  fx->GetTransform().SetLocalScale(glm::vec3(1.0f));
}

void CharacterVisual::ResetToDefaults() {
  CancelVisualModelTweens();
  Reattach();
  if (m_CharacterModelParent) {
    m_CharacterModelParent->GetTransform().SetLocalPosition(modelLocalPos);
    m_CharacterModelParent->GetTransform().SetLocalScale(glm::vec3(1.0f));
  }
  ResetCharacter();
  animSpeed = 1.0f;
  modelName.clear();
}

void CharacterVisual::OnUpdate() {
  if (!animatorEnabled || legs.empty()) return;
  // A plain stride: the legs swing while pushing, faster with the speed.
  float swing = 0.0f;
  if (pushing && !fall) {
    cycle += engine::Time::DeltaTime() * animSpeed * 9.0f;
    swing = std::sin(cycle) * 35.0f;
  } else {
    cycle = 0.0f;
  }
  for (std::size_t i = 0; i < legs.size(); ++i)
    if (engine::SceneObject* leg = legs[i].Get())
      leg->GetTransform().SetLocalEulerAngles({i % 2 == 0 ? swing : -swing, 0.0f, 0.0f});
}

}  // namespace game
