#pragma once
// The runner's look: takes the runner's animation requests (speed, pushing,
// fall, sad idle, kick), lifts the model for the kick and leaves it behind
// at the kick itself.
//
// For now the runner wears the simple figure its template builds (no
// pooled character models or animator yet): the requests are kept as state
// and drive a small procedural run cycle, and the kick's animation event is
// a timer (kKickEventDelay after the kick request) that calls the runner's
// ActuallyKickStack, as the kick clip's event will.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game/core/init_callback.h"

namespace game {

class PlayerController;

class CharacterVisual final : public engine::Component, public IResetToDefaults {
 public:
  // When the kick lands after the kick request (game time).
  static constexpr float kKickEventDelay = 0.45f;

  // The object the model hangs below (the template's "Model").
  engine::Ref<engine::SceneObject> m_CharacterModelParent;
  // Limbs swung by the run cycle.
  std::vector<engine::Ref<engine::SceneObject>> legs;

  void Init(const std::string& modelName);
  void SetCharacterAnimSpeed(float speed) { animSpeed = speed; }
  void SetCharacterPushing(bool on) { pushing = on; }
  void SetCharacterFall(bool on) { fall = on; }
  void SetCharacterSadIdle() { lastTrigger = "SadIdle"; }
  void SetCharacterKick();
  void EnableCharacter() { animatorEnabled = true; }
  void ResetCharacter();
  void OnPlayerStartKick();
  void OnPlayerKick();
  void ScaleVisualModel(const glm::vec3& scale, float time);
  void CancelVisualModelTweens();
  void ProcessPowerUpFX(const std::string& tag, const std::string& name);
  void ResetToDefaults() override;

  // ---- State, read by tests and the debug snapshot.
  const std::string& ModelName() const { return modelName; }
  float AnimSpeed() const { return animSpeed; }
  bool Pushing() const { return pushing; }
  bool Falling() const { return fall; }
  bool ModelDetached() const { return detached; }
  const std::string& LastTrigger() const { return lastTrigger; }

  void OnCreate() override;
  void OnUpdate() override;

 private:
  void Reattach();

  std::string modelName;
  float animSpeed = 1.0f;
  bool pushing = false;
  bool fall = false;
  bool animatorEnabled = true;
  bool detached = false;
  std::string lastTrigger = "Idle";
  float cycle = 0.0f;
  glm::vec3 modelLocalPos{0.0f};
  engine::TweenHandle kickEvent;
};

}  // namespace game
