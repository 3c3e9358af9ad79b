/*
 * Animates a UI element in one of two ways, chosen by animType. The slide types park the element
 * off screen and tween it to defaultPos, first from OnStart and on later enables from OnEnable.
 * The Continuous type runs a routine that calls Pass once per frame; some modes compute the pose
 * directly from the clock, while others start tweens and wait for them through cycleStart or
 * shakeDamper. OnDisable kills the tweens targeted at the object, so each enable has to set up its
 * cycle afresh.
 */
#include "game/ui/ui_component_animator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tweens.h"
#include "game/ui/ui_tweens.h"

namespace game {
namespace {
constexpr float kRotateDegreesPerSecond = 100.0f;
}

void UIComponentAnimator::OnEnable() {
  if (animType == AnimType::Continuous) {
    ExecuteContinuousAnim();
    return;
  }
  // While isFirst is set the slide is left to OnStart, which first has to find rt and work out
  // offScreenPos.
  if (!isFirst) SlideInAfterExit();
}

void UIComponentAnimator::OnStart() {
  rt = &engine::RectTransform::Of(Object());
  // The position the element was laid out at. The repeating fades return here, whereas the slides
  // and SinMove use defaultPos.
  defPos = rt->AnchoredPosition3D();
  if (!CG) CG = GetComponent<engine::CanvasGroup>();
  if (animType == AnimType::Continuous) return;
  DecideOffScreenPos();
  SlideInAfterExit();
}

void UIComponentAnimator::SlideInAfterExit() {
  engine::Ref<UIComponentAnimator> self(this);
  // An exit of zero length serves as a reset: it clears running tweens and puts the element at its
  // start before the entry begins.
  ExecuteAnimExit(
      [self] {
        if (!self) return;
        self->ExecuteAnimEnter();
        self->isFirst = false;
      },
      0.0f);
}

void UIComponentAnimator::OnDisable() {
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  // Parked off screen by its anchored position, which is what the slides
  // move: the local one differs from it for an element anchored to an edge.
  if (animType != AnimType::Continuous && rt) rt->SetAnchoredPosition3D(offScreenPos);
}

// The type names the direction of travel on entry, so SlideRight starts 600 units to the left of
// defaultPos. SlideDown depends on the window: a height of 1920 gives y = 960 + 200 = 1160.
// SlideUp starts at y = -200 whatever defaultPos.y is.
void UIComponentAnimator::DecideOffScreenPos() {
  const glm::vec3 p = defaultPos;
  switch (animType) {
    case AnimType::SlideDown: {
      const int h = engine::Input::Of(GetWorld()).WindowSize().y / 2;
      offScreenPos = {p.x, static_cast<float>(h + 200), p.z};
      break;
    }
    case AnimType::SlideRight: offScreenPos = {p.x - 600.0f, p.y, p.z}; break;
    case AnimType::SlideLeft: offScreenPos = {p.x + 600.0f, p.y, p.z}; break;
    case AnimType::SlideUp: offScreenPos = {p.x, -200.0f, p.z}; break;
    case AnimType::Continuous: break;
  }
}

void UIComponentAnimator::ResetOutOfScreen() {
  if (rt) rt->SetAnchoredPosition3D(offScreenPos);
}

void UIComponentAnimator::ExecuteAnimExit(PoolExitCallback callback, float animTime) {
  // A Continuous element has no exit, and the callback is not run for it.
  if (animType == AnimType::Continuous) return;
  if (!rt) rt = &engine::RectTransform::Of(Object());
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  ui::TweenAnchored(GetWorld(), rt, offScreenPos, animTime)
      .SetEase(engine::Ease::InQuad)
      .SetUnscaled()
      .OnComplete(std::move(callback));
  cycleStart = false;
}

void UIComponentAnimator::ExecuteAnimEnter() {
  ResetOutOfScreen();
  engine::Tweens::Of(GetWorld()).KillTarget(&Object());
  ui::TweenAnchored(GetWorld(), rt, defaultPos, Seconds())
      .SetEase(engine::Ease::OutQuad)
      .SetUnscaled()
      .SetDelay(animDelay);
}

void UIComponentAnimator::ExecuteContinuousAnim() {
  // Both are reset because OnDisable may have killed the tweens that would have restored them.
  // With cycleStart left false, a fade or press would never begin again.
  shakeDamper = 1.0f;
  cycleStart = true;
  StartRoutine(Loop(animDelay));
}

engine::Routine UIComponentAnimator::Loop(float delay) {
  if (delay != 0.0f) co_await engine::RealSeconds{delay};
  while (true) {
    // Pausing only skips new passes. The routine keeps running, and tweens already started play
    // on.
    if (!pauseAnimContinuous) Pass();
    co_await engine::NextFrame{};
  }
}

void UIComponentAnimator::Pass() {
  engine::Transform& t = GetTransform();
  auto& tw = engine::Tweens::Of(GetWorld());
  const float speed = static_cast<float>(animSpeed);
  switch (contAnimType) {
    case ContinuousAnimType::RotateLeft:
    case ContinuousAnimType::RotateRight: {
      const float sign = contAnimType == ContinuousAnimType::RotateLeft ? 1.0f : -1.0f;
      glm::vec3 e = t.LocalEulerAngles();
      e.z += sign * kRotateDegreesPerSecond * engine::Time::DeltaTime();
      t.SetLocalEulerAngles(e);
      break;
    }
    case ContinuousAnimType::IntervalShake: {
      const float time = static_cast<float>(engine::Time::TimeSinceStart());
      // The raw swing is about 28.6 degrees, so the clamp holds the element at 15 for part of each
      // swing instead of letting it just touch the limit.
      const float angle = std::clamp(std::cos(40.0f * time) * (180.0f / std::numbers::pi_v<float>)*0.5f, -15.0f, 15.0f);
      t.SetLocalEulerAngles({0.0f, 0.0f, angle * shakeDamper});
      // Exactly 1 marks the start of a cycle. Dropping to 0.99 at once keeps the next frame from
      // starting a second tween. The shake then fades to 0 over ShakeDuration and rests for
      // ShakeInterval, after which the damper returns to 1.
      if (shakeDamper == 1.0f) {
        shakeDamper = 0.99f;
        engine::Ref<UIComponentAnimator> self(this);
        tw.Value(0.99f, 0.0f, ShakeDuration,
                 [self](float v) {
                   if (self) self->shakeDamper = v;
                 })
            .SetEase(engine::Ease::Linear)
            .SetTarget(&Object())
            .OnComplete([self] {
              if (!self) return;
              engine::Tweens::Of(self->GetWorld())
                  .DelayedCall(self->ShakeInterval,
                               [self] {
                                 if (self) self->shakeDamper = 1.0f;
                               })
                  .SetTarget(&self->Object());
            });
      }
      break;
    }
    case ContinuousAnimType::SinScale: {
      const float r = engine::Time::RealtimeSinceStartup();
      // The scale pulses between 1 and ScaleFactor. animSpeed divides the time, so a larger value
      // is slower: at 6 one pulse lasts about 3.14 s.
      const float s = std::abs(std::sin(r * 6.0f / speed)) * (ScaleFactor - 1.0f) + 1.0f;
      t.SetLocalScale({s, s, s});
      break;
    }
    case ContinuousAnimType::SinMove: {
      if (!rt) break;
      const float r = engine::Time::RealtimeSinceStartup();
      // Swings by up to MoveValues to both sides of defaultPos; at animSpeed 6 a full swing there
      // and back takes about 6.28 s.
      rt->SetAnchoredPosition(glm::vec2(defaultPos) + std::sin(r * 6.0f / speed) * MoveValues);
      break;
    }
    case ContinuousAnimType::FadeInFromDownRepeat:
    case ContinuousAnimType::FadeInFromUpRepeat: {
      if (!rt || !cycleStart) break;
      cycleStart = false;
      const float dir = contAnimType == ContinuousAnimType::FadeInFromDownRepeat ? -1.0f : 1.0f;
      // Each cycle jumps back to the offset start. With defPos.y 100 and fadeMoveValues.y 40, the
      // FromDown mode rises from 60 to 100 and the FromUp mode sinks from 140 to 100.
      rt->SetAnchoredPosition({defPos.x, defPos.y + dir * fadeMoveValues.y});
      engine::Ref<engine::RectTransform> box = rt;
      engine::Ref<UIComponentAnimator> self(this);
      tw.To([box] { return box ? box->AnchoredPosition().y : 0.0f; },
            [box](float y) {
              if (box) box->SetAnchoredPosition({box->AnchoredPosition().x, y});
            },
            defPos.y, speed / speedFactorForFade)
          .SetEase(easeType)
          .SetUnscaled()
          .SetTarget(&Object())
          .OnComplete([self] {
            if (self) self->cycleStart = true;
          });
      // The alpha tween shares the length and easing of the move, so only the move needs to report
      // the end of the cycle.
      if (CG) {
        engine::Ref<engine::CanvasGroup> g = CG;
        g->SetAlpha(0.0f);
        tw.To([g] { return g ? g->Alpha() : 0.0f; },
              [g](float a) {
                if (g) g->SetAlpha(a);
              },
              1.0f, speed / speedFactorForFade)
            .SetEase(easeType)
            .SetUnscaled()
            .SetTarget(&Object());
      }
      break;
    }
    case ContinuousAnimType::PressRelease: {
      if (!rt || !cycleStart) break;
      // Blocks further passes until the last tween of the chain sets it again. One cycle takes
      // about 2 s: 0.5 s wait, 0.5 s shrinking to 0.8, 0.5 s hold and 0.5 s back to full size.
      cycleStart = false;
      engine::Ref<UIComponentAnimator> self(this);
      tw.DelayedCall(
            0.5f,
            [self] {
              if (!self) return;
              auto& w = engine::Tweens::Of(self->GetWorld());
              w.Scale(self->Object(), 0.8f, 0.5f).SetEase(engine::Ease::OutCubic).SetUnscaled().OnComplete([self] {
                if (!self) return;
                engine::Tweens::Of(self->GetWorld())
                    .Scale(self->Object(), 1.0f, 0.5f)
                    .SetDelay(0.5f)
                    .SetEase(engine::Ease::Linear)
                    .SetUnscaled()
                    .OnComplete([self] {
                      if (self) self->cycleStart = true;
                    });
              });
            },
            true)
          .SetTarget(&Object());
      break;
    }
  }
}

}  // namespace game
