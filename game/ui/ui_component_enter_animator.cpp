/*
 * Plays one set of tweens each time the element is shown and reports when it ends. The first
 * showing starts from OnStart, later ones from OnEnable; both go through AnimEnter, which stops
 * the old tweens, hides the element and calls ExecuteAnim at once or after the delay. ExecuteAnim
 * picks the motion by kind, and the tween that decides the end leads to the event and, if asked
 * for, the return to the pool. Tweens started here pass through Keep, so the next showing can stop
 * them.
 */
#include "game/ui/ui_component_enter_animator.h"

#include "engine/tween/tweens.h"
#include "game/core/object_pool.h"

namespace game {

KESTO_STATIC_EVENT(UIComponentEnterAnimator, enterAnimComplete, engine::SceneObject*)

void UIComponentEnterAnimator::OnStart() {
  rt = &engine::RectTransform::Of(Object());
  // Taken once, before the first tween moves the element. The fade-in kinds come to rest here, so
  // repeated showings do not drift.
  defPos = rt->AnchoredPosition3D();
  if (!CG) CG = GetComponent<engine::CanvasGroup>();
  AnimEnter();
  // Until this is cleared OnEnable starts nothing, since defPos has not been captured yet.
  isFirst = false;
}

void UIComponentEnterAnimator::OnEnable() {
  if (!isFirst) AnimEnter();
}

void UIComponentEnterAnimator::AnimEnter() {
  auto& tw = engine::Tweens::Of(GetWorld());
  // A new showing replaces one still running.
  for (engine::Tween& t : tweens_) t.Kill(false);
  tweens_.clear();
  // Keeps the element unseen during the delay. The kinds that need it visible set their own
  // starting alpha in ExecuteAnim.
  if (CG) CG->SetAlpha(0.0f);
  if (animDelay == 0.0f) {
    ExecuteAnim();
    return;
  }
  engine::Ref<UIComponentEnterAnimator> self(this);
  // The waiting call is kept like a tween, so a new showing during the delay cancels it instead of
  // starting the motion twice.
  Keep(tw.DelayedCall(
      animDelay,
      [self] {
        if (self) self->ExecuteAnim();
      },
      true));
}

// Stores one handle for the next AnimEnter to kill and returns another to the same tween, so the
// caller can go on chaining settings such as OnComplete.
engine::Tween UIComponentEnterAnimator::Keep(engine::Tween t) {
  tweens_.push_back(t);
  return t;
}

// Listeners receive the object before it goes back to the pool, so the order of these two steps
// matters.
void UIComponentEnterAnimator::EndStep() {
  enterAnimComplete().Raise(&Object());
  if (isAutoReturnToPoolAfterAnim) ReturnToPool();
}

void UIComponentEnterAnimator::ReturnToPool() { ObjectPool::Instance().ReturnItemToPool(&Object()); }

void UIComponentEnterAnimator::ExecuteAnim() {
  if (!rt) rt = &engine::RectTransform::Of(Object());
  auto& tw = engine::Tweens::Of(GetWorld());
  const float speed = static_cast<float>(animSpeed);
  // A larger speed value means a longer tween: Fast, Normal and Slow give 0.25, 0.5 and 1 s for
  // scaling here, and 0.5, 1 and 2 s for moving and fading below.
  const float t4 = speed / speedFactorForScale;
  const float t2 = speed / speedFactorForFade;
  engine::Ref<UIComponentEnterAnimator> self(this);
  engine::Ref<engine::RectTransform> box = rt;
  engine::Ref<engine::CanvasGroup> g = CG;
  auto end = [self] {
    if (self) self->EndStep();
  };
  // Alpha from a value to another over d (only with a canvas group).
  auto fade = [&](float from, float to, float d) -> engine::Tween {
    // Returns an empty tween. The scaling and moving kinds hang their end on the other tween, so
    // they still finish without a canvas group.
    if (!g) return {};
    g->SetAlpha(from);
    return Keep(tw.To([g] { return g ? g->Alpha() : 0.0f; },
                      [g](float a) {
                        if (g) g->SetAlpha(a);
                      },
                      to, d)
                    .SetEase(easeType)
                    .SetUnscaled());
  };
  auto move = [&](const glm::vec3& to, float d) -> engine::Tween {
    return Keep(tw.To([box] { return box ? box->AnchoredPosition3D() : glm::vec3(0.0f); },
                      [box](const glm::vec3& p) {
                        if (box) box->SetAnchoredPosition3D(p);
                      },
                      to, d)
                    .SetEase(easeType)
                    .SetUnscaled()
                    .SetLink(box));
  };
  // The fade-out kinds leave from where the element stands now, not from defPos. With the default
  // move values, one at (0, 50) moving up ends at (0, 150).
  const glm::vec3 p = rt->AnchoredPosition3D();
  const glm::vec3 up{0.0f, fadeMoveValues.y, 0.0f};
  const glm::vec3 side{fadeMoveValues.x, 0.0f, 0.0f};
  switch (animType) {
    case AnimType::BigToNormal:
    case AnimType::SmallToNormal: {
      const float from = animType == AnimType::BigToNormal ? bigScale : smallScale;
      GetTransform().SetLocalScale(glm::vec3(from));
      Keep(tw.Scale(Object(), 1.0f, t4).SetEase(easeType).SetUnscaled().OnComplete(end));
      fade(0.0f, 1.0f, t4);
      break;
    }
    case AnimType::FadeOutMovingUp:
      move(p + up, t2).OnComplete(end);
      fade(1.0f, 0.0f, t2);
      break;
    case AnimType::FadeOutMovingDown:
      move(p - up, t2).OnComplete(end);
      fade(1.0f, 0.0f, t2);
      break;
    case AnimType::FadeOutMovingLeft:
      move(p - side, t2).OnComplete(end);
      fade(1.0f, 0.0f, t2);
      break;
    case AnimType::FadeOutMovingRight:
      move(p + side, t2).OnComplete(end);
      fade(1.0f, 0.0f, t2);
      break;
    case AnimType::FadeInFromUp:
    case AnimType::FadeInFromDown:
    case AnimType::FadeInFromLeft:
    case AnimType::FadeInFromRight: {
      // The side named by the kind is where the element comes from: with defPos.x at 0 and the
      // default values, FadeInFromLeft starts at -100 and moves right to 0.
      glm::vec3 start = defPos;
      if (animType == AnimType::FadeInFromUp) start += up;
      if (animType == AnimType::FadeInFromDown) start -= up;
      if (animType == AnimType::FadeInFromLeft) start -= side;
      if (animType == AnimType::FadeInFromRight) start += side;
      rt->SetAnchoredPosition3D(start);
      move(defPos, t2).OnComplete(end);
      fade(0.0f, 1.0f, t2);
      break;
    }
    case AnimType::FadeOut:
      // Without a canvas group there is nothing to fade and no end.
      if (g) fade(1.0f, 0.0f, t2).OnComplete(end);
      break;
    case AnimType::FadeOutAfterMoving: {
      // AnimEnter has set the alpha to 0, and this kind must be visible while it moves.
      if (g) g->SetAlpha(1.0f);
      move(p + fadeMoveValues, t2).OnComplete([self, g] {
        if (!self) return;
        // The event comes at the end of the move, while the element is still visible. The return
        // to the pool waits for the 0.25 s fade that follows, or happens at once when there is no
        // canvas group.
        enterAnimComplete().Raise(&self->Object());
        if (!g) {
          if (self->isAutoReturnToPoolAfterAnim) self->ReturnToPool();
          return;
        }
        self->Keep(engine::Tweens::Of(self->GetWorld())
                       .To([g] { return g ? g->Alpha() : 0.0f; },
                           [g](float a) {
                             if (g) g->SetAlpha(a);
                           },
                           0.0f, 0.25f)
                       .SetEase(self->easeType)
                       .SetUnscaled()
                       .OnComplete([self] {
                         if (self && self->isAutoReturnToPoolAfterAnim) self->ReturnToPool();
                       }));
      });
      break;
    }
  }
}

}  // namespace game
