/*
 * Builds and runs short text toasts that go back to the object pool by themselves. Enabling a
 * toast starts its countdown, Initialize fills in the text, and a caller may replace the countdown
 * with one of another length. Both pool templates share one builder and differ just in screen
 * position and opening animation.
 */
#include "game/ui/ui_notification.h"

#include "engine/ui/canvas_group.h"
#include "game/core/object_pool.h"
#include "game/ui/ui_animator.h"
#include "game/ui/ui_build.h"
#include "game/ui/ui_style.h"

namespace game {

void UINotification::OnEnable() { CloseNotificationAfterSeconds(defLifeTime); }

void UINotification::CloseNotificationAfterSeconds(float seconds) {
  // At most one countdown runs. A toast enabled with the default 2.5 seconds and then given 5
  // closes 5 seconds after that second call, because the first routine is stopped before it can
  // return the object to the pool.
  StopRoutine(close_);
  close_ = StartRoutine(CloseAfter(seconds));
}

engine::Routine UINotification::CloseAfter(float seconds) {
  co_await engine::Seconds{seconds};
  // The handle is dropped before the return to the pool, so the next use does not begin with the
  // handle of a finished routine.
  close_.Reset();
  ObjectPool::Instance().ReturnItemToPool(&Object());
}

void UIInfoNotification::Initialize(const std::string& info) {
  if (infoText) infoText->SetText(info);
}

namespace {

void BuildToast(engine::SceneObject& root, glm::vec2 anchor, UIAnimator::AnimationType from) {
  root.SetTag("UI");
  ui::MakeCanvas(root, 900);
  auto* group = root.AddComponent<engine::CanvasGroup>();
  // The toast never takes a tap from the game under it.
  group->SetBlocksRaycasts(false);
  auto& box = ui::Element(root, "Container", anchor, {0, 0}, {900, 150});
  auto& bg = ui::AddImage(box, ui::colors::kToast, "rounded");
  bg.SetType(engine::Image::Type::Sliced);
  auto& label = ui::Element(box, "Info", {0.5f, 0.5f}, {0, 0}, {840, 130});
  auto& text = ui::OutlinedText(label, "", 52, ui::colors::kWhite);
  auto* info = root.AddComponent<UIInfoNotification>();
  info->infoText = &text;
  root.AddComponent<UINotification>();
  auto* anim = root.AddComponent<UIAnimator>();
  anim->openType = UIAnimator::OpenType::Animate;
  anim->animType = from;
  anim->smoothingCurveType = engine::Ease::OutBack;
  anim->MainUIContainer = &engine::RectTransform::Of(box);
}

}  // namespace

void RegisterNotificationTemplates(engine::World& world) {
  world.RegisterTemplate("Prefabs/_UI/UI_InfoNotification", [](engine::SceneObject& root) {
    BuildToast(root, {0.5f, 0.86f}, UIAnimator::AnimationType::FromTop);
  });
  world.RegisterTemplate("Prefabs/_UI/UI_InfoNotificationMiddle", [](engine::SceneObject& root) {
    BuildToast(root, {0.5f, 0.5f}, UIAnimator::AnimationType::ScaleSmalToBig);
  });
}

}  // namespace game
