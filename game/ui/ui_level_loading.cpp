/*
 * Covers the screen for a scene load by fading one canvas group, and holds the callers' callbacks
 * until the cover is complete. ShowLoading queues and fades in, HideLoading fades out and
 * deactivates, and both go through Fade, which lets just one fade run at a time. The fading_in_
 * flag decides between them: while it is set, further shows only queue and hides are ignored.
 */
#include "game/ui/ui_level_loading.h"

#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "game/core/level_loader.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_component_animator.h"
#include "game/ui/ui_style.h"
#include "game/ui/ui_tweens.h"

namespace game {

void UILevelLoading::ShowLoading(std::function<void()> callback) {
  if (callback) waiting_.push_back(std::move(callback));
  if (fading_in_) return;
  // A fade-out in progress gives way; the fade-in starts from what is shown.
  const float from = Showing() && group ? group->Alpha() : 0.0f;
  Object().SetActive(true);
  // An overlay that was hidden starts from 0, whatever alpha its group still holds; one caught
  // halfway through fading out carries on from there without a jump.
  if (group) group->SetAlpha(from);
  fading_in_ = true;
  engine::Ref<UILevelLoading> self(this);
  Fade(1.0f, kFadeInSeconds, [self] {
    if (!self) return;
    self->fading_in_ = false;
    // A callback may start the next load, which shows the overlay again:
    // the list is taken first.
    auto callbacks = std::move(self->waiting_);
    self->waiting_.clear();
    for (auto& cb : callbacks) cb();
  });
}

void UILevelLoading::HideLoading() {
  if (!Showing() || fading_in_) return;
  engine::Ref<UILevelLoading> self(this);
  Fade(0.0f, kFadeOutSeconds, [self] {
    if (self) self->Object().SetActive(false);
  });
}

void UILevelLoading::Fade(float to, float seconds, std::function<void()> done) {
  auto& tw = engine::Tweens::Of(GetWorld());
  // The previous fade must go first, or a replaced fade-out could still finish and deactivate an
  // overlay that is being shown again.
  tw.KillTarget(this);
  if (!group) {
    // With no group to fade, the completion still comes after the same delay, so waiting callbacks
    // are not lost.
    tw.DelayedCall(seconds, std::move(done), true).SetTarget(this);
    return;
  }
  ui::TweenAlpha(GetWorld(), group, to, seconds)
      .SetEase(engine::Ease::Linear)
      .SetUnscaled()
      .SetTarget(this)
      .OnComplete(std::move(done));
}

void UILevelLoading::OnDisable() {
  engine::Tweens::Of(GetWorld()).KillTarget(this);
  // The killed fade-in can no longer clear this flag; left set, it would make every later
  // ShowLoading return early.
  fading_in_ = false;
}

void RegisterLevelLoadingTemplate(engine::World& world) {
  world.RegisterTemplate(LevelLoader::kLoadingCanvasPath, [](engine::SceneObject& root) {
    root.SetTag("UI");
    ui::MakeCanvas(root, 1000);
    auto* group = root.AddComponent<engine::CanvasGroup>();
    auto& backdrop = ui::Stretched(root, "Backdrop");
    ui::AddImage(backdrop, {0.16f, 0.18f, 0.30f, 1.0f});
    // A turning ring over the title, so a long load still looks alive.
    auto& ring = ui::Element(root, "Spinner", {0.5f, 0.5f}, {0, 120}, {200, 200});
    ui::AddImage(ring, ui::colors::kGold, "ring");
    auto* spin = ring.AddComponent<UIComponentAnimator>();
    spin->animType = UIComponentAnimator::AnimType::Continuous;
    spin->contAnimType = UIComponentAnimator::ContinuousAnimType::RotateRight;
    // A plain ring looks the same at every angle; this dot on its rim, being its child, makes the
    // turning visible.
    auto& dot = ui::Element(ring, "Dot", {0.5f, 1.0f}, {0, -14}, {44, 44});
    ui::AddImage(dot, ui::colors::kWhite, "circle");
    auto& label = ui::Element(root, "Label", {0.5f, 0.5f}, {0, -100}, {800, 120});
    ui::OutlinedText(label, "加载中...", 64, ui::colors::kWhite);
    root.AddComponent<UILevelLoading>()->group = group;
  });
}

}  // namespace game
