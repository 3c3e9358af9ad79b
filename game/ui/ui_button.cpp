/*
 * Tweens a target's scale down on press and back on release, and plays a clip on press. Both
 * tweens aim at values derived from the scale captured at creation, so repeated presses do not
 * drift.
 */
#include "game/ui/ui_button.h"

#include "engine/tween/tweens.h"
#include "game/services/audio_manager.h"

namespace game {

void UIButton::OnCreate() { defScale = Target().GetTransform().LocalScale(); }

void UIButton::OnPointerDown(const engine::PointerEventData&) {
  auto& tw = engine::Tweens::Of(GetWorld());
  // A tween still running from the last release would compete for the same scale.
  tw.KillTarget(&Target());
  tw.Scale(Target(), defScale * kPressedScale, kSeconds).SetEase(engine::Ease::OutCubic);
}

void UIButton::OnPointerUp(const engine::PointerEventData&) {
  auto& tw = engine::Tweens::Of(GetWorld());
  tw.KillTarget(&Target());
  tw.Scale(Target(), defScale, kSeconds).SetEase(engine::Ease::OutCubic);
}

void UIButton::OnPointerExit(const engine::PointerEventData&) { Target().GetTransform().SetLocalScale(defScale); }

void UIPlayClickSound::OnPointerDown(const engine::PointerEventData&) {
  AudioManager::Instance().PlayAudioClip("UIClick", 1.0f, 1.0f, false, false, AudioManager::Ease::Linear, 0.0f);
}

}  // namespace game
