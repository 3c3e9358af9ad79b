#pragma once
// A group setting alpha, interactability and raycast blocking for a subtree.
// Nested groups multiply their alphas and AND their flags, up to a group that
// ignores its parents.
#include "engine/core/object.h"
#include "engine/ui/ui_changes.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  float Alpha() const { return alpha_; }
  // Clamped to [0, 1]; tweens that overshoot land on the bounds.
  void SetAlpha(float alpha);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { SetUiValue(Object(), interactable_, on); }
  bool BlocksRaycasts() const { return blocks_raycasts_; }
  void SetBlocksRaycasts(bool on) { SetUiValue(Object(), blocks_raycasts_, on); }
  bool IgnoreParentGroups() const { return ignore_parent_groups_; }
  void SetIgnoreParentGroups(bool on) { SetUiValue(Object(), ignore_parent_groups_, on); }

  void OnEnable() override { UiChanged(Object()); }
  void OnDisable() override { UiChanged(Object()); }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocks_raycasts_ = true;
  bool ignore_parent_groups_ = false;
};

// The combined effect of every enabled group at or above an object.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks_raycasts = true;
};
GroupState ResolveGroups(const SceneObject& object);

}  // namespace engine
