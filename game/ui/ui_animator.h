#pragma once
// The panel animator on the root of a screen: the screen slides in from an
// edge, scales up or fades in each time it is shown, and takes input only
// once it has entered. The pool plays its exit before parking the screen.
#include <glm/glm.hpp>

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/object_pool.h"

namespace game {

class UIAnimator final : public engine::Component, public IPoolScreenAnimator {
 public:
  enum class OpenType { Animate = 0, Fade = 1 };
  enum class AnimationType { FromTop = 0, FromLeft = 1, FromRight = 2, FromBottom = 3, ScaleSmalToBig = 4 };

  // Raised with the screen's root once it has entered.
  static engine::Event<engine::SceneObject*>& animComplete();
  // Raised with the screen's root after the pool has parked it.
  static engine::Event<engine::SceneObject*>& uiElementReturnedBack();

  // Authored in the screen's template.
  OpenType openType = OpenType::Animate;
  engine::Ease smoothingCurveType = engine::Ease::OutCubic;
  engine::Ease exitSmoothingCurve = engine::Ease::InBack;
  engine::Ref<engine::CanvasGroup> cg;
  AnimationType animType = AnimationType::ScaleSmalToBig;
  engine::Ref<engine::RectTransform> MainUIContainer;
  engine::Ref<engine::Image> focusBG;
  float fadeInSpeed = 0.25f;
  float fadeOutSpeed = 0.0f;
  float animSpeed = 0.4f;

  // Captured at run time.
  glm::vec3 defContainerPos{0.0f};
  glm::vec4 zeroAlpha{0.0f};
  glm::vec4 normalColor{0.0f};
  bool firstTime = true;
  glm::vec3 offScreenPos{0.0f};

  void ExecuteEnterAnim();
  void ExecuteExitAnim(PoolExitCallback callBack, float speed, float delay) override;
  void AnimComplete();
  void UIElementReturnedBack() override;
  void DecideOffScreenPos();

  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;

 private:
  // Enter and exit each stop the other's tweens: an exit that begins while
  // the screen is still entering must not be followed by the entry's
  // completion making the leaving screen interactable again.
  void StopOwnTweens();
  void Exit(PoolExitCallback callBack, float speed);
  // The entry (in) or the exit over seconds; done when it ends.
  void Play(bool in, float seconds, engine::Ease ease, PoolExitCallback done);
  engine::Tween Keep(engine::Tween t);
  glm::vec3 ContainerPos() const;

  std::vector<engine::Tween> tweens_;
  bool leaving_ = false;
};

}  // namespace game
