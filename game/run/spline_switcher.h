/*
 * Declares a trigger that announces its target path once per enabling, and a bridge variant that
 * adds objects to hide.
 */
#pragma once
// Trigger volumes that move the runner onto another path (branches and
// bridges).
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/core/init_callback.h"

namespace game {

class SplineHelper;

class SplineSwitcher : public engine::Component {
 public:
  engine::Ref<SplineHelper> TargetSpline;
  bool entered = false;

  static engine::Event<SplineHelper*>& switchToSpline();

  // Enabling the trigger again arms it for another pass.
  void OnEnable() override { entered = false; }
  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  // Overrides should call this base version, which sets entered and raises the event.
  virtual void OnSplineEnter();
};

class BridgeSplineSwitcher final : public SplineSwitcher, public IResetToDefaults {
 public:
  std::vector<engine::Ref<engine::SceneObject>> m_BridgeFallGOs;
  void ResetToDefaults() override;

 protected:
  void OnSplineEnter() override;
};

}  // namespace game
