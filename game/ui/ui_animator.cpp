#include "game/ui/ui_animator.h"

#include "engine/input/input.h"
#include "engine/tween/tweens.h"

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

void UIAnimator::SetContainerPos(const glm::vec3& p) {
  if (MainUIContainer) MainUIContainer->SetAnchoredPosition3D(p);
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
  auto& tw = engine::Tweens::Of(GetWorld());
  engine::Ref<UIAnimator> self(this);
  auto done = [self] {
    if (self) self->AnimComplete();
  };
  engine::Ref<engine::CanvasGroup> group = cg;
  auto getAlpha = [group] { return group ? group->Alpha() : 0.0f; };
  auto setAlpha = [group](float a) {
    if (group) group->SetAlpha(a);
  };
  if (openType == OpenType::Fade) {
    Keep(
        tw.To(getAlpha, setAlpha, 1.0f, fadeInSpeed).SetEase(smoothingCurveType).SetTarget(&Object()).OnComplete(done));
    return;
  }
  engine::Ref<engine::Image> bg = focusBG;
  if (bg)
    Keep(tw.Color([bg] { return bg ? bg->Color() : glm::vec4(0.0f); },
                  [bg](const glm::vec4& c) {
                    if (bg) bg->SetColor(c);
                  },
                  normalColor, animSpeed)
             .SetEase(smoothingCurveType)
             .SetTarget(bg.Get()));
  engine::Ref<engine::RectTransform> box = MainUIContainer;
  if (animType == AnimationType::ScaleSmalToBig) {
    Keep(tw.To(getAlpha, setAlpha, 1.0f, animSpeed).SetEase(smoothingCurveType).SetTarget(&Object()).OnComplete(done));
    if (box) Keep(tw.Scale(*box, 1.0f, animSpeed).SetEase(smoothingCurveType));
    return;
  }
  if (!box) {
    // Nothing to move: the screen has entered.
    Keep(tw.DelayedCall(animSpeed, done, true));
    return;
  }
  Keep(tw.To([box] { return box ? box->AnchoredPosition3D() : glm::vec3(0.0f); },
             [box](const glm::vec3& p) {
               if (box) box->SetAnchoredPosition3D(p);
             },
             defContainerPos, animSpeed)
           .SetEase(smoothingCurveType)
           .SetTarget(box.Get())
           .SetLink(box)
           .OnComplete(done));
}

void UIAnimator::ExecuteExitAnim(std::function<void()> callBack, float speed, float /*delay*/) {
  leaving_ = true;
  Exit(std::move(callBack), speed);
}

void UIAnimator::Exit(std::function<void()> callBack, float speed) {
  StopOwnTweens();
  if (cg) cg->SetInteractable(false);
  auto& tw = engine::Tweens::Of(GetWorld());
  engine::Ref<engine::CanvasGroup> group = cg;
  auto getAlpha = [group] { return group ? group->Alpha() : 0.0f; };
  auto setAlpha = [group](float a) {
    if (group) group->SetAlpha(a);
  };
  auto done = [cb = std::move(callBack)] {
    if (cb) cb();
  };
  if (openType == OpenType::Fade) {
    Keep(tw.To(getAlpha, setAlpha, 0.0f, fadeOutSpeed)
             .SetEase(exitSmoothingCurve)
             .SetTarget(&Object())
             .OnComplete(done));
    return;
  }
  engine::Ref<engine::Image> bg = focusBG;
  if (bg)
    Keep(tw.Color([bg] { return bg ? bg->Color() : glm::vec4(0.0f); },
                  [bg](const glm::vec4& c) {
                    if (bg) bg->SetColor(c);
                  },
                  zeroAlpha, speed)
             .SetEase(exitSmoothingCurve)
             .SetTarget(bg.Get()));
  engine::Ref<engine::RectTransform> box = MainUIContainer;
  if (animType == AnimationType::ScaleSmalToBig) {
    Keep(tw.To(getAlpha, setAlpha, 0.0f, speed).SetEase(exitSmoothingCurve).SetTarget(&Object()));
    if (box)
      Keep(tw.Scale(*box, 0.0f, speed).SetEase(exitSmoothingCurve).OnComplete(done));
    else
      Keep(tw.DelayedCall(speed, done, true));
    return;
  }
  if (!box) {
    Keep(tw.DelayedCall(speed, done, true));
    return;
  }
  Keep(tw.To([box] { return box ? box->AnchoredPosition3D() : glm::vec3(0.0f); },
             [box](const glm::vec3& p) {
               if (box) box->SetAnchoredPosition3D(p);
             },
             offScreenPos, speed)
           .SetEase(exitSmoothingCurve)
           .SetTarget(box.Get())
           .SetLink(box)
           .OnComplete(done));
}

void UIAnimator::AnimComplete() {
  if (cg) cg->SetInteractable(true);
  animComplete().Raise(&Object());
}

void UIAnimator::UIElementReturnedBack() { uiElementReturnedBack().Raise(&Object()); }

}  // namespace game
