#pragma once
// A one-shot element tween each time the element is shown: it scales in,
// fades in from a side or fades out while moving, and can give its object
// back to the pool when it is done.
#include <glm/glm.hpp>

#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace game {

class UIComponentEnterAnimator final : public engine::Component {
 public:
  enum class AnimType {
    BigToNormal = 0,
    SmallToNormal = 1,
    FadeOutMovingUp = 2,
    FadeInFromUp = 3,
    FadeInFromDown = 4,
    FadeInFromLeft = 5,
    FadeInFromRight = 6,
    FadeOut = 7,
    FadeOutMovingLeft = 8,
    FadeOutMovingRight = 9,
    FadeOutMovingDown = 10,
    FadeOutAfterMoving = 11,
  };
  enum class AnimSpeed { Fast = 1, Normal = 2, Slow = 4 };

  static constexpr float speedFactorForScale = 4.0f;
  static constexpr float speedFactorForFade = 2.0f;

  // Raised with the element's object when a kind's main tween ends.
  static engine::Event<engine::SceneObject*>& enterAnimComplete();

  engine::Ref<engine::CanvasGroup> CG;
  AnimType animType = AnimType::BigToNormal;
  AnimSpeed animSpeed = AnimSpeed::Normal;
  engine::Ease easeType = engine::Ease::OutSine;
  float animDelay = 0.0f;
  bool isAutoReturnToPoolAfterAnim = false;
  engine::Ref<engine::RectTransform> rt;
  float bigScale = 4.0f;
  float smallScale = 0.5f;
  bool isFirst = true;
  glm::vec3 fadeMoveValues{100.0f, 100.0f, 0.0f};
  glm::vec3 defPos{0.0f};
  glm::vec2 dynamicMoveVals{0.0f};

  void AnimEnter();
  void ExecuteAnim();
  void AddMoveValues(float x, float y) { dynamicMoveVals = {x, y}; }

  void OnEnable() override;
  void OnStart() override;

 private:
  void EndStep();
  void ReturnToPool();
  engine::Tween Keep(engine::Tween t);
  // Its own tweens only: the element's owner may run tweens of its own on
  // the same object (a badge's timer).
  std::vector<engine::Tween> tweens_;
};

}  // namespace game
