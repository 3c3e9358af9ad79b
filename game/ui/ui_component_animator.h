#pragma once
// An element animator inside a screen: the element slides in from an edge
// each time the screen is shown (and out when the pool takes the screen
// back), or runs a looping idle animation while it is active.
#include <glm/glm.hpp>

#include <functional>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/core/object_pool.h"

namespace game {

class UIComponentAnimator final : public engine::Component, public IPoolComponentAnimator {
 public:
  enum class AnimType { SlideDown = 0, SlideUp = 1, SlideRight = 2, SlideLeft = 3, Continuous = 4 };
  enum class ContinuousAnimType {
    RotateLeft = 0,
    RotateRight = 1,
    IntervalShake = 2,
    SinScale = 3,
    SinMove = 4,
    FadeInFromDownRepeat = 5,
    FadeInFromUpRepeat = 6,
    PressRelease = 7,
  };
  enum class AnimSpeed { Fast = 1, Normal = 2, Slow = 4 };

  static constexpr float speedFactorForFade = 2.0f;
  static constexpr float animSpeedFactor = 2.0f;

  AnimType animType = AnimType::SlideDown;
  ContinuousAnimType contAnimType = ContinuousAnimType::RotateLeft;
  float ShakeDuration = 1.0f;
  float ShakeInterval = 1.0f;
  float ScaleFactor = 1.2f;
  glm::vec2 MoveValues{0.5f, 0.0f};
  // The resting anchored position, authored (not captured).
  glm::vec3 defaultPos{0.0f};
  float animDelay = 0.0f;
  AnimSpeed animSpeed = AnimSpeed::Normal;
  bool pauseAnimContinuous = false;
  engine::Ref<engine::RectTransform> rt;
  bool isFirst = true;
  glm::vec3 offScreenPos{0.0f};
  float shakeDamper = 1.0f;
  engine::Ease easeType = engine::Ease::OutSine;
  glm::vec3 fadeMoveValues{100.0f, 100.0f, 0.0f};
  glm::vec3 defPos{0.0f};
  engine::Ref<engine::CanvasGroup> CG;
  bool cycleStart = false;

  void ExecuteAnimExit(PoolExitCallback callback, float animTime) override;
  void ExecuteAnimEnter();
  void ExecuteContinuousAnim();
  void ResetOutOfScreen();
  void DecideOffScreenPos();

  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  float Seconds() const { return static_cast<float>(animSpeed) / animSpeedFactor; }
  engine::Routine Loop(float delay);
  void Pass();
  void SlideInAfterExit();
};

}  // namespace game
