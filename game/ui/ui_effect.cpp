/*
 * Tweens one canvas group's alpha and the object's scale, with each tween targeted at the object
 * so that a new Play or a Stop cancels what still runs.
 */
#include "game/ui/ui_effect.h"

#include "engine/tween/tweens.h"

namespace game {

void UIEffect::OnCreate() {
  group_ = GetComponent<engine::CanvasGroup>();
  if (!group_) group_ = Object().AddComponent<engine::CanvasGroup>();
  group_->SetBlocksRaycasts(false);
  group_->SetAlpha(0.0f);
}

void UIEffect::Play() {
  auto& tw = engine::Tweens::Of(GetWorld());
  tw.KillTarget(&Object());
  playing_ = true;
  engine::Ref<engine::CanvasGroup> g = group_;
  engine::Ref<UIEffect> self(this);
  auto alpha = [g](float a) {
    if (g) g->SetAlpha(a);
  };
  // By default the burst grows from 0.4 to 2.2 in 0.6 s while its alpha falls to 0; the end of the
  // alpha tween clears playing_.
  if (kind == Kind::Burst) {
    GetTransform().SetLocalScale(glm::vec3(0.4f));
    tw.Scale(Object(), scale, seconds).SetEase(engine::Ease::OutCubic);
    tw.Value(1.0f, 0.0f, seconds, alpha).SetEase(engine::Ease::InQuad).SetTarget(&Object()).OnComplete([self] {
      if (self) self->playing_ = false;
    });
    return;
  }
  GetTransform().SetLocalScale(glm::vec3(1.0f));
  // Endless loops never complete, so playing_ stays true until Stop.
  tw.Value(0.35f, 0.9f, seconds, alpha)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::InOutSine)
      .SetTarget(&Object());
}

void UIEffect::Stop() {
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  if (group_) group_->SetAlpha(0.0f);
  playing_ = false;
}

}  // namespace game
