#include "game/ui/ui_animator.h"

#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "game/ui/ui_tweens.h"

namespace game {

KESTO_STATIC_EVENT(UIAnimator, animComplete, engine::SceneObject*)
KESTO_STATIC_EVENT(UIAnimator, uiElementReturnedBack, engine::SceneObject*)

void UIAnimator::OnCreate() {
  if (!cg) cg = GetComponent<engine::CanvasGroup>();
  if (!cg) cg = Object().AddComponent<engine::CanvasGroup>();
  if (openType == OpenType::Animate) {
    if (focusBG) {
      normalColor = focusBG->Color();
      zeroAlpha = glm::vec4(glm::vec3(normalColor), 0.0f);
    }
  } else if (fadeOutSpeed == 0.0f) {
    fadeOutSpeed = 0.1f;
  }
  // Invisible until it enters, and deaf: the pointer is routed before the
  // first frame's entry begins, and a hidden screen must not take a tap.
  cg->SetAlpha(0.0f);
  cg->SetInteractable(false);
  // An entry or exit keeps at most three tweens (fade, colour, move).
  tweens_.reserve(3);
}

void UIAnimator::OnEnable() {
  if (firstTime) return;
  ExecuteEnterAnim();
}

void UIAnimator::OnStart() {
  // Returned before its first frame: the pool's exit runs on, no entry.
  if (leaving_) {
    firstTime = false;
    return;
  }
  // The first appearance: the hidden state is applied with a zero-length
  // exit, and the entry follows it.
  if (openType == OpenType::Animate) {
    defContainerPos = glm::vec3(ContainerPos().x, ContainerPos().y, 0.0f);
    DecideOffScreenPos();
    engine::Ref<UIAnimator> self(this);
    Exit(
        [self] {
          if (!self) return;
          if (self->cg) self->cg->SetAlpha(1.0f);
          if (self->focusBG) self->focusBG->SetColor(self->zeroAlpha);
          self->firstTime = false;
          self->ExecuteEnterAnim();
        },
        0.0f);
  } else {
    engine::Ref<UIAnimator> self(this);
    Exit(
        [self] {
          if (!self) return;
          self->firstTime = false;
          self->ExecuteEnterAnim();
        },
        0.0f);
  }
}

glm::vec3 UIAnimator::ContainerPos() const {
  return MainUIContainer ? MainUIContainer->AnchoredPosition3D() : glm::vec3(0.0f);
}

void UIAnimator::DecideOffScreenPos() {
  const glm::vec3 p = defContainerPos;
  switch (animType) {
    case AnimationType::FromTop: {
      const int h = engine::Input::Of(GetWorld()).WindowSize().y / 2;
      offScreenPos = {p.x, static_cast<float>(h + 200), p.z};
      break;
    }
    case AnimationType::FromLeft: offScreenPos = {p.x - 600.0f, p.y, p.z}; break;
    case AnimationType::FromRight: offScreenPos = {p.x + 600.0f, p.y, p.z}; break;
    case AnimationType::FromBottom: offScreenPos = {p.x, -200.0f, p.z}; break;
    case AnimationType::ScaleSmalToBig: break;
  }
}

void UIAnimator::StopOwnTweens() {
  for (engine::Tween& t : tweens_) t.Kill(false);
  tweens_.clear();
}

engine::Tween UIAnimator::Keep(engine::Tween t) {
  t.SetUnscaled(true);
  tweens_.push_back(t);
  return t;
}

void UIAnimator::ExecuteEnterAnim() {
  leaving_ = false;
  StopOwnTweens();
  engine::Ref<UIAnimator> self(this);
  Play(true, animSpeed, smoothingCurveType, [self] {
    if (self) self->AnimComplete();
  });
}

void UIAnimator::ExecuteExitAnim(PoolExitCallback callBack, float speed, float /*delay*/) {
  leaving_ = true;
  Exit(std::move(callBack), speed);
}

void UIAnimator::Exit(PoolExitCallback callBack, float speed) {
  StopOwnTweens();
  if (cg) cg->SetInteractable(false);
  Play(false, speed, exitSmoothingCurve, std::move(callBack));
}

void UIAnimator::Play(bool in, float seconds, engine::Ease ease, PoolExitCallback done) {
  engine::World& world = GetWorld();
  auto& tw = engine::Tweens::Of(world);
  if (openType == OpenType::Fade) {
    Keep(ui::TweenAlpha(world, cg, in ? 1.0f : 0.0f, in ? fadeInSpeed : fadeOutSpeed).SetEase(ease).OnComplete(std::move(done)));
    return;
  }
  if (focusBG) Keep(ui::TweenColor(world, focusBG, in ? normalColor : zeroAlpha, seconds).SetEase(ease));
  engine::Ref<engine::RectTransform> box = MainUIContainer;
  if (animType == AnimationType::ScaleSmalToBig) {
    engine::Tween fade = Keep(ui::TweenAlpha(world, cg, in ? 1.0f : 0.0f, seconds).SetEase(ease));
    engine::Tween grow = box ? Keep(tw.Scale(*box, in ? 1.0f : 0.0f, seconds).SetEase(ease)) : engine::Tween{};
    // The entry ends with its fade, the exit with its shrink.
    if (in)
      fade.OnComplete(std::move(done));
    else if (grow)
      grow.OnComplete(std::move(done));
    else
      Keep(tw.DelayedCall(seconds, std::move(done), true));
    return;
  }
  if (!box) {
    // Nothing to move: the time passes all the same.
    Keep(tw.DelayedCall(seconds, std::move(done), true));
    return;
  }
  Keep(ui::TweenAnchored(world, box, in ? defContainerPos : offScreenPos, seconds).SetEase(ease).OnComplete(std::move(done)));
}

void UIAnimator::AnimComplete() {
  if (cg) cg->SetInteractable(true);
  animComplete().Raise(&Object());
}

void UIAnimator::UIElementReturnedBack() { uiElementReturnedBack().Raise(&Object()); }

}  // namespace game
